// The first run's guided start through the real run scene: a pointing cursor, one lit touch
// zone and a hint line, square by square, until the player has once gone home.
#include "core/block_ind.h"
#include "core/destroy_on_touch.h"
#include "core/led_block_s.h"
#include "game_session.h"
#include "launcher/autoplay.h"

#include <algorithm>
#include <optional>

namespace hd::test {
namespace {

const char* const kZones[] = {"TutorialGreenZone", "TutorialBlueZone", "TutorialPinkZone",
                              "TutorialOrangeZone"};

int tutorialRow(Session& g) {
    return g.app->context<RunFlow>().tutorialRow;
}

// The zones of kZones that are there now.
std::vector<std::string> zonesShown(Session& g) {
    std::vector<std::string> out;
    for (const char* z : kZones)
        if (g.shown(z)) out.push_back(z);
    return out;
}

// The tag of the highest static brick below the ball: the one the ball meets next.
std::string brickAhead(Session& g) {
    GameObject* ball = g.app->findWithTag(tags::Player);
    if (!ball) return "";
    float y = ball->transform().position().y, best = -1e9f;
    std::string tag;
    for (destroyOnTouch* b : g.app->findBehaviours<destroyOnTouch>()) {
        float by = b->transform().position().y;
        if (by < y && by > best) {
            best = by;
            tag = b->gameObject().tag();
        }
    }
    return tag;
}

void expectNear(vec3 got, vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

// A player who holds the right zone each frame, as a first-timer following the hints would.
void playUntil(Session& g, Autoplay& player, int crossed) {
    for (int i = 0; i < 1500 && g.s().player.blocksCrossed < crossed; ++i) {
        std::vector<InputEvent> ev;
        player.addTouches(*g.app, ev);
        g.step(1, ev);
    }
    ASSERT_EQ(g.s().player.blocksCrossed, crossed);
}

struct Row {
    int crossed;
    std::optional<std::string> text; // none: the hint is gone; "template": its own text
    Color textColor;
    std::optional<vec3> cursorAt; // none: the cursor is gone
    Color cursorColor;
    std::vector<std::string> zones;
    const char* brickAhead; // the colour the hint names, met next; empty: not checked
};

TEST(Tutorial, AFirstRunShowsEachRowAsTheBallGoesDown) {
    const Color white = Color::white();
    const std::string keep = "template";
    const Row rows[] = {
        {0, keep, white, vec3(0, 7, 0), white, {"TutorialGreenZone"}, "green"},
        {1,
         "Tap 'n' Hold there to cross Green Color Brick",
         Color::green(),
         vec3(-1.5f, 0, 0),
         Color::green(),
         {"TutorialGreenZone"},
         "green"},
        {2,
         "Tap 'n' Hold there to cross Blue Color Brick",
         Color::cyan(),
         vec3(-1.5f, -4.5f, 0),
         Color::cyan(),
         {"TutorialBlueZone"},
         "blue"},
        {3,
         "Tap 'n' Hold there to cross Pink Color Brick",
         Color::magenta(),
         vec3(1.5f, -6.5f, 0),
         Color::magenta(),
         {"TutorialPinkZone"},
         "pink"},
        {4,
         "Tap 'n' Hold there to cross Yellow Color Brick",
         Color::yellow(),
         vec3(1.5f, -5, 0),
         Color::yellow(),
         {"TutorialOrangeZone"},
         "yellow"},
        {5, "Reach as deep as you can!", Color::black(), std::nullopt, white, {}, ""},
        {6, "Switch on/off TouchHelper in Settings", white, std::nullopt, white, {}, ""},
        {7, std::nullopt, white, std::nullopt, white, {}, ""},
        {8, std::nullopt, white, std::nullopt, white, {}, ""},
    };
    const vec3 zoneAt[] = {{-1.25f, 0.1f, 0}, {-1.25f, -4, 0}, {1.25f, -6, 0}, {1.25f, -4.5f, 0}};
    Session g("endlessMode");
    ASSERT_EQ(g.s().universalData.playFirst, 0);
    g.step();
    std::string templateText = g.app->find("TutorialHint")->text()->text;
    Autoplay player;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.crossed << " squares");
        playUntil(g, player, r.crossed);
        g.step();
        EXPECT_EQ(tutorialRow(g), r.crossed < 8 ? r.crossed : -1);
        GameObject* hint = g.app->find("TutorialHint");
        ASSERT_EQ(hint != nullptr, r.text.has_value());
        if (hint) {
            const TextWidget& t = *hint->text();
            EXPECT_EQ(t.text, *r.text == keep ? templateText : *r.text);
            EXPECT_EQ(t.color, r.textColor);
        }
        GameObject* cursor = g.app->find("TutorialCursor");
        ASSERT_EQ(cursor != nullptr, r.cursorAt.has_value());
        if (cursor) {
            expectNear(cursor->transform().position(), *r.cursorAt, "cursor");
            EXPECT_EQ(cursor->sprite()->color, r.cursorColor);
        }
        EXPECT_EQ(zonesShown(g), r.zones);
        for (size_t z = 0; z < std::size(kZones); ++z)
            if (GameObject* o = g.app->find(kZones[z]))
                expectNear(o->transform().position(), zoneAt[z], kZones[z]);
        if (*r.brickAhead) {
            EXPECT_EQ(brickAhead(g), r.brickAhead) << "the hint names it";
        }
    }
}

// What a first-timer sees at every frame of the guided start: one hint and one hand (the
// run's own colour hint gives way), and each lit zone's glow wholly inside the screen zone it
// names, while the ball waits on a brick and while the shaft scrolls on.
TEST(Tutorial, OneHintAtATimeAndEachGlowInsideItsZone) {
    struct Glow {
        const char* name;
        float bottom, top; // its screen zone, in fractions of the view's height
    } glows[] = {{"TutorialGreenGlow", 1 / 3.f, 1},
                 {"TutorialBlueGlow", 0, 1 / 3.f},
                 {"TutorialPinkGlow", 0, 1 / 3.f},
                 {"TutorialOrangeGlow", 1 / 3.f, 1}};
    Session g("endlessMode");
    Autoplay player;
    std::vector<std::string> seen;
    for (int frame = 0; frame < 1500 && g.s().player.blocksCrossed < 6; ++frame) {
        std::vector<InputEvent> ev;
        if (frame > 60) player.addTouches(*g.app, ev); // first the ball waits on the brick
        g.step(1, ev);
        ASSERT_FALSE(g.shown("ColorHint")) << "a second hint and hand, frame " << frame;
        GameObject* view = g.app->mainCamera();
        ASSERT_NE(view, nullptr);
        float half = view->camera()->orthoSize;
        float viewBottom = view->transform().position().y - half;
        for (const Glow& z : glows) {
            GameObject* o = g.app->find(z.name);
            if (!o) continue;
            if (seen.empty() || seen.back() != z.name) seen.push_back(z.name);
            ASSERT_NE(o->transform().parent(), nullptr);
            EXPECT_FLOAT_EQ(o->transform().position().x, o->transform().parent()->position().x)
                << z.name << " over its zone's side of the shaft";
            float y = o->transform().position().y, h = o->sprite()->size.y / 2;
            EXPECT_GE(y - h, viewBottom + 2 * half * z.bottom) << z.name << " frame " << frame;
            EXPECT_LE(y + h, viewBottom + 2 * half * z.top) << z.name << " frame " << frame;
        }
    }
    EXPECT_EQ(seen.size(), std::size(glows)) << "every zone lit in its turn";

    Session later("endlessMode");
    later.s().universalData.playFirst = 1;
    later.step(2);
    EXPECT_TRUE(later.shown("ColorHint")) << "without the hints the run's own shows";
}

// Only the colours the hints name, and no second brick, bar the way through the first four
// squares of a first run.
TEST(Tutorial, TheFirstFourChunksCarryOnlyTheTaughtBricks) {
    Session g("endlessMode");
    g.step(25); // twenty chunks, each brick past its first frame
    std::vector<std::pair<float, std::string>> bricks;
    auto add = [&](const auto& kind) {
        for (ColourBrick* b : kind)
            bricks.push_back({b->transform().position().y, b->gameObject().tag()});
    };
    add(g.app->findBehaviours<destroyOnTouch>());
    add(g.app->findBehaviours<blockIND>());
    add(g.app->findBehaviours<ledBlockS>());
    std::sort(bricks.rbegin(), bricks.rend());
    ASSERT_GE(bricks.size(), 5u);
    std::vector<std::string> firstFour;
    for (int i = 0; i < 4; ++i)
        firstFour.push_back(bricks[i].second);
    EXPECT_EQ(firstFour, (std::vector<std::string>{"green", "blue", "pink", "yellow"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(bricks[i].first - bricks[i + 1].first, 2, 1e-3) << "one brick a chunk";
}

TEST(Tutorial, AJumpFromOneSquareToThreeSkipsTheZonesButShowsThePinkHint) {
    Session g("endlessMode");
    g.step(2);
    g.s().player.blocksCrossed = 1;
    g.step();
    g.s().player.blocksCrossed = 3;
    g.step();
    EXPECT_EQ(zonesShown(g), std::vector<std::string>{"TutorialGreenZone"})
        << "green's row was skipped and blue never came, so pink does not either";
    GameObject* cursor = g.app->find("TutorialCursor");
    ASSERT_NE(cursor, nullptr);
    expectNear(cursor->transform().position(), {1.5f, -6.5f, 0}, "cursor");
    EXPECT_EQ(cursor->sprite()->color, Color::magenta());
    EXPECT_EQ(g.app->find("TutorialHint")->text()->text,
              "Tap 'n' Hold there to cross Pink Color Brick");
    g.s().player.blocksCrossed = 5;
    g.step();
    EXPECT_EQ(zonesShown(g), std::vector<std::string>{"TutorialGreenZone"});
    EXPECT_FALSE(g.shown("TutorialCursor"));
}

// The hints come back with every restart, stop for good once the player has gone home and
// that was saved, and come back after a reset. The video button goes with them.
TEST(Tutorial, RestartShowsItAgainHomeEndsItAndAResetBringsItBack) {
    Session g("endlessMode");
    Autoplay player;
    playUntil(g, player, 3);
    g.tap("TutorialVisit");
    ASSERT_FALSE(g.app->services().device().opened().empty());
    EXPECT_EQ(g.app->services().device().opened().back(), settings(*g.app).tutorialVideo);
    g.dieAndWaitForResults();
    EXPECT_EQ(tutorialRow(g), 3) << "the hints carry on under the results";
    g.tap("RestartGame");
    g.step(2);
    EXPECT_EQ(tutorialRow(g), 0);
    EXPECT_EQ(zonesShown(g), std::vector<std::string>{"TutorialGreenZone"});
    EXPECT_TRUE(g.canTap("TutorialVisit"));

    g.tap("PauseGame");
    g.tap("ExitGameToMenu");
    g.step(2);
    ASSERT_EQ(g.app->activeSceneName(), "Home");
    EXPECT_EQ(g.app->services().prefs().getInt("PlayFirst", 0), 1) << "the way home saves";
    EXPECT_EQ(tutorialRow(g), -1);
    g.tap("SwitchSceneToX");
    g.step(4);
    ASSERT_EQ(g.app->activeSceneName(), "endlessMode");
    EXPECT_EQ(tutorialRow(g), -1);
    EXPECT_FALSE(g.shown("TutorialHint"));
    EXPECT_FALSE(g.canTap("TutorialVisit"));

    g.tap("PauseGame");
    g.tap("ExitGameToMenu");
    g.step(2);
    g.tap("shiftHomeToSett");
    g.step(20);
    g.tap("AskReset");
    g.tap("DeleteData");
    g.tap("shiftSetttoHome");
    g.step(20);
    g.tap("SwitchSceneToX");
    g.step(4);
    EXPECT_EQ(tutorialRow(g), 0);
    EXPECT_TRUE(g.shown("TutorialHint"));
}

} // namespace
} // namespace hd::test
