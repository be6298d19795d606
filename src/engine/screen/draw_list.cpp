#include "screen/draw_list.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hd {

DrawList::DrawList(SDL_Renderer* r, FrameMemo* memo) : renderer_(r), memo_(memo) {}

DrawList::~DrawList() {
    finish();
}

void DrawList::clip(const SDL_Rect* rect) {
    DrawCommand c;
    c.kind = DrawCommand::Clip;
    c.hasRect = rect != nullptr;
    if (rect) c.rect = *rect;
    submit(c);
}

void DrawList::fill(const SDL_Rect& rect, SDL_Color col, bool blend) {
    DrawCommand c;
    c.kind = DrawCommand::Fill;
    c.blend = blend;
    c.hasRect = true;
    c.rect = rect;
    c.color = col;
    submit(c);
}

void DrawList::geometry(SDL_Texture* t, const SDL_Vertex* v, int vertices, const int* idx,
                        int indices, bool opaque) {
    DrawCommand c;
    c.kind = DrawCommand::Geometry;
    c.texture = t;
    c.opaque = opaque;
    c.vertices = static_cast<size_t>(vertices);
    c.indices = static_cast<size_t>(indices);
    submit(c, v, idx);
}

void DrawList::copy(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                    int flip, SDL_Color col, bool opaque, const uint8_t* pixels, int pitch) {
    DrawCommand c;
    c.kind = DrawCommand::Copy;
    c.opaque = opaque;
    c.texture = t;
    c.rect = src;
    c.dst = dst;
    c.angle = angle;
    c.flip = flip;
    c.color = col;
    c.pixels = pixels;
    c.pitch = pitch;
    submit(c);
}

bool DrawList::mixTinted(const DrawCommand& c) {
    // A blended copy with a tint goes through the software renderer's general mixing, pixel by
    // pixel; untinted, through another that rounds otherwise. Only the tinted one is done here.
    const SDL_Color m = c.color;
    if (!target_ || !c.pixels || c.opaque || c.angle != 0 || c.flip != 0 ||
        (m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255))
        return false;
    const int x = static_cast<int>(c.dst.x), y = static_cast<int>(c.dst.y);
    if (static_cast<float>(x) != c.dst.x || static_cast<float>(y) != c.dst.y ||
        c.dst.w != static_cast<float>(c.rect.w) || c.dst.h != static_cast<float>(c.rect.h) ||
        target_->format->format != SDL_PIXELFORMAT_RGBA32)
        return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (sx != 1 || sy != 1) return false;
    // Where the renderer lets it draw: its viewport, cut by its clip.
    SDL_Rect area{};
    SDL_RenderGetViewport(renderer_, &area);
    const int ox = area.x, oy = area.y;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect cut{};
        SDL_RenderGetClipRect(renderer_, &cut);
        cut.x += ox;
        cut.y += oy;
        if (!SDL_IntersectRect(&area, &cut, &area)) return true;
    }
    const SDL_Rect whole{0, 0, target_->w, target_->h};
    const SDL_Rect to{ox + x, oy + y, c.rect.w, c.rect.h};
    SDL_Rect out{};
    if (!SDL_IntersectRect(&area, &whole, &area) || !SDL_IntersectRect(&area, &to, &out))
        return true;
    SDL_RenderFlush(renderer_);
    const unsigned mr = m.r, mg = m.g, mb = m.b, ma = m.a;
#if defined(__SSE2__)
    // Two pixels at a time in 16-bit lanes (r, g, b, a, r, g, b, a); over 255 rounded down is
    // (x + 1 + x / 256) / 256 for every product of two bytes.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i byMod =
        _mm_setr_epi16(static_cast<short>(mr), static_cast<short>(mg), static_cast<short>(mb),
                       static_cast<short>(ma), static_cast<short>(mr), static_cast<short>(mg),
                       static_cast<short>(mb), static_cast<short>(ma));
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i full = _mm_set1_epi16(255);
    auto over255 = [one](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    auto mix = [&](__m128i s, __m128i d) {
        // Tinted; each colour times its alpha (the alpha itself kept); what is there times what
        // the alpha leaves of it; the two added.
        const __m128i t = over255(_mm_mullo_epi16(s, byMod));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xff), 0xff);
        const __m128i by =
            _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
        const __m128i ours = over255(_mm_mullo_epi16(t, by));
        const __m128i theirs = over255(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
        return _mm_add_epi16(ours, theirs);
    };
#endif
    for (int row = 0; row < out.h; ++row) {
        const uint8_t* s = c.pixels + static_cast<size_t>(c.rect.y + out.y - to.y + row) * c.pitch +
                           static_cast<size_t>(c.rect.x + out.x - to.x) * 4;
        uint8_t* d = static_cast<uint8_t*>(target_->pixels) +
                     static_cast<size_t>(out.y + row) * target_->pitch +
                     static_cast<size_t>(out.x) * 4;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= out.w; i += 4, s += 16, d += 16) {
            const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            const __m128i lo = mix(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
            const __m128i hi = mix(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < out.w; ++i, s += 4, d += 4) {
            // Tinted, then mixed over what is there: each product over 255, rounded down.
            const unsigned a = s[3] * ma / 255;
            const unsigned r = s[0] * mr / 255, g = s[1] * mg / 255, b = s[2] * mb / 255;
            const unsigned k = 255 - a;
            d[0] = static_cast<uint8_t>(r * a / 255 + k * d[0] / 255);
            d[1] = static_cast<uint8_t>(g * a / 255 + k * d[1] / 255);
            d[2] = static_cast<uint8_t>(b * a / 255 + k * d[2] / 255);
            d[3] = static_cast<uint8_t>(a + k * d[3] / 255);
        }
    }
    return true;
}

void DrawList::covered() {
    if (coveredAfter_ == SIZE_MAX) coveredAfter_ = commands_.size();
}

void DrawList::run(const DrawCommand& c, const SDL_Vertex* v, const int* idx) {
    SDL_Renderer* r = renderer_;
    switch (c.kind) {
    case DrawCommand::Clip:
        SDL_RenderSetClipRect(r, c.hasRect ? &c.rect : nullptr);
        break;
    case DrawCommand::Fill:
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        if (c.blend) {
            SDL_BlendMode before = SDL_BLENDMODE_NONE;
            SDL_GetRenderDrawBlendMode(r, &before);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_RenderFillRect(r, &c.rect);
            SDL_SetRenderDrawBlendMode(r, before);
        } else {
            SDL_RenderFillRect(r, &c.rect);
        }
        break;
    case DrawCommand::Geometry:
        // The mode is taken when the draw is queued, and the texture may blend elsewhere (a
        // tinted sprite, the UI): set only for this call.
        if (c.opaque) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(r, c.texture, v, static_cast<int>(c.vertices), idx,
                           static_cast<int>(c.indices));
        if (c.opaque) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        break;
    case DrawCommand::Copy:
        if (mixTinted(c)) break;
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        if (c.opaque) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopyExF(r, c.texture, &c.rect, &c.dst, c.angle, nullptr,
                          static_cast<SDL_RendererFlip>(c.flip));
        if (c.opaque) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
        break;
    }
}

bool DrawList::same(const DrawCommand& c, size_t at) const {
    const DrawCommand& o = memo_->commands[at];
    auto rectEq = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    auto colorEq = [](SDL_Color a, SDL_Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    if (c.kind != o.kind || c.texture != o.texture || c.hasRect != o.hasRect ||
        !rectEq(c.rect, o.rect) || c.dst.x != o.dst.x || c.dst.y != o.dst.y || c.dst.w != o.dst.w ||
        c.dst.h != o.dst.h || c.angle != o.angle || c.flip != o.flip ||
        !colorEq(c.color, o.color) || c.opaque != o.opaque || c.blend != o.blend ||
        c.vertices != o.vertices || c.indices != o.indices)
        return false;
    // A fill carries no vertices, and its lists may be empty: no element to point at.
    auto sameBytes = [](const void* x, const void* y, size_t n) {
        return n == 0 || std::memcmp(x, y, n) == 0;
    };
    return sameBytes(vertices_.data() + c.vertexAt, memo_->vertices.data() + o.vertexAt,
                     c.vertices * sizeof(SDL_Vertex)) &&
           sameBytes(indices_.data() + c.indexAt, memo_->indices.data() + o.indexAt,
                     c.indices * sizeof(int));
}

void DrawList::runHeld() {
    for (size_t i = 0; i < held_; ++i) {
        const DrawCommand& c = commands_[i];
        run(c, vertices_.data() + c.vertexAt, indices_.data() + c.indexAt);
    }
    held_ = 0;
}

void DrawList::submit(DrawCommand c, const SDL_Vertex* v, const int* idx) {
    if (!memo_ || finished_) {
        run(c, v, idx);
        return;
    }
    c.vertexAt = vertices_.size();
    c.indexAt = indices_.size();
    if (c.vertices) vertices_.insert(vertices_.end(), v, v + c.vertices);
    if (c.indices) indices_.insert(indices_.end(), idx, idx + c.indices);
    size_t at = commands_.size();
    commands_.push_back(c);
    const SDL_Vertex* myV = vertices_.data() + c.vertexAt;
    const int* myIdx = indices_.data() + c.indexAt;
    if (matching_ && at < memo_->commands.size() && same(c, at)) {
        if (!restored_ && at < memo_->keptAfter) {
            // Drawn already, in the pixels kept: held back until they are put on the screen. The
            // clip is the renderer's state for the draws after, so it is set all the same.
            ++held_;
            if (c.kind == DrawCommand::Clip) run(c, myV, myIdx);
            if (held_ == memo_->keptAfter) {
                SDL_RenderFlush(renderer_);
                memo_->restore(memo_->pixels);
                restored_ = true;
                held_ = 0;
            }
            return;
        }
        run(c, myV, myIdx);
        return;
    }
    if (matching_) {
        // This frame parts from the last one here: what came before is kept for the next.
        matching_ = false;
        if (!restored_) runHeld();
        keep(at);
    }
    run(c, myV, myIdx);
    // Nothing kept for the next frame yet: keep this one's start, as long as the last start kept.
    size_t drawn = commands_.size();
    if (memo_->keptAfter == 0 && drawn == memo_->keptBefore && coveredAfter_ <= drawn) {
        SDL_RenderFlush(renderer_);
        memo_->save(memo_->pixels);
        memo_->keptAfter = drawn;
    }
}

void DrawList::keep(size_t after) {
    if (restored_ && memo_->keptAfter == after) return;
    memo_->keptAfter = 0;
    // A start that does not lay down every pixel leaves some of the frame before showing.
    if (after == 0 || coveredAfter_ > after) return;
    SDL_RenderFlush(renderer_);
    memo_->save(memo_->pixels);
    memo_->keptAfter = after;
    memo_->keptBefore = after;
}

void DrawList::finish() {
    if (!memo_ || finished_) return;
    finished_ = true;
    if (matching_) {
        // Every draw was one of the last frame's: a frame as short as its kept start draws it.
        if (!restored_) runHeld();
        keep(commands_.size());
    }
    memo_->commands.swap(commands_);
    memo_->vertices.swap(vertices_);
    memo_->indices.swap(indices_);
}

} // namespace hd
