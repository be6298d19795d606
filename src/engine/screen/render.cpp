#include "screen/render.h"

#include "media/image.h"
#include "media/particles.h"
#include "screen/ad_view.h"
#include "screen/draw_list.h"
#include "screen/ui_render.h"
#include "world/app.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hd {

void DrawCounts::addQuad(const std::array<vec2, 4>& corners, glm::ivec4 clip, bool blend) {
    // Sutherland-Hodgman against the four sides of the clip, then the shoelace formula. Each
    // side adds at most one corner to the quad's four.
    std::array<vec2, 8> poly, next;
    std::copy(corners.begin(), corners.end(), poly.begin());
    size_t n = 4;
    auto cut = [&](auto inside, auto cross) {
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i) {
            vec2 a = poly[i], b = poly[(i + 1) % n];
            if (inside(a)) next[kept++] = a;
            if (inside(a) != inside(b)) next[kept++] = cross(a, b);
        }
        poly = next;
        n = kept;
    };
    auto alongX = [](float x) {
        return [x](vec2 a, vec2 b) { return vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
    };
    auto alongY = [](float y) {
        return [y](vec2 a, vec2 b) { return vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
    };
    float x0 = static_cast<float>(clip.x), x1 = static_cast<float>(clip.x + clip.z);
    float y0 = static_cast<float>(clip.y), y1 = static_cast<float>(clip.y + clip.w);
    cut([&](vec2 p) { return p.x >= x0; }, alongX(x0));
    cut([&](vec2 p) { return p.x <= x1; }, alongX(x1));
    cut([&](vec2 p) { return p.y >= y0; }, alongY(y0));
    cut([&](vec2 p) { return p.y <= y1; }, alongY(y1));
    double twice = 0;
    for (size_t i = 0; i < n; ++i) {
        vec2 a = poly[i], b = poly[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    (blend ? blended : opaque) += std::abs(twice) / 2;
}

TextureCache::~TextureCache() {
    for (const Entry& e : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [key, t] : tiled_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [key, sz] : sized_)
        if (sz.texture) SDL_DestroyTexture(sz.texture);
}

bool TextureCache::software() {
    if (software_ < 0) {
        SDL_RendererInfo info{};
        software_ =
            SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    return software_ != 0;
}

SDL_Texture* TextureCache::upload(const Image& img) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       img.width(), img.height());
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, img.data(), img.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* TextureCache::get(const App& app, int id) {
    if (id < 0) return nullptr;
    if (id >= static_cast<int>(textures_.size())) textures_.resize(id + 1);
    Entry& e = textures_[id];
    if (e.texture) return e.texture;
    const Image* img = const_cast<App&>(app).pictures().image(PictureRef{id});
    if (!img || img->empty()) return nullptr;
    e.texture = upload(*img);
    e.opaque = e.texture && img->opaque();
    return e.texture;
}

bool TextureCache::opaque(int id) const {
    return id >= 0 && id < static_cast<int>(textures_.size()) && textures_[id].opaque;
}

SDL_Texture* TextureCache::tiled(const App& app, int id, int across, int down) {
    std::array<int, 3> key{id, across, down};
    auto found = tiled_.find(key);
    if (found != tiled_.end()) return found->second;
    SDL_Texture*& t = tiled_[key];
    const Image* img = const_cast<App&>(app).pictures().image(PictureRef{id});
    if (!img || img->empty()) return nullptr;
    // A shaft-long border would be a texture taller than some phones' GPUs take, and many
    // megabytes for one sprite: those keep drawing tile by tile.
    constexpr int kLargest = 2048;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    int w = img->width() * across, h = img->height() * down;
    auto fits = [&](int size, int rendererMax) {
        return size <= kLargest && (rendererMax <= 0 || size <= rendererMax);
    };
    if (fits(w, info.max_texture_width) && fits(h, info.max_texture_height))
        t = upload(repeated(*img, across, down));
    return t;
}

namespace {

// The rectangles of a picture that hold a pixel not clear through: tiles of it, merged along
// each row of tiles, and down over rows whose runs match. One rectangle, the whole, for a
// picture with colour all over or scattered so finely that the copies would cost more.
std::vector<glm::ivec4> colouredParts(const SDL_Surface* s) {
    constexpr int kTile = 16;
    constexpr size_t kMostParts = 64;
    const int w = s->w, h = s->h;
    auto alphaAt = [&](int x, int y) {
        return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
    };
    std::vector<glm::ivec4> parts;
    std::vector<glm::ivec4> row, last; // this row of tiles' runs, and the rows' before it
    size_t lastAt = 0;                 // where the runs of `last` start in `parts`
    for (int ty = 0; ty < h; ty += kTile) {
        int th = std::min(kTile, h - ty);
        row.clear();
        for (int tx = 0; tx < w; tx += kTile) {
            int tw = std::min(kTile, w - tx);
            bool any = false;
            for (int y = ty; y < ty + th && !any; ++y)
                for (int x = tx; x < tx + tw && !any; ++x)
                    any = alphaAt(x, y) != 0;
            if (!any) continue;
            if (!row.empty() && row.back().x + row.back().z == tx)
                row.back().z += tw;
            else
                row.push_back({tx, ty, tw, th});
        }
        bool alike = !last.empty() && row.size() == last.size() &&
                     std::equal(row.begin(), row.end(), last.begin(),
                                [](auto& a, auto& b) { return a.x == b.x && a.z == b.z; }) &&
                     last.front().y + parts[lastAt].w == ty;
        if (alike) {
            for (size_t i = 0; i < row.size(); ++i)
                parts[lastAt + i].w += th;
            continue;
        }
        lastAt = parts.size();
        parts.insert(parts.end(), row.begin(), row.end());
        last = row;
        if (parts.size() > kMostParts) return {{0, 0, w, h}};
    }
    return parts;
}

} // namespace

const TextureCache::Sized* TextureCache::atSize(const App& app, int id, int across, int down,
                                                glm::ivec4 src, int w, int h, glm::ivec3 tint) {
    // Below a few hundred pixels the stretch costs little more than the copy of it would.
    constexpr int kSmallest = 256;
    // Two screens' backdrops and overlays at the largest phone sizes, and the pieces of the
    // panels over them; a widget growing frame by frame fills it and draws as it always did.
    // Each counts twice: the texture, and its bytes kept beside it.
    constexpr size_t kMostBytes = size_t{128} << 20;
    if (w <= 0 || h <= 0 || w * h < kSmallest || w > 4096 || h > 4096 || !software())
        return nullptr;
    std::array<int, 12> key{id,    across, down, src.x,  src.y,  src.z,
                            src.w, w,      h,    tint.r, tint.g, tint.b};
    auto found = sized_.find(key);
    if (found != sized_.end()) {
        found->second.used = frame_;
        return &found->second;
    }
    size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 8;
    if (sizedBytes_ + bytes > kMostBytes) return nullptr;
    const Image* img = const_cast<App&>(app).pictures().image(PictureRef{id});
    if (!img || img->empty()) return nullptr;
    Image laid;
    if (across * down > 1) {
        laid = repeated(*img, across, down);
        img = &laid;
    }
    if (src.x < 0 || src.y < 0 || src.z <= 0 || src.w <= 0 || src.x + src.z > img->width() ||
        src.y + src.w > img->height())
        return nullptr;
    const SDL_Rect part{src.x, src.y, src.z, src.w};
    // The renderer's texture holds the picture's bytes as they are, in this format, and
    // stretches them with this very function.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(img->data()), img->width(), img->height(), 32, img->width() * 4,
        SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* t = nullptr;
    std::vector<glm::ivec4> parts;
    if (from && to && SDL_SoftStretchLinear(from, &part, to, nullptr) == 0) {
        if (tint != glm::ivec3(255)) {
            // As the renderer's copy that tints without blending: each channel times the
            // tint's, over 255, rounded down.
            for (int y = 0; y < h; ++y) {
                uint8_t* row = static_cast<uint8_t*>(to->pixels) + y * to->pitch;
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        row[x * 4 + c] = static_cast<uint8_t>(row[x * 4 + c] * tint[c] / 255);
            }
        }
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (t) {
            SDL_UpdateTexture(t, nullptr, to->pixels, to->pitch);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            parts = colouredParts(to);
        }
    }
    bool plain = t != nullptr;
    glm::ivec4 colour{0};
    if (plain) {
        const auto* px = static_cast<const uint8_t*>(to->pixels);
        colour = {px[0], px[1], px[2], px[3]};
        for (int y = 0; y < h && plain; ++y)
            plain = std::memcmp(px + y * to->pitch, px, 4) == 0 &&
                    (w == 1 || std::memcmp(px + y * to->pitch + 4, px + y * to->pitch,
                                           static_cast<size_t>(w - 1) * 4) == 0);
    }
    std::vector<uint8_t> pixels;
    int pitch = 0;
    if (t) {
        const auto* px = static_cast<const uint8_t*>(to->pixels);
        pixels.assign(px, px + static_cast<size_t>(to->pitch) * static_cast<size_t>(h));
        pitch = to->pitch;
    }
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    if (!t) return nullptr;
    Sized& made = sized_[key];
    made = {t, std::move(parts), bytes, frame_, plain, colour, std::move(pixels), pitch};
    sizedBytes_ += bytes;
    return &made;
}

void TextureCache::endFrame() {
    // About two seconds at 60 frames a second; looked over every half second.
    constexpr uint64_t kKeepFrames = 120, kSweepEvery = 30;
    if (++frame_ % kSweepEvery != 0) return;
    std::erase_if(sized_, [&](auto& kv) {
        if (frame_ - kv.second.used <= kKeepFrames) return false;
        if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
        sizedBytes_ -= kv.second.bytes;
        return true;
    });
}

bool stretchesWhole(glm::ivec4 dst, glm::ivec2 surface, glm::ivec4 clip) {
    // Beyond the picture's edge the renderer stretches the whole part into a picture of the
    // draw's size and copies that, cut by the clip; inside it, it stretches straight onto the
    // screen, unless the clip cuts the draw, where it stretches the part the clip leaves.
    if (dst.x < 0 || dst.y < 0 || dst.x + dst.z > surface.x || dst.y + dst.w > surface.y)
        return true;
    return dst.x >= clip.x && dst.y >= clip.y && dst.x + dst.z <= clip.x + clip.z &&
           dst.y + dst.w <= clip.y + clip.w;
}

namespace {

SDL_Color toSdl(Color c) {
    auto b = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

struct View {
    vec2 centre;
    vec2 half;
    glm::ivec4 vp;
    SDL_FPoint toScreen(vec3 w) const {
        float sx = static_cast<float>(vp.x) +
                   (w.x - centre.x + half.x) / (2 * half.x) * static_cast<float>(vp.z);
        float sy = static_cast<float>(vp.y) +
                   (centre.y + half.y - w.y) / (2 * half.y) * static_cast<float>(vp.w);
        return {sx, sy};
    }
};

// A sprite's centre and the axes of its quad after the full 3D rotation, flattened onto the
// screen: a coin turning about its vertical axis narrows as it turns.
struct SpriteQuad {
    vec3 centre, ax, ay;
    // Half the width and height of the upright box round the quad.
    vec2 reach() const {
        return {0.5f * (std::abs(ax.x) + std::abs(ay.x)), 0.5f * (std::abs(ax.y) + std::abs(ay.y))};
    }
};

// A thick picture (a coin) is its face and, behind it, its rim: copies of the picture in a
// darker shade laid along the face's normal a pixel apart, so that the rim is a band as wide
// as the thickness seen side-on and hides behind the face seen face-on. Each copy is
// stretched by its pixel along the way the picture tilts away, so that copies of a picture
// seen exactly edge-on (each a line) still close into a band. Returns where the face goes:
// at the end of the rim towards the viewer.
template <class Quad>
vec3 rim(const SpriteQuad& q, float thickness, float pixel, SDL_Color col, Quad&& quad) {
    vec3 n = glm::cross(q.ax, q.ay);
    float len = glm::length(n);
    if (!(len > 0)) return q.centre;
    n /= len;
    if (n.z < 0) n = -n; // the face towards the viewer
    vec3 depth = n * thickness;
    vec3 across(depth.x, depth.y, 0);
    // The rim's length on the screen in pixels, at most a dozen copies.
    int layers = std::clamp(static_cast<int>(std::ceil(glm::length(across) / pixel)), 0, 12);
    if (layers == 0) return q.centre;
    // The picture's own direction that tilts out of the screen is the one that flattens.
    vec2 tilt(q.ax.z, q.ay.z);
    float tl = glm::length(tilt);
    tilt = tl > 0 ? tilt / tl : vec2(0);
    vec3 step = across / static_cast<float>(layers);
    vec3 ax = q.ax + step * tilt.x, ay = q.ay + step * tilt.y;
    auto darker = [](Uint8 v) { return static_cast<Uint8>(v * 0.6f); };
    SDL_Color shade{darker(col.r), darker(col.g), darker(col.b), col.a};
    vec3 back = q.centre - depth * 0.5f;
    for (int k = 0; k < layers; ++k) {
        vec3 c = back + depth * ((static_cast<float>(k) + 0.5f) / static_cast<float>(layers));
        vec3 corners[4] = {c - ax * 0.5f + ay * 0.5f, c + ax * 0.5f + ay * 0.5f,
                           c + ax * 0.5f - ay * 0.5f, c - ax * 0.5f - ay * 0.5f};
        quad(corners, shade);
    }
    return q.centre + depth * 0.5f;
}

// Where an object carried by the camera (the backdrop, the zones) sits from the camera, summed
// from the local positions between them: exact, where its world position less the camera's
// shifts by a rounding as the camera descends, and the frame memory would see a new picture
// every few frames. False for an object the camera does not carry without turning or scaling.
bool offsetFromCamera(const GameObject& o, const GameObject* cam, vec3& out) {
    if (!cam) return false;
    vec3 sum(0);
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        if (t == &cam->transform()) {
            out = sum;
            return t->rotation() == quat(1, 0, 0, 0) && t->lossyScale() == vec3(1);
        }
        if (t->localRotation() != quat(1, 0, 0, 0) || t->localScale() != vec3(1)) return false;
        sum += t->localPosition();
    }
    return false;
}

SpriteQuad spriteQuad(const GameObject& o) {
    const Transform& t = o.transform();
    const SpriteRenderer& s = *o.sprite();
    vec3 sc = t.lossyScale();
    quat q = t.rotation();
    return {t.position(), q * vec3(s.size.x * sc.x, 0, 0), q * vec3(0, s.size.y * sc.y, 0)};
}

} // namespace

void drawWorld(SDL_Renderer* r, TextureCache& textures, App& app, glm::ivec4 vp) {
    DrawList list(r);
    drawWorld(list, textures, app, vp);
}

void drawWorld(DrawList& list, TextureCache& textures, App& app, glm::ivec4 vp) {
    SDL_Rect clip{vp.x, vp.y, vp.z, vp.w};
    list.clip(&clip);
    glm::ivec2 output{0, 0};
    SDL_GetRendererOutputSize(list.renderer(), &output.x, &output.y);
    GameObject* camObj = app.mainCamera();
    View view;
    float pixel = 1; // world units per screen pixel
    // A sprite and its object's particles are separate items, so each sorts by its own
    // order; with equal orders the particles go under the sprite (a trail under its ball).
    struct Item {
        int order;
        uint64_t id;
        GameObject* obj;
        bool particles;
    };
    // Kept between frames: their capacity is reused, so a steady frame allocates nothing.
    static thread_local std::vector<Item> items;
    static thread_local std::vector<SDL_Vertex> verts;
    static thread_local std::vector<int> indices;
    items.clear();
    verts.clear();
    indices.clear();
    if (camObj) {
        vec3 cp = camObj->transform().position();
        view.centre = {cp.x, cp.y};
        float halfH = camObj->camera()->orthoSize;
        view.half = {halfH * static_cast<float>(vp.z) / static_cast<float>(std::max(1, vp.w)),
                     halfH};
        view.vp = vp;
        pixel = 2 * view.half.y / static_cast<float>(std::max(1, vp.w));
        for (auto& o : app.objects()) {
            SpriteRenderer* s = o->sprite();
            ParticleSystem* ps = o->particles();
            bool drawSprite = s && s->visible() && s->picture.valid();
            bool drawParticles = ps && !ps->particles().empty();
            if ((!drawSprite && !drawParticles) || o->destroyed() || !o->activeInHierarchy())
                continue;
            if (drawSprite) items.push_back({s->order, o->id(), o.get(), false});
            if (drawParticles) items.push_back({ps->order, o->id(), o.get(), true});
        }
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.id != b.id ? a.id < b.id : a.particles > b.particles;
        });
    }

    // An opaque sprite over the whole view (the shaft's backdrop) hides the camera's
    // background and everything drawn before it: the frame starts with that sprite.
    auto hidesView = [&](const Item& it) {
        if (it.particles) return false;
        const SpriteRenderer& s = *it.obj->sprite();
        if (toSdl(s.color).a != 255 || !textures.get(app, s.picture.id) ||
            !textures.opaque(s.picture.id))
            return false;
        SpriteQuad q = spriteQuad(*it.obj);
        if (q.ax.y != 0 || q.ay.x != 0) return false; // turned: its corners leave gaps
        // A pixel to spare on every side, whatever the rasteriser makes of the edges.
        vec2 reach = q.reach() - vec2(pixel);
        return q.centre.x - reach.x <= view.centre.x - view.half.x &&
               q.centre.x + reach.x >= view.centre.x + view.half.x &&
               q.centre.y - reach.y <= view.centre.y - view.half.y &&
               q.centre.y + reach.y >= view.centre.y + view.half.y;
    };
    size_t first = items.size();
    for (size_t i = items.size(); i-- > 0;)
        if (hidesView(items[i])) {
            first = i;
            break;
        }
    // Once the backdrop (or the background) is down, the view shows nothing of the frame before.
    bool coverPending = first != items.size();
    if (!coverPending) {
        first = 0;
        Color bg = camObj ? camObj->camera()->background : Color::black();
        SDL_Color c = toSdl(bg);
        list.fill(clip, {c.r, c.g, c.b, 255});
        list.covered();
        if (textures.counts) textures.counts->opaque += static_cast<double>(vp.z) * vp.w;
    }

    SDL_Texture* batchTex = nullptr;
    bool batchOpaque = false;
    auto flush = [&] {
        if (!verts.empty()) {
            list.geometry(batchTex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                          static_cast<int>(indices.size()), batchOpaque);
            if (coverPending) list.covered();
            coverPending = false;
        }
        verts.clear();
        indices.clear();
    };
    auto useTexture = [&](SDL_Texture* tex, bool opaque) {
        if (tex == batchTex && opaque == batchOpaque) return;
        flush();
        batchTex = tex;
        batchOpaque = opaque;
    };
    // Corners in the world, or from the camera for what it carries.
    const View* placeBy = &view;
    View fromCamera = view;
    fromCamera.centre = vec2(0);
    auto quad = [&](const vec3(&corners)[4], SDL_Color col) {
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        int base = static_cast<int>(verts.size());
        for (int k = 0; k < 4; ++k)
            verts.push_back({placeBy->toScreen(corners[k]), col, {uv[k][0], uv[k][1]}});
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + k);
        if (textures.counts) {
            std::array<vec2, 4> at;
            for (int k = 0; k < 4; ++k)
                at[k] = {verts[base + k].position.x, verts[base + k].position.y};
            textures.counts->addQuad(at, vp, !batchOpaque);
        }
    };
    auto outside = [&](vec3 p, vec2 reach) {
        return p.x + reach.x < view.centre.x - view.half.x ||
               p.x - reach.x > view.centre.x + view.half.x ||
               p.y + reach.y < view.centre.y - view.half.y ||
               p.y - reach.y > view.centre.y + view.half.y;
    };
    for (size_t i = first; i < items.size(); ++i) {
        GameObject& o = *items[i].obj;
        placeBy = &view;
        if (items[i].particles) {
            // Particles are upright squares of the material's picture; no picture draws
            // them in plain colour.
            const ParticleSystem& ps = *o.particles();
            SDL_Texture* tex = nullptr;
            if (ps.material.picture.valid()) {
                tex = textures.get(app, ps.material.picture.id);
                if (!tex) continue;
            }
            vec3 p = o.transform().position();
            vec2 origin(p.x, p.y);
            for (const ParticleSystem::Particle& part : ps.particles()) {
                float h = 0.5f * ps.sizeAt(part);
                vec2 c = ps.worldPosition(part, origin);
                vec3 at(c.x, c.y, 0);
                if (h <= 0 || outside(at, vec2(h))) continue;
                SDL_Color col = toSdl(ps.colorAt(part));
                useTexture(tex, tex && col.a == 255 && textures.opaque(ps.material.picture.id));
                vec3 corners[4] = {at + vec3(-h, h, 0), at + vec3(h, h, 0), at + vec3(h, -h, 0),
                                   at + vec3(-h, -h, 0)};
                quad(corners, col);
            }
            continue;
        }
        const SpriteRenderer& s = *o.sprite();
        SpriteQuad q = spriteQuad(o);
        // Most of the shaft is off screen: skip what cannot touch the view.
        if (outside(q.centre, q.reach())) continue;
        SDL_Texture* tex = textures.get(app, s.picture.id);
        if (!tex) continue;
        if (vec3 offset; offsetFromCamera(o, camObj, offset)) {
            q.centre = offset;
            placeBy = &fromCamera;
        }
        int nx = std::max(1, static_cast<int>(std::lround(s.tiling.x)));
        int ny = std::max(1, static_cast<int>(std::lround(s.tiling.y)));
        const int across = nx, down = ny;
        // One quad of the picture already laid in tiles: no seams for the rasteriser to open
        // between neighbours, and a sixtieth of the quads for the shaft's backdrop.
        if (nx * ny > 1) {
            if (SDL_Texture* laid = textures.tiled(app, s.picture.id, nx, ny)) {
                tex = laid;
                nx = ny = 1;
            }
        }
        SDL_Color col = toSdl(s.color);
        // A tinted or faded sprite mixes with what is under it whatever its picture.
        bool opaque = col.a == 255 && textures.opaque(s.picture.id);
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // Laid in one texture, the stretch is of the picture laid so; else of each tile.
        const int keptAcross = nx * ny == 1 ? across : 1, keptDown = nx * ny == 1 ? down : 1;
        const bool upright =
            s.thickness <= 0 && q.ax.y == 0 && q.ay.x == 0 && q.ax.x > 0 && q.ay.y > 0;
        // An upright sprite drawn larger or smaller than its picture (the backdrop, the bricks,
        // the zones' outlines, the walls' tiles): the software renderer would stretch the
        // picture afresh every frame; its stretch, kept, is copied one to one instead, and
        // where it blends only the parts of it with any colour. The same pixels: the same
        // stretch, the same mixing.
        auto copyKept = [&](SDL_FPoint tl, SDL_FPoint br) {
            // Where the renderer puts the stretched picture: its corner and size cut to whole
            // pixels.
            int x = static_cast<int>(tl.x), y = static_cast<int>(tl.y);
            int w = static_cast<int>(br.x - tl.x), h = static_cast<int>(br.y - tl.y);
            if ((w == tw && h == th) || !stretchesWhole({x, y, w, h}, output, vp)) return false;
            // An opaque copy takes its tint from the stretch kept.
            const glm::ivec3 tint = opaque ? glm::ivec3(col.r, col.g, col.b) : glm::ivec3(255);
            const SDL_Color mod = opaque ? SDL_Color{255, 255, 255, 255} : col;
            const TextureCache::Sized* at = textures.atSize(app, s.picture.id, keptAcross, keptDown,
                                                            {0, 0, tw, th}, w, h, tint);
            if (!at) return false;
            flush();
            const glm::ivec4 whole{0, 0, w, h};
            const glm::ivec4* from = opaque ? &whole : at->parts.data();
            size_t n = opaque ? 1 : at->parts.size();
            for (size_t k = 0; k < n; ++k) {
                const glm::ivec4& part = from[k];
                SDL_FRect to{static_cast<float>(x + part.x), static_cast<float>(y + part.y),
                             static_cast<float>(part.z), static_cast<float>(part.w)};
                list.copy(at->texture, {part.x, part.y, part.z, part.w}, to, 0, 0, mod, opaque,
                          at->pixels.data(), at->pitch);
                if (textures.counts) {
                    float x1 = to.x + to.w, y1 = to.y + to.h;
                    textures.counts->addQuad(
                        {vec2(to.x, to.y), vec2(x1, to.y), vec2(x1, y1), vec2(to.x, y1)}, vp,
                        !opaque);
                }
            }
            if (coverPending) list.covered();
            coverPending = false;
            return true;
        };
        vec3 p = q.centre, ax = q.ax, ay = q.ay;
        if (s.thickness > 0 && nx * ny == 1) {
            useTexture(tex, opaque);
            p = rim(q, s.thickness, pixel, col, quad);
        }
        for (int iy = 0; iy < ny; ++iy) {
            for (int ix = 0; ix < nx; ++ix) {
                float u0 = static_cast<float>(ix) / nx - 0.5f,
                      u1 = static_cast<float>(ix + 1) / nx - 0.5f;
                float v0 = static_cast<float>(iy) / ny - 0.5f,
                      v1 = static_cast<float>(iy + 1) / ny - 0.5f;
                vec3 corners[4] = {p + ax * u0 + ay * v1, p + ax * u1 + ay * v1,
                                   p + ax * u1 + ay * v0, p + ax * u0 + ay * v0};
                if (upright &&
                    copyKept(placeBy->toScreen(corners[0]), placeBy->toScreen(corners[2])))
                    continue;
                useTexture(tex, opaque);
                quad(corners, col);
            }
        }
    }
    flush();
    list.clip(nullptr);
}

void drawFrame(SDL_Renderer* r, TextureCache& textures, TextCache& texts, App& app,
               glm::ivec2 output, glm::ivec4 vp, FrameMemo* memo, SDL_Surface* screen) {
    DrawList list(r, memo);
    list.target(screen);
    // drawWorld lays down every pixel of the viewport, so clearing it first is wasted work
    // for the software renderer: it paints the bars alone. A GPU clears for next to nothing,
    // and a phone's tiled GPU would otherwise read the last frame back in: it clears.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        int below = vp.y + vp.w, right = vp.x + vp.z;
        const SDL_Rect bars[4] = {{0, 0, output.x, vp.y},
                                  {0, below, output.x, output.y - below},
                                  {0, vp.y, vp.x, vp.w},
                                  {right, vp.y, output.x - right, vp.w}};
        for (const SDL_Rect& bar : bars) {
            if (bar.w <= 0 || bar.h <= 0) continue;
            list.fill(bar, {0, 0, 0, 255});
            if (textures.counts) textures.counts->opaque += static_cast<double>(bar.w) * bar.h;
        }
    } else {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        if (textures.counts) textures.counts->opaque += static_cast<double>(output.x) * output.y;
    }
    drawWorld(list, textures, app, vp);
    drawUi(list, textures, texts, app, vp);
    list.finish();
    textures.endFrame();
    if (const LocalAdProvider* ads = app.services().localAds())
        drawAdOverlay(r, texts, *ads, {vp.z, vp.w}, {vp.x, vp.y});
}

struct OffscreenFrame::Impl {
    glm::ivec2 size;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextCache> texts;
    FrameMemo memo;
    bool keepsLastFrame = true;
    std::string error;
};

OffscreenFrame::OffscreenFrame(glm::ivec2 size, bool keepsLastFrame)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.size = size;
    m.keepsLastFrame = keepsLastFrame;
    m.surface = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (!m.surface) {
        m.error = std::string("cannot make a picture: ") + SDL_GetError();
        return;
    }
    m.renderer = SDL_CreateSoftwareRenderer(m.surface);
    if (!m.renderer) {
        m.error = std::string("cannot render: ") + SDL_GetError();
        return;
    }
    m.textures = std::make_unique<TextureCache>(m.renderer);
    m.texts = std::make_unique<TextCache>(m.renderer);
    SDL_Surface* surface = m.surface;
    size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    m.memo.save = [surface, bytes](std::vector<uint8_t>& to) {
        const auto* from = static_cast<const uint8_t*>(surface->pixels);
        to.assign(from, from + bytes);
    };
    m.memo.restore = [surface, bytes](const std::vector<uint8_t>& from) {
        std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(bytes),
                  static_cast<uint8_t*>(surface->pixels));
    };
}

OffscreenFrame::~OffscreenFrame() {
    // The textures belong to the renderer, and the renderer draws into the surface.
    impl_->texts.reset();
    impl_->textures.reset();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

bool OffscreenFrame::ready(std::string* error) const {
    if (impl_->renderer) return true;
    if (error) *error = impl_->error;
    return false;
}

void OffscreenFrame::countInto(DrawCounts* counts) {
    if (impl_->textures) impl_->textures->counts = counts;
}

void OffscreenFrame::draw(App& app) {
    Impl& m = *impl_;
    if (!m.renderer) return;
    drawFrame(m.renderer, *m.textures, *m.texts, app, m.size, {0, 0, m.size.x, m.size.y},
              m.keepsLastFrame ? &m.memo : nullptr, m.surface);
    SDL_RenderPresent(m.renderer);
}

void OffscreenFrame::read(Image& out) const {
    const Impl& m = *impl_;
    out = Image(m.size.x, m.size.y);
    if (!m.surface) return;
    SDL_LockSurface(m.surface);
    for (int y = 0; y < m.size.y; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(m.surface->pixels) + y * m.surface->pitch;
        uint8_t* dst = out.data() + y * m.size.x * 4;
        for (int x = 0; x < m.size.x; ++x) {
            dst[x * 4 + 0] = row[x * 4 + 0];
            dst[x * 4 + 1] = row[x * 4 + 1];
            dst[x * 4 + 2] = row[x * 4 + 2];
            dst[x * 4 + 3] = 255; // the screen is opaque
        }
    }
    SDL_UnlockSurface(m.surface);
}

bool renderToImage(App& app, Image& out, std::string* error) {
    OffscreenFrame frame(app.input().screenSize(), false);
    if (!frame.ready(error)) return false;
    frame.draw(app);
    frame.read(out);
    return true;
}

} // namespace hd
