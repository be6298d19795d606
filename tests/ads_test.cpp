// The local ad provider: what each mode answers and when, the cards' timing and close
// button, and the cards on screen.
#include "media/image.h"
#include "providers/ads.h"
#include "screen/render.h"
#include "world/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace hd {
namespace {

using Card = LocalAdProvider::Card;
using Heard = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;
const glm::ivec2 kScreen{540, 960};

// A provider with a listener on every answer, run the way the host runs it: update, then
// the app's frame delivers.
struct Ads : ::testing::Test {
    LocalAdProvider ads;
    Heard heard;

    // Listeners go on before any test calls init, so the first availability is heard too. Plain
    // tests get Fill mode; the parameterised suites pass the mode of their own row.
    explicit Ads(AdMode mode = AdMode::Fill) : ads(mode) { listen(ads, heard); }

    // Static, so a test that builds its own provider can listen to it as well. The lambdas hold a
    // reference to the list, so the list must live as long as the provider delivers. The one event
    // with an argument becomes two words, available or unavailable.
    static void listen(LocalAdProvider& a, Heard& out) {
        a.bannerLoaded.subscribe([&out] { out.push_back("bannerLoaded"); });
        a.interstitialClosed.subscribe([&out] { out.push_back("interstitialClosed"); });
        a.rewardedVideoAvailabilityChanged.subscribe(
            [&out](bool on) { out.push_back(on ? "available" : "unavailable"); });
        a.rewardedVideoRewarded.subscribe([&out] { out.push_back("rewarded"); });
        a.rewardedVideoShowFailed.subscribe([&out] { out.push_back("showFailed"); });
    }
    // Plays whole frames, so the time played can pass the request by about a frame; the tests keep
    // at least 0.1 s between a run and the deadline it probes. Delivery follows each update, so
    // what a frame raises is heard in that same frame.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            ads.update(kFrame);
            ads.deliverEvents();
        }
    }
    // Starts from a provider that took its key and told its first availability.
    void ready() {
        ads.init("0fa1b2c3");
        // Half a second past the slow delay, so the first availability is out in Slow mode too.
        // Without the wait it would land in the middle of a test and spoil its list.
        run(LocalAdProvider::kSlowSeconds + 0.5f);
        heard.clear();
    }
    // Needs a card on screen, though not one that can be closed yet: the too-early presses aim at
    // the button as well. The check is an EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    vec2 closeButtonCentre() {
        vec2 lo, hi;
        EXPECT_TRUE(ads.closeButtonRect(kScreen, lo, hi));
        return (lo + hi) * 0.5f;
    }
};

InputEvent touch(TouchAction a, vec2 at, int finger = 1) {
    InputEvent e;
    e.action = a;
    e.finger = finger;
    e.position = at;
    return e;
}

// ---- what each request answers, per mode ----

struct AnswerCase {
    const char* name;
    AdMode mode;
    std::function<void(LocalAdProvider&)> request;
    Heard firstDelivery; // on the delivery right after the request
    Heard within3s;      // what follows in the next 3.5 s of frames
    Card card;           // the card up at the end
    bool banner;         // the banner strip up at the end
};

// Displays without waiting for the load to be told, so in Slow mode the banner has to come up by
// itself once it arrives.
void banner(LocalAdProvider& a) {
    a.loadBanner();
    a.displayBanner();
}
void interstitialAtOnce(LocalAdProvider& a) {
    a.loadInterstitial();
    a.showInterstitial();
}
void video(LocalAdProvider& a) {
    a.showRewardedVideo();
}

// The 3.5 s window ends before a 5 s video does, so VideoFill still has its card up and no reward
// in its list. VideoSlow opens at 3 s, which is when its unavailable is told, and has played only
// about half a second at the end.
const AnswerCase kAnswers[] = {
    {"BannerFill", AdMode::Fill, banner, {"bannerLoaded"}, {}, Card::None, true},
    {"BannerSlow", AdMode::Slow, banner, {}, {"bannerLoaded"}, Card::None, true},
    {"BannerNoFill", AdMode::NoFill, banner, {}, {}, Card::None, false},
    {"BannerFail", AdMode::Fail, banner, {}, {}, Card::None, false},
    // Slow: not ready yet when shown at once, so nothing opens then or later.
    {"InterstitialFill", AdMode::Fill, interstitialAtOnce, {}, {}, Card::Interstitial, false},
    {"InterstitialSlow", AdMode::Slow, interstitialAtOnce, {}, {}, Card::None, false},
    {"InterstitialNoFill", AdMode::NoFill, interstitialAtOnce, {}, {}, Card::None, false},
    {"InterstitialFail", AdMode::Fail, interstitialAtOnce, {}, {}, Card::None, false},
    {"VideoFill", AdMode::Fill, video, {"unavailable"}, {}, Card::Rewarded, false},
    {"VideoSlow", AdMode::Slow, video, {}, {"unavailable"}, Card::Rewarded, false},
    {"VideoNoFill", AdMode::NoFill, video, {"showFailed"}, {}, Card::None, false},
    {"VideoFail", AdMode::Fail, video, {"showFailed"}, {}, Card::None, false},
};

struct Answers : Ads, ::testing::WithParamInterface<AnswerCase> {
    // The mode is fixed when the provider is built, so the parameter is read here, in the
    // initialiser; Google Test sets it before it constructs the fixture.
    Answers() : Ads(GetParam().mode) {}
};

// Three stages: nothing may be heard inside the request, then one delivery with no time passed
// gives the immediate answers, then 3.5 s of frames give the late ones.
TEST_P(Answers, ComeOnTheFrameThreadAfterTheCallAndOnTime) {
    const AnswerCase& c = GetParam();
    ready();
    c.request(ads);
    EXPECT_TRUE(heard.empty()) << "answered inside the call";
    ads.deliverEvents();
    EXPECT_EQ(heard, c.firstDelivery);
    run(LocalAdProvider::kSlowSeconds + 0.5f);
    // The list is not cleared between the stages, so the final expectation is both parts joined.
    // For BannerSlow that is nothing followed by bannerLoaded, which also catches an answer told
    // twice.
    Heard all = c.firstDelivery;
    all.insert(all.end(), c.within3s.begin(), c.within3s.end());
    EXPECT_EQ(heard, all);
    EXPECT_EQ(ads.card(), c.card);
    EXPECT_EQ(ads.bannerShown(), c.banner);
}

// The generator names each test after its row, so row names must be unique within a table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, Answers, ::testing::ValuesIn(kAnswers),
                         [](const auto& i) { return std::string(i.param.name); });

struct InitCase {
    const char* name;
    AdMode mode;
    const char* key;
    Heard firstDelivery, within3s;
    bool refused;
};

// An accepted key is exactly eight lower-case hex digits: seven, nine, a capital or a g is
// refused. The last row runs in Slow mode and still expects its answer in the first delivery, so a
// refusal does not wait out the slow delay.
const InitCase kInits[] = {
    {"Fill", AdMode::Fill, "0fa1b2c3", {"available"}, {}, false},
    {"Slow", AdMode::Slow, "0fa1b2c3", {}, {"available"}, false},
    {"NoFill", AdMode::NoFill, "0fa1b2c3", {"unavailable"}, {}, false},
    // The network thinks it has videos; it is showing them that fails.
    {"Fail", AdMode::Fail, "0fa1b2c3", {"available"}, {}, false},
    {"UpperCaseKey", AdMode::Fill, "0FA1B2C3", {"unavailable"}, {}, true},
    {"ShortKey", AdMode::Fill, "0fa1b2c", {"unavailable"}, {}, true},
    {"LongKey", AdMode::Fill, "0fa1b2c3d", {"unavailable"}, {}, true},
    {"NotHex", AdMode::Fill, "0fa1b2cg", {"unavailable"}, {}, true},
    {"EmptyKey", AdMode::Slow, "", {"unavailable"}, {}, true},
};

struct Inits : Ads, ::testing::WithParamInterface<InitCase> {
    Inits() : Ads(GetParam().mode) {}
};

TEST_P(Inits, TellTheFirstAvailabilityAndARefusedKeyFillsNothing) {
    const InitCase& c = GetParam();
    ads.init(c.key);
    EXPECT_TRUE(heard.empty());
    ads.deliverEvents();
    EXPECT_EQ(heard, c.firstDelivery);
    run(LocalAdProvider::kSlowSeconds + 0.5f);
    Heard all = c.firstDelivery;
    all.insert(all.end(), c.within3s.begin(), c.within3s.end());
    EXPECT_EQ(heard, all);
    EXPECT_EQ(ads.keyRefused(), c.refused);
    // What an accepted key fills is covered per mode by the Answers suite; from here on only
    // refused keys are tried.
    if (!c.refused) return;
    heard.clear();
    banner(ads);
    interstitialAtOnce(ads);
    video(ads);
    run(LocalAdProvider::kSlowSeconds + 0.5f);
    // Three requests, one answer: a refused banner and interstitial stay silent, and only the
    // video reports its failure.
    EXPECT_EQ(heard, Heard{"showFailed"});
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_FALSE(ads.cardShown());
}

INSTANTIATE_TEST_SUITE_P(Keys, Inits, ::testing::ValuesIn(kInits),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Ads, ASlowInterstitialIsReadyAfterThreeSecondsAndIsUsedUp) {
    LocalAdProvider slow(AdMode::Slow);
    slow.loadInterstitial();
    // At 2.9 s the show is ignored and not remembered; at 3.1 s the interstitial is ready, but it
    // opens only because it is asked for again.
    slow.update(LocalAdProvider::kSlowSeconds - 0.1f);
    slow.showInterstitial();
    EXPECT_FALSE(slow.cardShown());
    slow.update(0.2f);
    slow.showInterstitial();
    EXPECT_EQ(slow.card(), Card::Interstitial);
    // The card's clock starts when it opens, and exactly the closing time is already enough to
    // close it.
    slow.update(LocalAdProvider::kInterstitialCloseAfter);
    slow.closeCard();
    slow.showInterstitial(); // the one loaded was shown: a new one needs a new load
    EXPECT_FALSE(slow.cardShown());
    // Only cards that really opened are counted: of the three shows asked for, two were turned
    // away.
    EXPECT_EQ(slow.shown().at("interstitial"), 1);
}

// ---- the rewarded video ----

TEST_F(Ads, AVideoWatchedToTheEndPaysOnceThenIsAvailableAgain) {
    ready();
    ads.showRewardedVideo();
    run(LocalAdProvider::kVideoSeconds - 0.1f);
    EXPECT_EQ(ads.card(), Card::Rewarded);
    EXPECT_EQ(heard, Heard{"unavailable"});
    // The tolerance of 0.05 s covers the extra frame, about 0.017 s, that run may play.
    EXPECT_NEAR(ads.cardSeconds(), LocalAdProvider::kVideoSeconds - 0.1f, 0.05f);
    run(0.2f);
    EXPECT_FALSE(ads.cardShown());
    EXPECT_EQ(heard, (Heard{"unavailable", "rewarded"}));
    // The added 5 s would reveal a second reward or a repeated availability.
    run(LocalAdProvider::kVideoReloadSeconds + 5);
    EXPECT_EQ(heard, (Heard{"unavailable", "rewarded", "available"}));
    EXPECT_EQ(ads.shown().at("rewarded"), 1);
}

TEST_F(Ads, AVideoClosedEarlyPaysNothingAndSaysNothingButComesBack) {
    ready();
    ads.showRewardedVideo();
    run(2);
    ASSERT_TRUE(ads.canClose()); // skipping is allowed at once...
    ads.closeCard();
    EXPECT_FALSE(ads.cardShown());
    // Longer than the whole video, so a reward that was merely late would be heard here.
    run(10);
    EXPECT_EQ(heard, (Heard{"unavailable", "available"})); // ...at the price of the reward
}

TEST_F(Ads, ALongStepPlaysASlowVideoFromTheMomentItOpened) {
    LocalAdProvider slow(AdMode::Slow);
    Heard got;
    listen(slow, got);
    slow.showRewardedVideo();
    // Opens 3 s in and runs its 5 s inside the same step, then 3 s to come back.
    slow.update(LocalAdProvider::kSlowSeconds + LocalAdProvider::kVideoSeconds + 0.5f);
    // Update only queues what happened; the handlers run in deliverEvents, even when one step
    // covers a video's opening and its end.
    EXPECT_TRUE(got.empty());
    slow.deliverEvents();
    EXPECT_EQ(got, (Heard{"unavailable", "rewarded"}));
    EXPECT_FALSE(slow.cardShown());
    slow.update(LocalAdProvider::kSlowSeconds);
    slow.deliverEvents();
    EXPECT_EQ(got.back(), "available");
}

TEST_F(Ads, ARequestMadeInsideAHandlerIsAnsweredOnTheNextDelivery) {
    // Subscribed after the fixture's own listener, and it asks for a video while a delivery is
    // still under way.
    ads.rewardedVideoAvailabilityChanged.subscribe([this](bool on) {
        if (on) ads.showRewardedVideo();
    });
    ads.init("0fa1b2c3");
    ads.deliverEvents();
    EXPECT_EQ(heard, Heard{"available"});
    // The card opens inside the handler, but its unavailable waits for the next delivery. Events
    // raised while delivering must not join the batch being delivered, or a handler that keeps
    // asking could hold the frame.
    EXPECT_EQ(ads.card(), Card::Rewarded);
    ads.deliverEvents();
    EXPECT_EQ(heard, (Heard{"available", "unavailable"}));
}

// ---- one card at a time ----

struct SecondShowCase {
    const char* name;
    AdMode mode;
    std::function<void(LocalAdProvider&)> first;
    int firstPays;         // rewards the first request earns once watched
    bool interstitialLeft; // the first request did not use the loaded interstitial
};

// In the last row no card is up yet when the second request comes: a video still on its way blocks
// others just as an open card does.
const SecondShowCase kSecondShows[] = {
    {"OverAnInterstitial", AdMode::Fill, interstitialAtOnce, 0, false},
    {"OverAVideo", AdMode::Fill, video, 1, true},
    {"WhileASlowVideoIsOnItsWay", AdMode::Slow, video, 1, true},
};

struct SecondShows : Ads, ::testing::WithParamInterface<SecondShowCase> {
    SecondShows() : Ads(GetParam().mode) {}
};

TEST_P(SecondShows, FailAndLeaveTheFirstAndTheReadyInterstitialAlone) {
    const SecondShowCase& c = GetParam();
    ready();
    // Every row starts with an interstitial loaded and ready, so the end of the test can tell
    // whether the refused show used it up.
    ads.loadInterstitial();
    run(LocalAdProvider::kSlowSeconds + 0.5f);
    c.first(ads);
    Card first = ads.card();
    // The count has no entry for a kind that was never shown, and at would throw then, so count is
    // asked first.
    int interstitials = ads.shown().count("interstitial") ? ads.shown().at("interstitial") : 0;
    // Delivers the first request's own answers and drops them, so that the list below holds only
    // what the second requests caused.
    ads.deliverEvents();
    heard.clear();
    ads.showRewardedVideo();
    ads.showInterstitial();
    ads.deliverEvents();
    // Only the refused video speaks; the refused interstitial is silent.
    EXPECT_EQ(heard, Heard{"showFailed"});
    EXPECT_EQ(ads.card(), first);
    EXPECT_EQ(ads.shown().count("interstitial") ? ads.shown().at("interstitial") : 0,
              interstitials);
    ads.autoClose = true;
    // In Slow mode the first video needs 3 s to open and 5 s to play, so 9 s sees it through. The
    // reward count then shows that the refused video was not queued behind it.
    run(LocalAdProvider::kSlowSeconds + LocalAdProvider::kVideoSeconds + 1);
    ASSERT_FALSE(ads.cardShown());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "rewarded"), c.firstPays);
    // Shown without a new load: it opens only if the interstitial loaded at the start is still
    // there.
    ads.showInterstitial();
    EXPECT_EQ(ads.cardShown(), c.interstitialLeft);
}

INSTANTIATE_TEST_SUITE_P(Cards, SecondShows, ::testing::ValuesIn(kSecondShows),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- closing ----

TEST_F(Ads, AnInterstitialClosesOnlyAfterTwoSecondsAndSaysSoOnDelivery) {
    ready();
    interstitialAtOnce(ads);
    run(LocalAdProvider::kInterstitialCloseAfter - 0.1f);
    EXPECT_FALSE(ads.canClose());
    ads.closeCard();
    EXPECT_EQ(ads.card(), Card::Interstitial);
    run(0.2f);
    EXPECT_TRUE(ads.canClose());
    ads.closeCard();
    EXPECT_FALSE(ads.cardShown());
    EXPECT_TRUE(heard.empty());
    ads.deliverEvents();
    EXPECT_EQ(heard, Heard{"interstitialClosed"});
}

TEST_F(Ads, AHeadlessViewerClosesInterstitialsAtOnceAndWatchesVideosToTheEnd) {
    ready();
    ads.autoClose = true;
    interstitialAtOnce(ads);
    run(LocalAdProvider::kInterstitialCloseAfter + 0.1f);
    EXPECT_EQ(heard, Heard{"interstitialClosed"});
    // A video may be closed from its first moment, yet the automatic viewer must leave it running,
    // or the reward would be lost.
    ads.showRewardedVideo();
    run(LocalAdProvider::kVideoSeconds + 0.1f);
    EXPECT_EQ(heard, (Heard{"interstitialClosed", "unavailable", "rewarded"}));
}

struct PressCase {
    const char* name;
    Card card;
    float after; // seconds the card was up
    bool downInside, upInside;
    // The press always starts with finger 1, so a 2 here means that another finger was lifted.
    int upFinger;
    bool escape; // the back key instead of a touch
    bool closes;
    Heard then; // heard in the 6 s after the press
};

// A press counts when the same finger goes down and comes up on the button and the card can
// already be closed. The back key skips the aiming but not the wait: at 1.0 s it does nothing to
// an interstitial, and the early press is not remembered later.
const PressCase kPresses[] = {
    {"InterstitialPressed",
     Card::Interstitial,
     2.5f,
     true,
     true,
     1,
     false,
     true,
     {"interstitialClosed"}},
    {"InterstitialTooEarly", Card::Interstitial, 1.0f, true, true, 1, false, false, {}},
    {"SlidOffTheButton", Card::Interstitial, 2.5f, true, false, 1, false, false, {}},
    {"SlidOntoTheButton", Card::Interstitial, 2.5f, false, true, 1, false, false, {}},
    {"AnotherFingerLifted", Card::Interstitial, 2.5f, true, true, 2, false, false, {}},
    {"BackKey", Card::Interstitial, 2.5f, false, false, 1, true, true, {"interstitialClosed"}},
    {"BackKeyTooEarly", Card::Interstitial, 1.0f, false, false, 1, true, false, {}},
    {"VideoSkipped", Card::Rewarded, 1.0f, true, true, 1, false, true, {"available"}},
};

struct Presses : Ads, ::testing::WithParamInterface<PressCase> {};

TEST_P(Presses, OnTheCloseButtonCloseTheCardWhenItCanClose) {
    const PressCase& c = GetParam();
    ready();
    if (c.card == Card::Interstitial)
        interstitialAtOnce(ads);
    else
        video(ads);
    run(c.after);
    // Drops the unavailable told when a video opens, so the list holds only what follows the
    // press.
    heard.clear();
    vec2 in = closeButtonCentre(), out = in - vec2(0, 200);
    std::vector<InputEvent> events;
    if (c.escape) {
        InputEvent back;
        back.kind = InputEvent::Kind::Escape;
        events.push_back(back);
    } else {
        events = {touch(TouchAction::Down, c.downInside ? in : out, 1),
                  touch(TouchAction::Up, c.upInside ? in : out, c.upFinger)};
    }
    // The screen size must be the one the button's centre was worked out for, or the touches would
    // miss it.
    ads.handleTouches(events, kScreen);
    EXPECT_EQ(ads.cardShown(), !c.closes);
    // The interstitial left open is closed by nothing; the skipped video pays nothing.
    run(LocalAdProvider::kVideoSeconds + 1);
    EXPECT_EQ(heard, c.then);
}

INSTANTIATE_TEST_SUITE_P(Touches, Presses, ::testing::ValuesIn(kPresses),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- on screen ----

struct ScreenCase {
    const char* name;
    std::function<void(LocalAdProvider&)> show;
    // The area that must change, and one that must not (top-left pixel rows).
    int changedFrom, changedTo, keptFrom, keptTo;
};

// The banner rows leave a gap between 870 and 880, around the strip's upper edge at about 876, so
// rounding there does not matter. The full-screen cards have no area to keep: their range 0 to 0
// is empty and counts no pixels.
const ScreenCase kScreens[] = {
    // 540 x 50/320 = 84 px strip at the bottom.
    {"Banner", banner, 960 - 80, 960, 0, 960 - 90},
    {"Interstitial", interstitialAtOnce, 300, 660, 0, 0},
    {"Video", video, 300, 660, 0, 0},
};

struct OnScreen : ::testing::TestWithParam<ScreenCase> {};

// Rows run from fromRow up to but not including toRow, and any difference in a pixel counts. Both
// images must have the same size, since the first one's width is used for both.
int differingPixels(const Image& a, const Image& b, int fromRow, int toRow) {
    int n = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.at(x, y) == b.at(x, y) ? 0 : 1;
    return n;
}

TEST_P(OnScreen, TheAdCoversItsOwnAreaAndNothingElse) {
    const ScreenCase& c = GetParam();
    AppConfig cfg;
    cfg.screen = kScreen;
    App app(cfg);
    Image before, after;
    std::string err;
    ASSERT_TRUE(renderToImage(app, before, &err)) << err;
    // The app's own provider, because the renderer draws the ads of the app it is given.
    LocalAdProvider& ads = *app.services().localAds();
    c.show(ads);
    ads.update(0.5f);
    ASSERT_TRUE(renderToImage(app, after, &err)) << err;
    int rows = c.changedTo - c.changedFrom;
    // More than half of the area must change, not all of it, since an ad may share some colours
    // with the scene: for the banner that is over 80 * 540 / 2 = 21600 pixels.
    EXPECT_GT(differingPixels(before, after, c.changedFrom, c.changedTo), rows * kScreen.x / 2);
    EXPECT_EQ(differingPixels(before, after, c.keptFrom, c.keptTo), 0);
}

INSTANTIATE_TEST_SUITE_P(Ads, OnScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
} // namespace hd
