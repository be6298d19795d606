/*
 * Opens the game's window, turns its mouse, key and finger events into touches in the game's own
 * pixels, and shows the app's frames in a centred 9:16 part of it. A successful open has to come
 * before polling, presenting or reading, since these use the window, renderer and caches it makes.
 * In a frame, poll gathers the input and present draws the app. The viewport is worked out afresh
 * from the renderer's output size whenever it is asked for, so drawing, reading and touch
 * positions follow a resized window by themselves.
 */
#include "screen/window.h"

#include "media/image.h"
#include "screen/draw_list.h"
#include "screen/render.h"
#include "screen/ui_render.h"
#include "world/app.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace hd {

namespace {
// Finger ids share one number space: the mouse is 0, real fingers count up from 1, and key i is
// 100 + i. They stay apart while fewer than 100 real fingers are down.
constexpr int kMouseFinger = 0;
constexpr int kFirstKeyFinger = 100;
} // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextCache> texts;
    std::vector<KeyFinger> keys;
    std::map<SDL_FingerID, int> fingers; // SDL's ids are arbitrary; the game's are small
    bool mouseDown = false;
    // Runs parallel to keys: the same index gives the binding, its state and its finger.
    std::vector<bool> keyDown;
    // Performance counter at the end of the last present; 0 before the first, which therefore
    // never waits.
    Uint64 lastPresent = 0;
    // A software renderer draws into the window's surface, whose pixels stay put from one
    // frame to the next: the frame memory works there as it does in a picture. Forgotten
    // whenever the output's size changes (the surface is made anew).
    bool software = false;
    FrameMemo memo;
    glm::ivec2 memoSize{0, 0};

    void forgetLastFrame();

    glm::ivec4 viewport() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        // Largest 9:16 area that fits, centred: bars fill the rest.
        int vw = w, vh = w * 16 / 9;
        // Full width is tried first, and full height when that comes out too tall. An output of
        // 1920x1080 would need height 3413, so it becomes 607x1080 at x 656; 720x1600 keeps its
        // width, giving 720x1280 at y 160.
        if (vh > h) {
            vh = h;
            vw = h * 9 / 16;
        }
        return {(w - vw) / 2, (h - vh) / 2, vw, vh};
    }

    // Window pixel (origin top-left) to game screen pixel (origin bottom-left).
    vec2 toScreen(float wx, float wy) const {
        // Events count in window units while the viewport counts in renderer pixels, and the two
        // differ on high-density displays: a window 800 wide with an output of 1600 scales by 2. A
        // point on the bars is not clamped, so it comes out below 0 or past the viewport's size.
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        float sx = ww > 0 ? static_cast<float>(ow) / ww : 1,
              sy = wh > 0 ? static_cast<float>(oh) / wh : 1;
        glm::ivec4 vp = viewport();
        float x = wx * sx - vp.x;
        float y = wy * sy - vp.y;
        return {x, static_cast<float>(vp.w) - y};
    }

    int fingerFor(SDL_FingerID id) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        int n = 1; // smallest free id, as phones hand them out
        // Tries 1, 2, 3 and so on against the ids in use: with 1 and 3 held, a new finger gets 2.
        // The break leaves before ++n, so n is still the free number. The pairing lasts until poll
        // erases it at the finger's lift.
        for (bool taken = true; taken; ++n) {
            taken = false;
            for (auto& [k, v] : fingers)
                if (v == n) taken = true;
            if (!taken) break;
        }
        fingers[id] = n;
        return n;
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    // The textures in both caches belong to the renderer, so they go before it, and the renderer
    // goes before its window.
    impl_->texts.reset();
    impl_->textures.reset();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    // Balances the SDL_InitSubSystem in open. When no window could be made, open has already
    // balanced it itself, hence the test.
    if (impl_->window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(const std::string& title, glm::ivec2 size, std::string* error) {
    // One press must not arrive twice: we make the mouse a finger ourselves.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    impl_->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                         size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl_->window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    impl_->renderer =
        SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // No accelerated renderer with vsync: fall back to software, and present then paces the frames
    // itself.
    if (!impl_->renderer)
        impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    // The window stays in impl_ on this failure; the destructor takes it down along with the video
    // subsystem.
    if (!impl_->renderer) {
        if (error) *error = std::string("cannot render: ") + SDL_GetError();
        return false;
    }
    impl_->textures = std::make_unique<TextureCache>(impl_->renderer);
    impl_->texts = std::make_unique<TextCache>(impl_->renderer);
    SDL_RendererInfo info{};
    impl_->software = SDL_GetRendererInfo(impl_->renderer, &info) == 0 &&
                      (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_Window* w = impl_->window;
    // The surface is asked for at each call and not kept, as a resize replaces it. Whole rows are
    // copied, padding included (pitch times height). Without a surface the copy is left empty,
    // which restore then refuses.
    impl_->memo.save = [w](std::vector<uint8_t>& to) {
        SDL_Surface* s = SDL_GetWindowSurface(w);
        if (!s) return to.clear();
        const auto* from = static_cast<const uint8_t*>(s->pixels);
        to.assign(from, from + static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
    };
    impl_->memo.restore = [w](const std::vector<uint8_t>& from) {
        SDL_Surface* s = SDL_GetWindowSurface(w);
        size_t bytes = s ? static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h) : 0;
        // A copy of another size belongs to an earlier surface; writing it could run past the end
        // of this one.
        if (bytes == 0 || from.size() != bytes) return;
        std::copy(from.begin(), from.end(), static_cast<uint8_t*>(s->pixels));
    };
    return true;
}

void Window::setKeyFingers(std::vector<KeyFinger> keys) {
    impl_->keys = std::move(keys);
    // Must keep the length of keys, as poll reads both with one index.
    impl_->keyDown.assign(impl_->keys.size(), false);
}

glm::ivec2 Window::screenSize() const {
    glm::ivec4 vp = impl_->viewport();
    return {vp.z, vp.w};
}

bool Window::poll(App& app, std::vector<InputEvent>& events) {
    Impl& m = *impl_;
    glm::ivec2 screen = screenSize();
    auto touch = [&](TouchAction a, int finger, vec2 p) {
        InputEvent e;
        e.kind = InputEvent::Kind::Touch;
        e.action = a;
        e.finger = finger;
        e.position = p;
        events.push_back(e);
    };
    // Bindings hold fractions of the screen from its bottom-left: (0.5, 0.25) on 607x1080 is
    // (303.5, 270).
    auto keyPoint = [&](size_t i) {
        return vec2(m.keys[i].at.x * static_cast<float>(screen.x),
                    m.keys[i].at.y * static_cast<float>(screen.y));
    };
    auto liftAll = [&] {
        // Focus went elsewhere: nothing can report these releases any more.
        if (m.mouseDown) touch(TouchAction::Up, kMouseFinger, {0, 0});
        // With the flags cleared, a release that still turns up later is ignored, so no finger
        // lifts twice.
        m.mouseDown = false;
        for (size_t i = 0; i < m.keys.size(); ++i)
            if (m.keyDown[i]) {
                touch(TouchAction::Up, kFirstKeyFinger + static_cast<int>(i), keyPoint(i));
                m.keyDown[i] = false;
            }
    };
    SDL_Event ev;
    bool running = true;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            // The rest of the queue is still drained, so events behind the quit reach the caller
            // too.
            running = false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (ev.key.repeat) break;
            bool down = ev.type == SDL_KEYDOWN;
            // Reported on the press alone, and never passed on to the key fingers, even if one is
            // bound to this key.
            if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) {
                if (down)
                    events.push_back({InputEvent::Kind::Escape, TouchAction::Down, 0, {0, 0}});
                break;
            }
            std::string name = SDL_GetKeyName(ev.key.keysym.sym);
            for (size_t i = 0; i < m.keys.size(); ++i) {
                // Skips a state already reported, such as the release of a key that liftAll has
                // lifted. Several bindings may name one key; each then moves its own finger.
                if (m.keys[i].key != name || m.keyDown[i] == down) continue;
                m.keyDown[i] = down;
                touch(down ? TouchAction::Down : TouchAction::Up,
                      kFirstKeyFinger + static_cast<int>(i), keyPoint(i));
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes out of touches are skipped, as the finger events below
            // already report them.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            m.mouseDown = true;
            touch(TouchAction::Down, kMouseFinger,
                  m.toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Moving with the button up is no touch: a finger has no hover.
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !m.mouseDown) break;
            touch(TouchAction::Move, kMouseFinger,
                  m.toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT ||
                !m.mouseDown)
                break;
            m.mouseDown = false;
            touch(TouchAction::Up, kMouseFinger,
                  m.toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(m.window, &ww, &wh);
            // SDL gives finger positions as fractions of the window, so they are first brought to
            // window units for toScreen: 0.5 across a window 800 wide is 400.
            vec2 p = m.toScreen(ev.tfinger.x * static_cast<float>(ww),
                                ev.tfinger.y * static_cast<float>(wh));
            int id = m.fingerFor(ev.tfinger.fingerId);
            TouchAction a = ev.type == SDL_FINGERDOWN ? TouchAction::Down
                            : ev.type == SDL_FINGERUP ? TouchAction::Up
                                                      : TouchAction::Move;
            touch(a, id, p);
            // Frees the small id for the next finger, after the lift has been reported under it.
            if (a == TouchAction::Up) m.fingers.erase(ev.tfinger.fingerId);
            break;
        }
        case SDL_WINDOWEVENT:
            // A desktop window that loses the player's attention is an app sent to the
            // background on a phone: paused until it comes back.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Lifts go into events before the app is told to pause.
                liftAll();
                app.pause(true);
            }
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) app.pause(false);
            if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) app.pause(true);
            if (ev.window.event == SDL_WINDOWEVENT_RESTORED) app.pause(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            app.pause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            app.pause(false);
            break;
        default:
            break;
        }
    }
    return running;
}

void Window::Impl::forgetLastFrame() {
    memo.commands.clear();
    memo.vertices.clear();
    memo.indices.clear();
    memo.pixels.clear();
    // The save and restore functions stay, since open sets them just once.
    memo.keptAfter = memo.keptBefore = 0;
}

void Window::present(App& app) {
    Impl& m = *impl_;
    glm::ivec2 output{0, 0};
    SDL_GetRendererOutputSize(m.renderer, &output.x, &output.y);
    FrameMemo* memo = nullptr;
    if (m.software) {
        // Pixels and commands kept at another size do not fit the new surface.
        if (output != m.memoSize) {
            m.forgetLastFrame();
            m.memoSize = output;
        }
        memo = &m.memo;
    }
    drawFrame(m.renderer, *m.textures, *m.texts, app, output, m.viewport(), memo);
    SDL_RenderPresent(m.renderer);
#ifndef __EMSCRIPTEN__ // a page's frames come at the browser's pace
    // Without vsync (a software renderer) hold about 60 frames a second instead of
    // spinning a core at full speed.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m.renderer, &info) == 0 && !(info.flags & SDL_RENDERER_PRESENTVSYNC)) {
        Uint64 now = SDL_GetPerformanceCounter();
        // Time since the last present ended. If 10 ms have passed, 6.67 remain and the cast cuts
        // the wait to 6, so a frame may come slightly early.
        double elapsed = m.lastPresent ? static_cast<double>(now - m.lastPresent) /
                                             static_cast<double>(SDL_GetPerformanceFrequency())
                                       : 1.0;
        if (elapsed < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - elapsed) * 1000.0));
        // Read again after the wait, so that the wait is not counted into the next frame's time.
        m.lastPresent = SDL_GetPerformanceCounter();
    }
#endif
}

bool Window::read(Image& out, std::string* error) const {
    const Impl& m = *impl_;
    glm::ivec4 vp = m.viewport();
    // Replaced before the pixels are read, so a failed read loses what out held.
    out = Image(vp.z, vp.w);
    SDL_Rect area{vp.x, vp.y, vp.z, vp.w};
    if (!m.renderer || SDL_RenderReadPixels(m.renderer, &area, SDL_PIXELFORMAT_RGBA32, out.data(),
                                            vp.z * 4) != 0) {
        if (error) *error = std::string("cannot read the window: ") + SDL_GetError();
        return false;
    }
    uint8_t* px = out.data();
    // RGBA32 puts alpha in the fourth byte of a pixel, so the walk starts at 3 and steps by 4.
    for (size_t i = 3, n = static_cast<size_t>(vp.z) * vp.w * 4; i < n; i += 4)
        px[i] = 255; // the screen is opaque
    return true;
}

bool Window::software() const {
    return impl_->software;
}

void Window::forgetLastFrame() {
    impl_->forgetLastFrame();
}

} // namespace hd
