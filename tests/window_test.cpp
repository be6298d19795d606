// The window's input path: SDL's fingers, mouse and keys become the game's touch events in
// screen pixels (origin bottom-left) inside the letterboxed 9:16 area.
#include "core/shared_state.h"
#include "launcher/game.h"
#include "launcher/host.h"
#include "media/image.h"
#include "screen/render.h"
#include "screen/window.h"
#include "world/app.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace hd {
namespace {

struct WindowInput : ::testing::Test {
    App app;
    Window window;
    std::vector<InputEvent> events;
    void SetUp() override {
        std::string err;
        if (!window.open("test", {540, 960}, &err)) GTEST_SKIP() << err;
        window.setKeyFingers({{"A", {0.25f, 1.0f / 6.0f}}});
        window.poll(app, events); // drain start-up events
        events.clear();
    }
    std::vector<InputEvent> poll() {
        events.clear();
        window.poll(app, events);
        return events;
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
};

TEST_F(WindowInput, MouseFingersAndKeysBecomeTouches) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 950;
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 987654321; // SDL's ids are arbitrary numbers
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    push(e);
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);

    auto got = poll();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].finger, 0);
    EXPECT_EQ(got[0].action, TouchAction::Down);
    EXPECT_EQ(got[0].position, vec2(10, 10));
    EXPECT_EQ(got[1].finger, 1) << "the first real finger gets the smallest free id";
    EXPECT_EQ(got[1].position, vec2(270, 720));
    EXPECT_EQ(got[2].finger, 100);
    EXPECT_NEAR(got[2].position.x, 135, 1e-3);
    EXPECT_NEAR(got[2].position.y, 160, 1e-3);
    EXPECT_EQ(got[3].kind, InputEvent::Kind::Escape);

    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    got = poll();
    ASSERT_EQ(got.size(), 2u) << "losing focus lifts the mouse and the held keys";
    EXPECT_EQ(got[0].action, TouchAction::Up);
    EXPECT_EQ(got[1].action, TouchAction::Up);
}

TEST_F(WindowInput, AWideWindowIsLetterboxed) {
    SDL_Window* w = SDL_GetWindowFromID(1);
    if (!w) GTEST_SKIP() << "no window id";
    SDL_SetWindowSize(w, 1000, 960);
    poll();
    if (window.screenSize() != glm::ivec2(540, 960))
        GTEST_SKIP() << "the video driver kept the size";
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 230 + 10; // the bars are 230 pixels wide
    e.button.y = 950;
    push(e);
    auto got = poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].position, vec2(10, 10));
}

// A click in the window colours the ball in the frame it comes in, and letting go turns it
// white in its own frame, as a finger on a phone does.
TEST_F(WindowInput, AClickColoursTheBallInItsOwnFrame) {
    auto game = makeGameApp(1, {540, 960});
    game->loadSceneNow("endlessMode");
    for (int i = 0; i < 5; ++i)
        game->frame(1.0f / 60);
    const std::string& colour = game->context<SharedState>().player.currentColor;
    struct Case {
        Uint32 type;
        int y; // window pixels, from the top
        const char* colour;
    } kCases[] = {{SDL_MOUSEBUTTONDOWN, 950, "blue"},
                  {SDL_MOUSEBUTTONUP, 950, "white"},
                  {SDL_MOUSEBUTTONDOWN, 10, "green"},
                  {SDL_MOUSEBUTTONUP, 10, "white"}};
    for (const Case& c : kCases) {
        SDL_Event e{};
        e.type = c.type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 10;
        e.button.y = c.y;
        push(e);
        events.clear();
        window.poll(*game, events);
        ASSERT_EQ(events.size(), 1u);
        game->frame(1.0f / 60, events);
        EXPECT_EQ(colour, c.colour);
    }
}

// A software window draws each frame over the last one's kept start; what it shows is what
// the same state drawn afresh in a window shows: a run moving under its still backdrop, and
// the home screen standing still, then played through by autoplay.
TEST(SoftwareWindow, FramesDrawnOverTheLastShowWhatAFreshDrawShows) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    for (const char* scene : {"endlessMode", "Home"}) {
        SCOPED_TRACE(scene);
        Window kept, fresh;
        std::string err;
        if (!kept.open("test", {270, 480}, &err) || !fresh.open("test", {270, 480}, &err))
            GTEST_SKIP() << err;
        if (!kept.software() || !fresh.software()) GTEST_SKIP() << "no software renderer";
        ASSERT_EQ(kept.screenSize(), fresh.screenSize());
        Options o;
        o.scene = scene;
        o.autoplay = true;
        o.invincible = true;
        int code = 0;
        std::unique_ptr<Host> host = Host::load(o, kept.screenSize(), false, code);
        ASSERT_TRUE(host) << code;
        std::vector<InputEvent> none;
        for (int i = 0; i < 90; ++i) {
            none.clear();
            host->frame(1.0f / 60.0f, none);
            kept.present(host->app());
            fresh.forgetLastFrame();
            fresh.present(host->app());
            Image a, b;
            ASSERT_TRUE(kept.read(a, &err)) << err;
            ASSERT_TRUE(fresh.read(b, &err)) << err;
            ASSERT_EQ(
                std::memcmp(a.data(), b.data(), static_cast<size_t>(a.width()) * a.height() * 4), 0)
                << "frame " << i;
        }
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
}

} // namespace
} // namespace hd
