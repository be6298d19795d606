/*
 * Draws the app's sprites and particles as textured quads through the main camera, and can render
 * a whole frame into an Image without a window. TextureCache uploads a picture the first time its
 * id is asked for and keeps the SDL texture for later frames. drawWorld collects the drawable
 * objects, sorts them, and merges neighbours that share a texture into one SDL_RenderGeometry
 * call. renderToImage runs that same path on a software renderer, adds the UI and any local ad
 * overlay, then copies the pixels out. A texture belongs to the renderer that made it, so a cache
 * must be used with its own renderer and die before it.
 */
#include "platform/render.h"

#include "platform/ad_view.h"
#include "platform/app.h"
#include "platform/image.h"
#include "platform/particles.h"
#include "platform/ui_render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace hd {

// Slots for ids that were never drawn or failed to load hold null and are skipped. The renderer
// must still exist here.
TextureCache::~TextureCache() {
    for (SDL_Texture* t : textures_)
        if (t) SDL_DestroyTexture(t);
}

// Returns null for a negative id, a missing or empty picture, or a failed texture. A failure is
// not remembered: the slot stays null and the next call tries again. A made texture is returned
// without looking at the picture again, so later changes to its pixels do not show.
SDL_Texture* TextureCache::get(const App& app, int id) {
    if (id < 0) return nullptr;
    // The vector is indexed by picture id, so it grows to cover the largest id seen: id 7 gives
    // eight slots, the new ones null.
    if (id >= static_cast<int>(textures_.size())) textures_.resize(id + 1, nullptr);
    if (textures_[id]) return textures_[id];
    const Image* img = const_cast<App&>(app).pictures().image(PictureRef{id});
    if (!img || img->empty()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       img->width(), img->height());
    if (!t) return nullptr;
    // The pitch is four bytes per pixel, so the image rows must be tightly packed RGBA.
    SDL_UpdateTexture(t, nullptr, img->data(), img->width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_[id] = t;
    return t;
}

namespace {

SDL_Color toSdl(Color c) {
    auto b = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Maps world units to renderer pixels. World y points up and screen y down, hence the swapped
// subtraction in sy. With centre (0, 0), half (5, 10) and a 500 by 1000 viewport at the origin,
// world (2.5, 5) lands on (375, 250).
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

} // namespace

void drawWorld(SDL_Renderer* r, TextureCache& textures, App& app, glm::ivec4 vp) {
    SDL_Rect clip{vp.x, vp.y, vp.z, vp.w};
    // Keeps quads that hang over the viewport's edge from painting outside it; the clip is removed
    // again at the end.
    SDL_RenderSetClipRect(r, &clip);
    GameObject* camObj = app.mainCamera();
    Color bg = camObj ? camObj->camera()->background : Color::black();
    SDL_Color c = toSdl(bg);
    // The background's own alpha is ignored. Without a main camera the viewport is just filled
    // with black.
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(r, &clip);
    if (camObj) {
        View view;
        vec3 cp = camObj->transform().position();
        view.centre = {cp.x, cp.y};
        float halfH = camObj->camera()->orthoSize;
        // orthoSize is half the visible height and the width follows the aspect: size 10 in a 500
        // by 1000 viewport gives a half width of 5. The max keeps a viewport of zero height from
        // dividing by zero.
        view.half = {halfH * static_cast<float>(vp.z) / static_cast<float>(std::max(1, vp.w)),
                     halfH};
        view.vp = vp;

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
        // Items hold raw object pointers that are good for this call only, so last frame's must be
        // dropped before anything is added.
        items.clear();
        verts.clear();
        indices.clear();
        for (auto& o : app.objects()) {
            SpriteRenderer* s = o->sprite();
            ParticleSystem* ps = o->particles();
            bool drawSprite = s && s->visible && s->picture.valid();
            bool drawParticles = ps && !ps->particles().empty();
            if ((!drawSprite && !drawParticles) || o->destroyed() || !o->activeInHierarchy())
                continue;
            if (drawSprite) items.push_back({s->order, o->id(), o.get(), false});
            if (drawParticles) items.push_back({ps->order, o->id(), o.get(), true});
        }
        // The id breaks ties between equal orders, so overlapping objects keep the same stacking
        // from frame to frame even though std::sort is not stable.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.id != b.id ? a.id < b.id : a.particles > b.particles;
        });

        SDL_Texture* batchTex = nullptr;
        // Submits the quads gathered so far with the current texture. It has to run before
        // batchTex changes, or they would be drawn with the wrong picture.
        auto flush = [&] {
            if (!verts.empty())
                SDL_RenderGeometry(r, batchTex, verts.data(), static_cast<int>(verts.size()),
                                   indices.data(), static_cast<int>(indices.size()));
            verts.clear();
            indices.clear();
        };
        auto useTexture = [&](SDL_Texture* tex) {
            if (tex == batchTex) return;
            flush();
            batchTex = tex;
        };
        // Corners come in the order top left, top right, bottom right, bottom left, to match uv.
        // Each quad adds four vertices and six indices offset by base, so the third quad in a
        // batch starts at vertex 8.
        auto quad = [&](const vec3(&corners)[4], SDL_Color col) {
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            int base = static_cast<int>(verts.size());
            for (int k = 0; k < 4; ++k)
                verts.push_back({view.toScreen(corners[k]), col, {uv[k][0], uv[k][1]}});
            for (int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(base + k);
        };
        // Tests a box of half extents ex and ey around p. The comparisons are strict, so a box
        // that just touches the edge is still drawn.
        auto outside = [&](vec3 p, float ex, float ey) {
            return p.x + ex < view.centre.x - view.half.x ||
                   p.x - ex > view.centre.x + view.half.x ||
                   p.y + ey < view.centre.y - view.half.y || p.y - ey > view.centre.y + view.half.y;
        };
        for (const Item& it : items) {
            GameObject& o = *it.obj;
            const Transform& t = o.transform();
            vec3 p = t.position();
            if (it.particles) {
                // Particles are upright squares of the material's picture; no picture draws
                // them in plain colour.
                const ParticleSystem& ps = *o.particles();
                SDL_Texture* tex = nullptr;
                // A null texture means plain colour only when no picture was named; a named
                // picture that cannot be loaded skips the whole system instead.
                if (ps.material.picture.valid()) {
                    tex = textures.get(app, ps.material.picture.id);
                    if (!tex) continue;
                }
                useTexture(tex);
                vec2 origin(p.x, p.y);
                for (const ParticleSystem::Particle& part : ps.particles()) {
                    float h = 0.5f * ps.sizeAt(part);
                    vec2 c = ps.worldPosition(part, origin);
                    vec3 at(c.x, c.y, 0);
                    if (h <= 0 || outside(at, h, h)) continue;
                    vec3 corners[4] = {at + vec3(-h, h, 0), at + vec3(h, h, 0), at + vec3(h, -h, 0),
                                       at + vec3(-h, -h, 0)};
                    quad(corners, toSdl(ps.colorAt(part)));
                }
                continue;
            }
            SpriteRenderer& s = *o.sprite();
            vec3 sc = t.lossyScale();
            quat q = t.rotation();
            // The quad's axes after the full 3D rotation, flattened onto the screen: a coin
            // turning about its vertical axis narrows as it turns.
            vec3 ax = q * vec3(s.size.x * sc.x, 0, 0);
            vec3 ay = q * vec3(0, s.size.y * sc.y, 0);
            // Most of the shaft is off screen: skip what cannot touch the view.
            float ex = 0.5f * (std::abs(ax.x) + std::abs(ay.x));
            // Half the height of the upright box around the rotated quad. A 2 by 1 sprite turned
            // 90 degrees gives ex 0.5 and ey 1.
            float ey = 0.5f * (std::abs(ax.y) + std::abs(ay.y));
            if (outside(p, ex, ey)) continue;
            SDL_Texture* tex = textures.get(app, s.picture.id);
            if (!tex) continue;
            useTexture(tex);
            SDL_Color col = toSdl(s.color);
            // Tiling rounds to whole copies, at least one each way: 2.6 gives 3. Each copy is its
            // own quad with the full picture on it.
            int nx = std::max(1, static_cast<int>(std::lround(s.tiling.x)));
            int ny = std::max(1, static_cast<int>(std::lround(s.tiling.y)));
            for (int iy = 0; iy < ny; ++iy) {
                for (int ix = 0; ix < nx; ++ix) {
                    // Tile edges as fractions of the sprite measured from its centre: with nx 4,
                    // tile 1 spans -0.25 to 0.
                    float u0 = static_cast<float>(ix) / nx - 0.5f,
                          u1 = static_cast<float>(ix + 1) / nx - 0.5f;
                    float v0 = static_cast<float>(iy) / ny - 0.5f,
                          v1 = static_cast<float>(iy + 1) / ny - 0.5f;
                    vec3 corners[4] = {p + ax * u0 + ay * v1, p + ax * u1 + ay * v1,
                                       p + ax * u1 + ay * v0, p + ax * u0 + ay * v0};
                    quad(corners, col);
                }
            }
        }
        // The last batch has no later texture change to push it out.
        flush();
    }
    SDL_RenderSetClipRect(r, nullptr);
}

// On failure returns false, leaves out untouched and fills error if one was given.
bool renderToImage(App& app, Image& out, std::string* error) {
    glm::ivec2 size = app.input().screenSize();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = std::string("cannot make a picture: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        if (error) *error = std::string("cannot render: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    {
        // The inner scope destroys both caches before SDL_DestroyRenderer below takes the renderer
        // away.
        TextureCache textures(r);
        TextCache texts(r);
        drawWorld(r, textures, app, {0, 0, size.x, size.y});
        drawUi(r, textures, texts, app, {0, 0, size.x, size.y});
        if (const LocalAdProvider* ads = app.services().localAds())
            drawAdOverlay(r, texts, *ads, size);
        // Makes the renderer carry out its queued drawing, so the surface holds the finished frame
        // before it is read.
        SDL_RenderPresent(r);
    }
    out = Image(size.x, size.y);
    SDL_LockSurface(surface);
    for (int y = 0; y < size.y; ++y) {
        // Surface rows may be padded, so they are stepped by pitch, while the Image rows are
        // exactly four bytes per pixel. RGBA32 means the bytes lie in r, g, b, a order on either
        // endianness.
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        uint8_t* dst = out.data() + y * size.x * 4;
        for (int x = 0; x < size.x; ++x) {
            dst[x * 4 + 0] = row[x * 4 + 0];
            dst[x * 4 + 1] = row[x * 4 + 1];
            dst[x * 4 + 2] = row[x * 4 + 2];
            dst[x * 4 + 3] = 255; // the screen is opaque
        }
    }
    SDL_UnlockSurface(surface);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return true;
}

} // namespace hd
