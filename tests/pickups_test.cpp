// Coins, gems, the magnet and the coin multiplier, on the game's own templates.
#include "base/log.h"
#include "core/block_ind.h"
#include "media/audio.h"
#include "physics/physics.h"
#include "pickups/coin_code.h"
#include "pickups/coin_collision.h"
#include "pickups/double_coin_power.h"
#include "pickups/magnet_attract_coin.h"
#include "pickups/magnet_power.h"
#include "pickups/power_up_magnet.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

namespace hd {
namespace {

// Exact in binary, so a second is exactly 32 frames and the one-second waits land on known
// frames.
constexpr float kStep = 1.0f / 32;
// Has to stay the reciprocal of kStep: the cases count waits in multiples of it, so 10 * kSecond
// is 320 frames, or exactly ten seconds.
constexpr int kSecond = 32;

// One game app with the helpers the cases share; a table row makes its own.
struct World {
    // Declared before `shared`, whose initialiser reads it: members are built in declaration
    // order. The reference points into this app's context, so a case must not use it after the
    // World is gone.
    std::unique_ptr<App> app = makeGameApp(1, {540, 960});
    SharedState& shared = app->context<SharedState>();

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app->frame(kStep);
    }
    GameObject& place(const char* templ, vec3 at) {
        GameObject* o = app->instantiate(app->assets().templ(templ), at);
        EXPECT_NE(o, nullptr) << templ;
        return *o;
    }
    // A round body that stays where it is put: the ball, or anything else by its tag.
    GameObject& body(vec2 at, float radius, Tag tag = tags::Player) {
        GameObject& o = app->createObject(tag.name());
        o.setTag(tag);
        o.transform().setPosition({at.x, at.y, 0});
        BodyDef d;
        d.type = BodyType::Dynamic;
        // With no gravity and no push the body keeps its place, yet it stays dynamic, so it can
        // meet bodies of any type, static ones included.
        d.gravityScale = 0;
        ColliderDef c;
        c.shape = ColliderDef::Shape::Circle;
        c.radius = radius;
        o.addBody(d).addCollider(c);
        return o;
    }
    // The bubbles parent their icon to an object like this one, so a case that bursts a bubble
    // makes it beforehand.
    GameObject& canvas() {
        GameObject& c = app->createObject("Canvas");
        c.setTag(tags::Canvas);
        c.addCanvas();
        return c;
    }
    // Direct children only, as plain pointers. A coin can be destroyed while frames run, so a case
    // that looks at one afterwards takes a Ref first.
    static std::vector<GameObject*> coinsOf(GameObject& pattern) {
        std::vector<GameObject*> out;
        for (Transform* t : pattern.transform().children())
            out.push_back(&t->gameObject());
        return out;
    }
};

// ---- coins ----

TEST(Pickups, APatternCountsEachCoinOnceForTheBallOnly) {
    struct Case {
        Tag tag;
        bool multiplier;
        int audioOff;
        int counted;
        bool sound;
    };
    // The nine coins give 9, or 18 when each counts double. Switching the audio off silences the
    // pattern but leaves the count at 9, and a crate gets nothing even with the multiplier on.
    for (const Case& c :
         {Case{tags::Player, false, 0, 9, true}, Case{tags::Player, true, 0, 18, true},
          Case{tags::Player, false, 1, 9, false}, Case{Tag("crate"), true, 0, 0, false}}) {
        SCOPED_TRACE(c.tag.name() + " multiplier " + std::to_string(c.multiplier) + " audioOff " +
                     std::to_string(c.audioOff));
        World f;
        f.shared.doubleCoinPower.coinMultiplier = c.multiplier;
        f.shared.universalData.audioOff = c.audioOff;
        GameObject& pattern = f.place("coin3x3", {0, -5, 0});
        // Counted coins are destroyed before the last check, and a Ref to a destroyed object tests
        // false where a plain pointer would dangle.
        std::vector<Ref<GameObject>> coins;
        for (GameObject* coin : World::coinsOf(pattern))
            coins.push_back(coin->ref());
        ASSERT_EQ(coins.size(), 9u);
        // Wide enough to overlap all nine at once, and it stays there.
        f.body({0, -5.4f}, 1.0f, c.tag);
        f.frames(2);
        EXPECT_EQ(f.shared.coinCollision.goldCoinCounting, c.counted);
        EXPECT_EQ(pattern.audio()->isPlaying(), c.sound);
        // A counted coin is hidden and its collider switched off, but the object itself lives on
        // for up to a second. With no camera in this world, nothing removes it sooner.
        for (const Ref<GameObject>& coin : coins) {
            EXPECT_EQ(coin->sprite()->visible(), c.counted == 0);
            EXPECT_EQ(coin->body()->collider()->enabled(), c.counted == 0);
        }
        // The body still covers all nine places, so a coin that could count twice would raise the
        // total during this second.
        f.frames(kSecond);
        EXPECT_EQ(f.shared.coinCollision.goldCoinCounting, c.counted) << "still overlapping";
        for (const Ref<GameObject>& coin : coins)
            EXPECT_EQ(static_cast<bool>(coin), c.counted == 0) << "gone a second after it counted";
    }
}

TEST(Pickups, ASeenCoinGoesAtOnceButItsSoundPlaysOn) {
    World f;
    GameObject& cam = f.app->createObject("Camera");
    cam.addCamera();
    GameObject& pattern = f.place("coin2x2", {0, 0, 0});
    Ref<GameObject> first = World::coinsOf(pattern).front()->ref();
    // The coins get these frames in front of the camera before the ball arrives, so they have been
    // in view when the hit hides them.
    f.frames(2);
    // Small enough to reach just the coin at the pattern's origin, which is its first child, hence
    // a count of 1 below.
    f.body({0, 0}, 0.1f);
    f.frames(2);
    EXPECT_FALSE(first) << "hidden in view: it has left the view";
    EXPECT_EQ(f.shared.coinCollision.goldCoinCounting, 1);
    // The audio belongs to the pattern and not to the coin, so destroying the coin does not cut it
    // off.
    EXPECT_TRUE(pattern.audio()->isPlaying());
}

TEST(Pickups, ARestartUnderWayKeepsTheCoinCountersAtZero) {
    World f;
    f.place("coin2x2", {0, 0, 0});
    // Non-zero values make a reset visible. The first frame leaves the 7 alone, which shows that
    // the restart flag clears the counters and not the mere presence of a pattern.
    f.shared.coinCollision = {7, 3, 2};
    f.frames(1);
    EXPECT_EQ(f.shared.coinCollision.goldCoinCounting, 7);
    f.shared.switchPauseMenu.gameIsRestarted = true;
    f.frames(1);
    EXPECT_EQ(f.shared.coinCollision.goldCoinCounting, 0);
    EXPECT_EQ(f.shared.coinCollision.silverCoinCounting, 0);
    EXPECT_EQ(f.shared.coinCollision.bronzeCoinCounting, 0);
}

TEST(Pickups, TheMagnetPullsCoinsWithinItsRadiusAtFiveUnitsASecond) {
    struct Case {
        vec2 offset;
        bool magnet;
        bool pulled;
    };
    // Away from the origin, so a pull towards (0, 0) in place of the ball would fail the distance
    // checks.
    const vec2 ballAt(1, 2);
    // The two offsets bracket the radius: 2.7 units is inside it and 2.75 outside. The downward
    // offset shows that the distance counts in both axes, and the last row that nothing moves
    // without the power.
    for (const Case& c : {Case{{2.75f, 0}, true, false}, Case{{2.7f, 0}, true, true},
                          Case{{0, -2.7f}, true, true}, Case{{2.7f, 0}, false, false}}) {
        SCOPED_TRACE(testing::Message()
                     << c.offset.x << "," << c.offset.y << " magnet " << c.magnet);
        World f;
        f.shared.powerUpMagnet.magnetPowerOn = c.magnet;
        GameObject& ball = f.app->createObject("Ball");
        ball.setTag(tags::Player);
        ball.transform().setPosition({ballAt.x, ballAt.y, 0});
        GameObject& coin = f.app->createObject("Coin");
        // The depth of 0.7 tells the outcomes apart as well: a coin left alone keeps it, while a
        // pulled one ends at depth 0.
        const vec3 start(ballAt.x + c.offset.x, ballAt.y + c.offset.y, 0.7f);
        coin.transform().setPosition(start);
        // The coin has the behaviour but no collider, so it cannot be collected on arrival and its
        // position can still be read at the end.
        f.app->addBehaviour<coinCollision>(coin);
        f.frames(4);
        vec3 p = coin.transform().position();
        if (!c.pulled) {
            EXPECT_EQ(p, start);
            continue;
        }
        // Four frames at 5 units a second cover 4 * 5 / 32 = 0.625, which leaves 2.075 of the 2.7
        // units.
        EXPECT_NEAR(glm::length(vec2(p) - ballAt), 2.7f - 4 * 5 * kStep, 1e-5f);
        EXPECT_EQ(p.z, 0);
        // Another second would allow 5 units of travel with only 2.075 left, so the last step must
        // stop on the ball exactly.
        f.frames(kSecond);
        EXPECT_EQ(vec2(coin.transform().position()), ballAt) << "on the ball, never past it";
    }
}

TEST(Pickups, TheMagnetFollowsAHiddenBallButNotADestroyedOne) {
    enum class Ball { Shown, HiddenLater, Destroyed, HiddenFirst };
    for (Ball state : {Ball::Shown, Ball::HiddenLater, Ball::Destroyed, Ball::HiddenFirst}) {
        SCOPED_TRACE(static_cast<int>(state));
        World f;
        // About 2.2 units from the first coin: inside the magnet's radius but too far for the
        // ball's 0.25 radius to touch it. Anything collected has therefore been pulled there.
        const vec2 ballAt(0.2f, -2.2f);
        GameObject& ball = f.body(ballAt, 0.25f);
        // Hidden before the coins' first frame: they never learn of the ball.
        if (state == Ball::HiddenFirst) ball.setActive(false);
        std::vector<GameObject*> coins = World::coinsOf(f.place("coin2x2", {0, 0, 0}));
        // The coins look for the ball in this frame. The two later states change it only
        // afterwards, when the coins already know it.
        f.frames(1);
        if (state == Ball::HiddenLater) ball.setActive(false);
        if (state == Ball::Destroyed) f.app->destroy(ball);
        f.shared.powerUpMagnet.magnetPowerOn = true;
        f.frames(2);
        // The ball is back in reach with the magnet on, and still no coin moves: a coin that
        // missed it at first does not look again.
        if (state == Ball::HiddenFirst) ball.setActive(true);
        f.frames(kSecond);
        int counted = f.shared.coinCollision.goldCoinCounting;
        // The coin pointers are followed only in the cases where nothing was collected, because a
        // collected coin may already be destroyed.
        switch (state) {
        case Ball::Shown:
            EXPECT_EQ(counted, 4) << "pulled in and collected";
            break;
        case Ball::HiddenLater:
            EXPECT_EQ(counted, 0) << "a hidden ball collects nothing";
            for (GameObject* c : coins)
                EXPECT_EQ(vec2(c->transform().position()), ballAt)
                    << "drifted to where it vanished";
            break;
        case Ball::Destroyed:
        case Ball::HiddenFirst:
            EXPECT_EQ(counted, 0);
            EXPECT_FLOAT_EQ(coins[0]->transform().position().y, 0) << "never pulled";
            break;
        }
    }
}

TEST(Pickups, ACoinTumblesAndGoesOnceSeenAndLeftBehind) {
    World f;
    GameObject& cam = f.app->createObject("Camera");
    cam.addCamera();
    // Builds a coin from a sprite and the tumbling behaviour alone, without a body, so its going
    // can only come from being seen and left behind.
    auto coin = [&](float y) -> GameObject& {
        GameObject& o = f.app->createObject("Coin");
        o.transform().setPosition({0, y, 0});
        o.addSprite().size = {0.3f, 0.3f};
        f.app->addBehaviour<coinCode>(o);
        return o;
    };
    GameObject& seen = coin(0);
    GameObject& beside = coin(0.4f);
    // At -50 this coin is outside the view both now and after the camera moves to -20, so it never
    // counts as seen.
    Ref<GameObject> seenRef = seen.ref(), below = coin(-50).ref();
    f.frames(1);
    // Taken after one frame, since the starting angle differs from coin to coin. Later turns are
    // measured against it.
    quat first = seen.transform().rotation();
    EXPECT_GT(glm::degrees(glm::angle(beside.transform().rotation() * glm::inverse(first))), 5)
        << "neighbours tumble out of step";
    f.frames(kSecond);
    // A second at 50 degrees a second, about the coin's diagonal, from wherever it began.
    quat turn = seen.transform().rotation() * glm::inverse(first);
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 50, 1e-2f);
    // Equal x, y and z mean the axis is the (1, 1, 1) diagonal, whichever sign it comes out with.
    vec3 axis = glm::axis(turn);
    EXPECT_NEAR(axis.x, axis.y, 1e-3f);
    EXPECT_NEAR(axis.y, axis.z, 1e-3f);
    cam.transform().setPosition({0, -20, 0});
    f.frames(1);
    EXPECT_FALSE(seenRef);
    EXPECT_TRUE(below) << "never seen";
}

// ---- gems ----

TEST(Pickups, AGemCountsOneForTheBallEvenWithTheMultiplier) {
    for (Tag tag : {tags::Player, Tag("crate")}) {
        SCOPED_TRACE(tag.name());
        World f;
        // Raised to show that gems ignore it: the ball still gets 1, and the gold count stays at
        // 0.
        f.shared.doubleCoinPower.coinMultiplier = true;
        Ref<GameObject> gem = f.place("diamondGem", {0, 0, 0}).ref();
        f.body({0, 0}, 0.25f, tag);
        f.frames(2);
        bool ball = tag == tags::Player;
        EXPECT_EQ(f.shared.gemCollision.newGemsCollected, ball ? 1 : 0);
        // Gone within two frames although there is no camera, unlike a counted coin, which would
        // stay hidden for up to a second.
        EXPECT_EQ(static_cast<bool>(gem), !ball);
        EXPECT_EQ(f.shared.coinCollision.goldCoinCounting, 0);
    }
}

// ---- the two power-up bubbles ----

// What differs between the magnet and the multiplier bubble, seen from outside.
struct BubbleKind {
    const char* name;
    const char* templ;
    const char* picture; // the inner picture that goes with the bubble's background
    // This and the next two return references into the shared state, so a case can set a value
    // through them as well as read it.
    bool& (*flag)(SharedState&);
    int& (*soundHelper)(SharedState&);
    bool& (*alreadyPlayed)(SharedState&);
    // These and the timer read the bubble's own behaviour, so call them while the bubble is alive
    // and keep the Ref for checks after it has gone.
    std::function<Ref<GameObject>(GameObject&)> icon, effect;
    std::function<int(GameObject&)> countTimer;
};

// Dereferences without a check: the bubble must carry a B, so each kind has to be used with its
// own template.
template <class B> B& of(GameObject& bubble) {
    return *bubble.behaviour<B>();
}

const BubbleKind kMagnet{"magnet",
                         "magnetBubble",
                         "magnetOBJ",
                         [](SharedState& s) -> bool& { return s.powerUpMagnet.magnetPowerOn; },
                         [](SharedState& s) -> int& { return s.powerUpMagnet.soundHelper; },
                         [](SharedState& s) -> bool& { return s.powerUpSsc.alreadyPlayedMagnet; },
                         [](GameObject& b) { return of<powerUpMagnet>(b).newMagnetSprite; },
                         [](GameObject& b) { return of<powerUpMagnet>(b).newPickUpEffect; },
                         [](GameObject& b) { return of<powerUpMagnet>(b).countTimer; }};
const BubbleKind kMultiplier{
    "multiplier",
    "doubleCoinBubble",
    "coin2X",
    [](SharedState& s) -> bool& { return s.doubleCoinPower.coinMultiplier; },
    [](SharedState& s) -> int& { return s.doubleCoinPower.soundHelper; },
    [](SharedState& s) -> bool& { return s.powerUpSsc.alreadyPlayedCoin; },
    [](GameObject& b) { return of<doubleCoinPower>(b).newCoin2XSprite; },
    [](GameObject& b) { return of<doubleCoinPower>(b).newPickUpEffect; },
    [](GameObject& b) { return of<doubleCoinPower>(b).countTimer; }};

// Looks at direct children only and returns the first with that name, or null when there is none.
GameObject* child(GameObject& o, const std::string& name) {
    for (Transform* t : o.transform().children())
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

// Sets a bubble off from outside the frame, as a trigger entry would.
void burst(GameObject& bubble, GameObject& by) {
    // Goes past the physics, so it takes effect at once, needs no step and does not ask whether
    // the collider is enabled. The once-only case therefore uses real bodies.
    for (auto& b : bubble.behaviours())
        b->onTriggerEnter(by);
}

TEST(Pickups, AnyColliderBurstsABubbleOnce) {
    for (const BubbleKind* k : {&kMagnet, &kMultiplier}) {
        SCOPED_TRACE(k->name);
        World f;
        GameObject& canvas = f.canvas();
        // Starts raised so that the check below proves the burst lowers it.
        k->alreadyPlayed(f.shared) = true;
        GameObject& bubble = f.place(k->templ, {1, -3, 0});
        Ref<GameObject> background = child(bubble, "bubbleBG")->ref();
        Ref<GameObject> picture = child(bubble, k->picture)->ref();
        f.frames(1);
        // Neither the ball nor a crate: the bubble takes whatever enters it, where coins and gems
        // ask for the player's tag.
        f.body({1, -3}, 0.2f, tags::FreezingMissile);
        f.frames(2);
        EXPECT_TRUE(k->flag(f.shared));
        EXPECT_EQ(k->soundHelper(f.shared), 1);
        EXPECT_FALSE(k->alreadyPlayed(f.shared)) << "the sound plays for this one";
        EXPECT_FALSE(background);
        EXPECT_FALSE(picture);
        EXPECT_FALSE(bubble.body()->collider()->enabled());
        GameObject* icon = k->icon(bubble).get();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->parent(), &canvas) << "on the in-run canvas";
        GameObject* effect = k->effect(bubble).get();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->transform().position(), vec3(1, -3, 0));
        // A second body on the same spot would raise the helper to 2 if the bubble could still be
        // entered.
        f.body({1, -3}, 0.2f, tags::Player);
        f.frames(2);
        EXPECT_EQ(k->soundHelper(f.shared), 1) << "its trigger is off";
    }
}

TEST(Pickups, ABubbleRunsTenOneSecondWaits) {
    for (const BubbleKind* k : {&kMagnet, &kMultiplier}) {
        SCOPED_TRACE(k->name);
        World f;
        f.canvas();
        GameObject& bubble = f.place(k->templ, {0, 0, 0});
        GameObject& crate = f.app->createObject("Crate");
        f.frames(1);
        burst(bubble, crate);
        // Fetched right after the burst, which has already made the icon and the effect. By the
        // end of the case the bubble is destroyed and could not be asked.
        Ref<GameObject> icon = k->icon(bubble), effect = k->effect(bubble), self = bubble.ref();
        const int early = 3 * kSecond + 2;
        f.frames(early);
        EXPECT_FALSE(effect) << "the burst clears itself away";
        EXPECT_TRUE(icon);
        // Brings the total since the burst to 319 frames, one short of ten seconds: 98 have run,
        // so 221 remain. The timer then still shows the last wait.
        f.frames(10 * kSecond - 1 - early);
        EXPECT_EQ(k->countTimer(bubble), 1);
        f.frames(1);
        EXPECT_EQ(k->countTimer(bubble), 0) << "the tenth wait is over";
        EXPECT_TRUE(icon);
        EXPECT_TRUE(k->flag(f.shared));
        // Frame 321: the timer reached 0 on frame 320, but the power, the icon and the bubble last
        // until the frame after.
        f.frames(1);
        EXPECT_FALSE(icon);
        EXPECT_FALSE(self);
        EXPECT_FALSE(k->flag(f.shared));
        EXPECT_EQ(k->soundHelper(f.shared), 0);
    }
}

// The diagnostic log of a run says what its numbers count: a magnet's countdown, a brick
// row's moving square and an in-level magnet's switching are named, never bare digits.
TEST(Pickups, TheLogNamesWhatItsNumbersCount) {
    World f;
    f.canvas();
    GameObject& bubble = f.place("magnetBubble", {0, 0, 0});
    GameObject* pickup = child(f.place("ledBox", {0, -10, 0}), "MagnetPickup");
    ASSERT_NE(pickup, nullptr);
    GameObject& ball = f.app->createObject("Ball");
    ball.setTag(tags::Player);
    GameObject& square = f.app->createObject("Square_h_p (3)");
    f.app->addBehaviour<blockIND>(square);
    // Switched on only once the objects are made, and off again after the run, because the setting
    // is not tied to this World and would carry over into later cases.
    log::setEnabled(true);
    testing::internal::CaptureStderr();
    f.frames(1);
    burst(bubble, f.app->createObject("Crate"));
    // This pickup reacts to the ball alone, so it cannot be set off with the crate used for the
    // bubble.
    burst(*pickup, ball);
    // Eleven seconds take in all ten of the bubble's one-second waits with some frames to spare.
    f.frames(11 * kSecond);
    std::string said = testing::internal::GetCapturedStderr();
    log::setEnabled(false);
    std::istringstream lines(said);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_TRUE(
            std::any_of(line.begin(), line.end(), [](unsigned char c) { return std::isalpha(c); }))
            << "a bare line: '" << line << "'";
    // Ten, one and one make 12. Without a minimum, an empty log would pass the loop above with no
    // line examined.
    EXPECT_GE(count, 12) << "ten countdown lines, the square's number and the pickup's switch";
}

TEST(Pickups, OverlappingBubblesShareOneFlag) {
    struct Case {
        const BubbleKind* kind;
        bool flagWhenSecondAppears; // the magnet's new bubble lowers the pull
        int soundHelperWhenSecondAppears;
        int soundHelperAfterSecondBurst;
    };
    // The magnet's second bubble lowers the flag but keeps the helper, which goes from 1 to 2 on
    // its burst. The multiplier's keeps the flag but zeroes the helper, which comes back to 1.
    for (const Case& c : {Case{&kMagnet, false, 1, 2}, Case{&kMultiplier, true, 0, 1}}) {
        const BubbleKind& k = *c.kind;
        SCOPED_TRACE(k.name);
        World f;
        f.canvas();
        GameObject& crate = f.app->createObject("Crate");
        GameObject& first = f.place(k.templ, {0, 0, 0});
        f.frames(1);
        burst(first, crate);
        Ref<GameObject> firstIcon = k.icon(first);
        f.frames(4 * kSecond);
        GameObject& second = f.place(k.templ, {0, -5, 0});
        f.frames(1);
        EXPECT_EQ(k.flag(f.shared), c.flagWhenSecondAppears);
        EXPECT_EQ(k.soundHelper(f.shared), c.soundHelperWhenSecondAppears);
        EXPECT_TRUE(firstIcon) << "the first runs on";
        burst(second, crate);
        Ref<GameObject> secondIcon = k.icon(second);
        EXPECT_TRUE(k.flag(f.shared));
        EXPECT_EQ(k.soundHelper(f.shared), c.soundHelperAfterSecondBurst);
        // With the 128 and 1 frames before, these 192 make 321 since the first burst, the very
        // frame on which the first bubble ends. The second is only six seconds in.
        f.frames(6 * kSecond);
        EXPECT_FALSE(firstIcon);
        EXPECT_FALSE(k.flag(f.shared)) << "the first to end lowers it for both";
        EXPECT_EQ(k.soundHelper(f.shared), 0);
        EXPECT_TRUE(secondIcon);
        // The second has now run 192 + 160 = 352 frames, past its own 321. Its icon lasts the full
        // time although the shared flag fell long before.
        f.frames(5 * kSecond);
        EXPECT_FALSE(secondIcon);
    }
}

TEST(Pickups, ABubblePassedUntakenGoesButATakenOneCountsDownOutOfSight) {
    for (const BubbleKind* k : {&kMagnet, &kMultiplier}) {
        SCOPED_TRACE(k->name);
        World f;
        f.canvas();
        GameObject& cam = f.app->createObject("Camera");
        cam.addCamera();
        GameObject& crate = f.app->createObject("Crate");
        GameObject& taken = f.place(k->templ, {-1, 0, 0});
        Ref<GameObject> untaken = f.place(k->templ, {1, 0, 0}).ref();
        // Both bubbles are in view for this frame. Without it the untaken one would not have been
        // seen, and so not left behind.
        f.frames(1);
        burst(taken, crate);
        Ref<GameObject> takenRef = taken.ref();
        cam.transform().setPosition({0, -30, 0});
        f.frames(1);
        EXPECT_FALSE(untaken);
        EXPECT_TRUE(takenRef);
        // Together with the frame just run this is 321 since the burst, so the taken bubble lasts
        // exactly as long as one that stays in view.
        f.frames(10 * kSecond);
        EXPECT_FALSE(takenRef);
        EXPECT_FALSE(k->flag(f.shared)) << "its power ended";
    }
}

TEST(Pickups, ARunEndingMidPowerLeavesBothFlagsAsTheyWere) {
    World f;
    GameObject& crate = f.app->createObject("Crate");
    f.canvas();
    GameObject& magnet = f.place("magnetBubble", {0, 0, 0});
    GameObject& multiplier = f.place("doubleCoinBubble", {0, -3, 0});
    f.frames(1);
    burst(magnet, crate);
    burst(multiplier, crate);
    // Both icons show at once: they must not cover each other.
    vec2 a0, a1, b0, b1;
    // Measured at the size the app was made with, straight after the bursts while both icons
    // exist.
    ASSERT_TRUE(uiScreenRect(*kMagnet.icon(magnet).get(), {540, 960}, a0, a1));
    ASSERT_TRUE(uiScreenRect(*kMultiplier.icon(multiplier).get(), {540, 960}, b0, b1));
    // Two rectangles are apart when one ends before the other begins on at least one axis;
    // touching edges are allowed.
    EXPECT_TRUE(a1.x <= b0.x || b1.x <= a0.x || a1.y <= b0.y || b1.y <= a0.y);
    // Three of the ten seconds: the powers are still running when the scene changes.
    f.frames(3 * kSecond);
    Ref<GameObject> bubbles[2] = {magnet.ref(), multiplier.ref()};
    f.app->loadScene(scenes::EndlessMode);
    f.frames(2);
    EXPECT_FALSE(bubbles[0] || bubbles[1]);
    // The shared state belongs to the app and outlives the scene. The bubbles are destroyed before
    // their countdown ends, so nothing lowers the flags or zeroes the helpers.
    EXPECT_TRUE(f.shared.powerUpMagnet.magnetPowerOn);
    EXPECT_EQ(f.shared.powerUpMagnet.soundHelper, 1);
    EXPECT_TRUE(f.shared.doubleCoinPower.coinMultiplier);
    EXPECT_EQ(f.shared.doubleCoinPower.soundHelper, 1);
}

// ---- the in-level magnet and the follower ----

TEST(Pickups, TheInLevelMagnetIsTheBallsForHalfAMinute) {
    World f;
    GameObject& chunk = f.place("ledBox", {0, -10, 0});
    GameObject* pickup = child(chunk, "MagnetPickup");
    ASSERT_NE(pickup, nullptr);
    Ref<GameObject> stillThere = pickup->ref(), chunkThere = chunk.ref();
    GameObject& glow = *child(*pickup, "MagnetGlow");
    // Raised beforehand to show that the pickup clears a leftover value. This is a separate flag
    // from the one the magnet bubble uses.
    f.shared.magnetPower.magnetPowerOn = true;
    f.frames(1);
    EXPECT_FALSE(f.shared.magnetPower.magnetPowerOn) << "lowered on its first frame";
    GameObject& crate = f.app->createObject("Crate");
    burst(*pickup, crate);
    EXPECT_TRUE(pickup->sprite()->visible()) << "only the ball takes it";
    GameObject& ball = f.app->createObject("Ball");
    ball.setTag(tags::Player);
    burst(*pickup, ball);
    EXPECT_FALSE(pickup->sprite()->visible());
    EXPECT_FALSE(glow.sprite()->visible());
    EXPECT_FALSE(pickup->body()->collider()->enabled());
    EXPECT_TRUE(f.shared.magnetPower.magnetPowerOn);
    // 959 frames, one short of thirty seconds. The next frame ends the power and removes the
    // pickup together, without the extra frame a bubble takes.
    f.frames(30 * kSecond - 1);
    EXPECT_TRUE(f.shared.magnetPower.magnetPowerOn);
    EXPECT_TRUE(stillThere);
    f.frames(1);
    EXPECT_FALSE(f.shared.magnetPower.magnetPowerOn);
    EXPECT_FALSE(stillThere);
    EXPECT_TRUE(chunkThere) << "only the pickup goes";
}

TEST(Pickups, TheFollowerKeepsToTheBallWhileItExists) {
    World f;
    GameObject& ball = f.app->createObject("Ball");
    GameObject& picture = f.app->createObject("Picture");
    // The follower holds a Ref, so it can tell when the ball has been destroyed and then leaves
    // the picture at its last place.
    f.app->addBehaviour<magnetAttractCoin>(picture).playerT = ball.ref();
    // Set after the follower is attached, so the match comes from the frame that runs next. The
    // depth is copied too.
    ball.transform().setPosition({1, -4, 0.5f});
    f.frames(1);
    EXPECT_EQ(picture.transform().position(), vec3(1, -4, 0.5f));
    f.app->destroy(ball);
    f.frames(1);
    EXPECT_EQ(picture.transform().position(), vec3(1, -4, 0.5f));
}

} // namespace
} // namespace hd
