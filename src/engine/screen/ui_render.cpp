#include "screen/ui_render.h"

#include "base/log.h"
#include "media/image.h"
#include "screen/draw_list.h"
#include "screen/render.h"
#include "world/app.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

namespace hd {

namespace {

// Once per process and independent of video, so headless screenshots get text too. Never
// undone: fonts may live as long as any renderer.
bool ttfReady() {
    static const bool ready = [] {
        if (TTF_Init() == 0) return true;
        log::write(std::string("ui: cannot start the font library: ") + TTF_GetError());
        return false;
    }();
    return ready;
}

// Debian puts DejaVu in truetype/dejavu; other systems lay fonts out their own way, so look
// below the usual font folders before giving up.
std::string findFont(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                            "/usr/share/fonts/TTF", "/usr/local/share/fonts"}) {
        fs::path p = fs::path(dir) / file;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    std::vector<fs::path> roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"))
        roots.push_back(fs::path(home) / ".local/share/fonts");
    for (const fs::path& root : roots) {
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied,
                                            ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == file) return it->path().string();
    }
    return {};
}

// Either face stands in for the other: plain text beats none.
const std::string& fontPath(bool bold) {
    static const std::string regular = findFont("DejaVuSans.ttf");
    static const std::string heavy = findFont("DejaVuSans-Bold.ttf");
    static const bool logged = [] {
        if (regular.empty() && heavy.empty()) log::write("ui: no DejaVu font found; no text");
        return true;
    }();
    (void)logged;
    if (bold) return heavy.empty() ? regular : heavy;
    return regular.empty() ? heavy : regular;
}

// About two seconds at 60 frames a second; looked over every half second.
constexpr uint64_t kKeepFrames = 120;
constexpr uint64_t kSweepEvery = 30;
// Beyond this a widget popping to a huge scale would make screen-sized surfaces per frame.
constexpr int kMaxPixelSize = 1024;

} // namespace

struct TextCache::Impl {
    struct Font {
        TTF_Font* font = nullptr;
        uint64_t used = 0;
    };
    struct Text {
        SDL_Texture* texture = nullptr; // null: could not be made, do not retry every frame
        glm::ivec2 size{0, 0};
        uint64_t used = 0;
    };
    using FontKey = std::pair<int, bool>;
    using TextKey = std::tuple<std::string, int, bool, TextAlign, int>;

    SDL_Renderer* renderer;
    uint64_t frame = 0;
    std::map<FontKey, Font> fonts;
    std::map<TextKey, Text> texts;

    TTF_Font* font(int px, bool bold) {
        auto [it, made] = fonts.try_emplace({px, bold});
        it->second.used = frame;
        if (made && ttfReady() && !fontPath(bold).empty()) {
            it->second.font = TTF_OpenFont(fontPath(bold).c_str(), px);
            if (!it->second.font)
                log::write(std::string("ui: cannot open font: ") + TTF_GetError());
        }
        return it->second.font;
    }

    Text make(const std::string& text, int px, bool bold, TextAlign align, int wrap) {
        Text t;
        TTF_Font* f = font(px, bold);
        if (!f) return t;
        TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
        // Wrapping width 0 breaks lines only at the text's own newlines.
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255}, wrap);
        if (!s) return t;
        t.texture = SDL_CreateTextureFromSurface(renderer, s);
        t.size = {s->w, s->h};
        SDL_FreeSurface(s);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        return t;
    }

    void sweep() {
        std::erase_if(texts, [&](auto& kv) {
            if (frame - kv.second.used <= kKeepFrames) return false;
            if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
            return true;
        });
        std::erase_if(fonts, [&](auto& kv) {
            if (frame - kv.second.used <= kKeepFrames) return false;
            if (kv.second.font) TTF_CloseFont(kv.second.font);
            return true;
        });
    }
};

TextCache::TextCache(SDL_Renderer* r) : impl_(std::make_unique<Impl>()) {
    impl_->renderer = r;
}

TextCache::~TextCache() {
    impl_->frame += kKeepFrames + 1;
    impl_->sweep();
}

SDL_Texture* TextCache::get(const std::string& text, int px, bool bold, TextAlign align,
                            glm::ivec2& size, int wrapWidth) {
    if (text.empty() || px <= 0) return nullptr;
    px = std::min(px, kMaxPixelSize);
    Impl::TextKey key{text, px, bold, align, std::max(wrapWidth, 0)};
    auto it = impl_->texts.find(key);
    if (it == impl_->texts.end())
        it = impl_->texts.emplace(key, impl_->make(text, px, bold, align, std::get<4>(key))).first;
    it->second.used = impl_->frame;
    size = it->second.size;
    return it->second.texture;
}

void TextCache::endFrame() {
    if (++impl_->frame % kSweepEvery == 0) impl_->sweep();
}

size_t TextCache::textureCount() const {
    return impl_->texts.size();
}

namespace {

Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

struct UiPainter {
    DrawList& list;
    TextureCache& pictures;
    TextCache& texts;
    App& app;
    glm::ivec4 vp;
    glm::ivec2 output; // the renderer's whole picture

    // Screen pixels (origin bottom-left) to renderer pixels (origin top-left).
    SDL_FPoint toRenderer(vec2 s) const {
        return {static_cast<float>(vp.x) + s.x, static_cast<float>(vp.y + vp.w) - s.y};
    }

    // A turned widget (a prize wheel) turns what it draws, children included, about its
    // pivot: laid out as if upright, then each piece's centre is carried round and the piece
    // drawn turned. Hit tests stay upright; nothing that turns is meant to be pressed.
    struct Turn {
        float radians = 0; // anticlockwise on the screen
        vec2 shift{0, 0};  // screen = rotate(p) + shift
        bool none() const { return radians == 0; }
        vec2 rotate(vec2 p) const {
            float c = std::cos(radians), s = std::sin(radians);
            return {c * p.x - s * p.y, s * p.x + c * p.y};
        }
        vec2 apply(vec2 p) const { return rotate(p) + shift; }
        // This turn followed by a turn of `more` radians about `centre` (in upright screen
        // pixels), applied first.
        Turn then(float more, vec2 centre) const {
            Turn local{more, {0, 0}};
            local.shift = centre - local.rotate(centre);
            return {radians + more, rotate(local.shift) + shift};
        }
    };
    Turn turn;

    // Draws src of tex, tinted by `c`, into the upright screen rectangle [lo, hi] (renderer
    // pixels given), carried by the current turn.
    // A picture's piece (`pictureId` known) drawn upright at another size is copied from its
    // stretch kept at that size, one to one, where that lays down the same pixels.
    void piece(SDL_Texture* tex, const SDL_Rect& src, SDL_FRect dst, int flip, SDL_Color c,
               int pictureId = -1) {
        if (turn.none()) {
            if (pictures.counts) count(dst);
            // The renderer cuts the draw's corner and size to whole pixels.
            SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                        static_cast<int>(dst.h)};
            if (pictureId >= 0 && flip == 0 && (at.w != src.w || at.h != src.h) &&
                stretchesWhole({at.x, at.y, at.w, at.h}, output, vp)) {
                if (const TextureCache::Sized* t = pictures.atSize(
                        app, pictureId, 1, 1, {src.x, src.y, src.w, src.h}, at.w, at.h)) {
                    // A plain picture (the dimming behind a dialog) mixes one colour into every
                    // pixel: the tinted colour mixed in by a fill, as the renderer mixes a
                    // copy's pixels (each channel times the tint's, over 255, rounded down).
                    if (t->plain) {
                        auto tinted = [](int v, Uint8 by) {
                            return static_cast<Uint8>(v * by / 255);
                        };
                        list.fill(at,
                                  {tinted(t->colour.r, c.r), tinted(t->colour.g, c.g),
                                   tinted(t->colour.b, c.b), tinted(t->colour.a, c.a)},
                                  true);
                        return;
                    }
                    // UI pictures always blend: their clear parts change nothing.
                    for (const glm::ivec4& part : t->parts) {
                        SDL_FRect to{static_cast<float>(at.x + part.x),
                                     static_cast<float>(at.y + part.y), static_cast<float>(part.z),
                                     static_cast<float>(part.w)};
                        list.copy(t->texture, {part.x, part.y, part.z, part.w}, to, 0, 0, c, false,
                                  t->pixels.data(), t->pitch);
                    }
                    return;
                }
            }
            list.copy(tex, src, dst, 0, flip, c);
            return;
        }
        // Renderer to screen and back: y points the other way.
        vec2 centre{dst.x + dst.w / 2 - static_cast<float>(vp.x),
                    static_cast<float>(vp.y + vp.w) - (dst.y + dst.h / 2)};
        SDL_FPoint at = toRenderer(turn.apply(centre));
        SDL_FRect moved{at.x - dst.w / 2, at.y - dst.h / 2, dst.w, dst.h};
        double degrees = -turn.radians * 180.0 / 3.14159265358979323846;
        if (pictures.counts) count(moved);
        list.copy(tex, src, moved, degrees, flip, c);
    }

    // UI pictures and texts always blend. A turned piece is counted upright about its centre: the
    // same area, clipped a little differently at the edge of the view.
    void count(SDL_FRect dst) const {
        std::array<vec2, 4> corners{vec2(dst.x, dst.y), vec2(dst.x + dst.w, dst.y),
                                    vec2(dst.x + dst.w, dst.y + dst.h), vec2(dst.x, dst.y + dst.h)};
        pictures.counts->addQuad(corners, vp, true);
    }

    void image(const ImageWidget& w, const UiBox& box, Color tint) {
        SDL_Texture* tex = pictures.get(app, w.picture.id);
        Color col = w.color * tint;
        if (!tex || col.a <= 0) return;
        SDL_Color c{byte(col.r), byte(col.g), byte(col.b), byte(col.a)};
        // Three by three quads: corners, edges and middle. Unsliced, the border is nothing
        // and the outer eight quads have no area.
        glm::vec4 border{0}, uvBorder{0}; // left, top, right, bottom
        const Image* img = w.sliced() ? app.pictures().image(w.picture) : nullptr;
        if (img && !img->empty()) {
            // A box smaller than the border shrinks the border, never turns it inside out.
            vec2 size = glm::abs(box.max - box.min);
            glm::vec4 drawn = w.slice * w.sliceScale;
            vec2 want{drawn.x + drawn.z, drawn.y + drawn.w};
            vec2 fit = glm::min(vec2(1), size / glm::max(want, vec2(1e-6f)));
            border = drawn * glm::vec4(fit.x, fit.y, fit.x, fit.y);
            vec2 px{static_cast<float>(img->width()), static_cast<float>(img->height())};
            uvBorder = w.slice / glm::vec4(px.x, px.y, px.x, px.y);
        }
        const float xs[4] = {box.min.x, box.min.x + border.x, box.max.x - border.z, box.max.x};
        const float ys[4] = {box.max.y, box.max.y - border.y, box.min.y + border.w, box.min.y};
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const glm::vec4 texBorder = uvBorder * glm::vec4(tw, th, tw, th);
        const int us[4] = {0, static_cast<int>(std::lround(texBorder.x)),
                           tw - static_cast<int>(std::lround(texBorder.z)), tw};
        const int vs[4] = {0, static_cast<int>(std::lround(texBorder.y)),
                           th - static_cast<int>(std::lround(texBorder.w)), th};
        // Cell edges in whole renderer pixels, shared by neighbours, so no seam shows between
        // the nine pieces whatever the renderer's rasteriser does with fractions. A mirrored
        // box (negative scale) draws its pieces flipped, in mirrored places.
        float rx[4], ry[4];
        for (int i = 0; i < 4; ++i) {
            SDL_FPoint p = toRenderer(box.origin + box.unit * vec2(xs[i], ys[i]));
            rx[i] = std::round(p.x);
            ry[i] = std::round(p.y);
        }
        int flip =
            (rx[3] < rx[0] ? SDL_FLIP_HORIZONTAL : 0) | (ry[3] < ry[0] ? SDL_FLIP_VERTICAL : 0);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                SDL_Rect src{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
                float x0 = std::min(rx[col], rx[col + 1]), x1 = std::max(rx[col], rx[col + 1]);
                float y0 = std::min(ry[row], ry[row + 1]), y1 = std::max(ry[row], ry[row + 1]);
                if (src.w <= 0 || src.h <= 0 || x1 <= x0 || y1 <= y0) continue;
                piece(tex, src, SDL_FRect{x0, y0, x1 - x0, y1 - y0}, flip, c, w.picture.id);
            }
    }

    void text(const TextWidget& w, const UiBox& box, Color tint) {
        Color col = w.color * tint;
        if (col.a <= 0) return;
        int px = static_cast<int>(std::lround(w.fontSize * std::abs(box.unit.y)));
        glm::ivec2 size;
        vec2 lo = box.screenMin(), hi = box.screenMax();
        int wrap = w.wrap ? std::max(1, static_cast<int>(hi.x - lo.x)) : 0;
        SDL_Texture* tex = texts.get(w.text, px, w.bold, w.align, size, wrap);
        if (!tex) return;
        float x = w.align == TextAlign::Left    ? lo.x
                  : w.align == TextAlign::Right ? hi.x - static_cast<float>(size.x)
                                                : (lo.x + hi.x - static_cast<float>(size.x)) / 2;
        SDL_FPoint topLeft = toRenderer({x, (lo.y + hi.y + static_cast<float>(size.y)) / 2});
        // Whole pixels keep the glyphs one texel to one pixel: crisp.
        SDL_FRect dst{static_cast<float>(std::lround(topLeft.x)),
                      static_cast<float>(std::lround(topLeft.y)), static_cast<float>(size.x),
                      static_cast<float>(size.y)};
        SDL_Rect src{0, 0, size.x, size.y};
        if (w.outline > 0) rim(tex, src, dst, col, w.outline * std::abs(box.unit.y));
        piece(tex, src, dst, 0, {byte(col.r), byte(col.g), byte(col.b), byte(col.a)});
    }

    // The glyphs drawn eight times round their place in a dark shade under a light text and
    // a light one under a dark text.
    void rim(SDL_Texture* tex, const SDL_Rect& src, SDL_FRect dst, Color col, float width) {
        float light = 0.3f * col.r + 0.59f * col.g + 0.11f * col.b;
        Uint8 shade = light > 0.35f ? 12 : 240;
        SDL_Color c{shade, shade, static_cast<Uint8>(shade + 6), byte(col.a)};
        float d = std::max(1.f, std::round(width));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                float k = dx != 0 && dy != 0 ? 0.7071f : 1.f;
                SDL_FRect at{dst.x + std::round(dx * d * k), dst.y + std::round(dy * d * k), dst.w,
                             dst.h};
                piece(tex, src, at, 0, c);
            }
    }

    // Checkmarks of the toggles being drawn that are off: not drawn, wherever below they are.
    std::vector<const GameObject*> hidden;

    void node(GameObject& o, const UiBox& given, Color tint = Color::white()) {
        UiBox box = given;
        Color own = Color::white(); // this object's picture only
        size_t hiddenBefore = hidden.size();
        Turn turnBefore = turn;
        if (float z = turnOf(o); z != 0) {
            const RectTransform* rt = o.rect();
            vec2 pivot = rt ? rt->pivot : vec2(0.5f);
            turn = turn.then(z, box.origin + box.unit * (box.min + pivot * (box.max - box.min)));
        }
        controlLooks(o, box, own, tint);
        if (ImageWidget* im = o.image(); im && im->visible) image(*im, box, own * tint);
        if (TextWidget* t = o.text(); t && t->visible) text(*t, box, tint);
        for (Transform* ct : o.transform().children()) {
            GameObject& c = ct->gameObject();
            if (c.destroyed() || !c.activeSelf() ||
                std::find(hidden.begin(), hidden.end(), &c) != hidden.end())
                continue;
            vec3 s = c.transform().localScale();
            if (c.canvas())
                node(c, canvasBox(*c.canvas(), {vp.z, vp.w}));
            else
                node(c, childBox(box, c.rect(), {s.x, s.y}), tint);
        }
        hidden.resize(hiddenBefore);
        turn = turnBefore;
    }

    // The object's own turn about the facing axis, in radians.
    static float turnOf(const GameObject& o) {
        quat q = o.transform().localRotation();
        vec3 x = q * vec3(1, 0, 0);
        if (std::abs(x.x) + std::abs(x.y) < 1e-6f) return 0;
        return std::atan2(x.y, x.x);
    }

    // A held control shrinks a little about its centre, children too, and darkens its
    // picture; a disabled one greys all it draws. A slider's fill reaches its value.
    void controlLooks(GameObject& o, UiBox& box, Color& own, Color& tint) {
        static const Button kPlain; // a toggle looks like a plain button, pressed or disabled
        const Button* b = o.button();
        const Toggle* t = o.toggle();
        const Button& looks = b ? *b : kPlain;
        bool enabled = b ? b->interactable : t ? t->interactable : true;
        bool held = (b && b->held) || (t && t->held);
        if (!enabled) {
            tint = tint * looks.disabledTint;
        } else if (held) {
            own = looks.pressedTint;
            constexpr float kPressedScale = 0.96f;
            vec2 centre = (box.screenMin() + box.screenMax()) * 0.5f;
            box.origin = centre * (1 - kPressedScale) + box.origin * kPressedScale;
            box.unit *= kPressedScale;
        }
        if (t && !t->isOn && !t->checkmark.empty())
            if (const GameObject* check = descendantNamed(o, t->checkmark)) hidden.push_back(check);
        if (const Slider* s = o.slider(); s && !s->fill.empty())
            if (GameObject* fill = descendantNamed(o, s->fill); fill && fill->rect())
                fill->rect()->anchorMax.x = s->normalized();
    }
};

} // namespace

void drawUi(SDL_Renderer* r, TextureCache& pictures, TextCache& texts, App& app, glm::ivec4 vp) {
    DrawList list(r);
    drawUi(list, pictures, texts, app, vp);
}

void drawUi(DrawList& list, TextureCache& pictures, TextCache& texts, App& app, glm::ivec4 vp) {
    std::vector<GameObject*> canvases = rootCanvases(app);
    if (!canvases.empty()) {
        SDL_Rect clip{vp.x, vp.y, vp.z, vp.w};
        list.clip(&clip);
        glm::ivec2 output{0, 0};
        SDL_GetRendererOutputSize(list.renderer(), &output.x, &output.y);
        UiPainter painter{list, pictures, texts, app, vp, output, {}, {}};
        for (GameObject* c : canvases)
            painter.node(*c, canvasBox(*c->canvas(), {vp.z, vp.w}));
        list.clip(nullptr);
    }
    texts.endFrame();
}

} // namespace hd
