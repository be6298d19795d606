// The shop: the strip and its swipes, the power-ups, the chest and the free spin on the wall
// clock, the prize wheel and the video offers, all through the real scene and touch path.
#include "game_session.h"
#include "shop/spinner.h"
#include "shop/timed_reward.h"
#include "shop/ui_manager.h"
#include "world/animator.h"

#include <cmath>
#include <stdexcept>

namespace hd::test {
namespace {

// Some moment in 2025, in ticks of 100 ns since the year 1.
constexpr uint64_t kNow = 639'000'000'000'000'000ull;
constexpr uint64_t kSecond = 10'000'000ull;

std::unique_ptr<PreferenceStore>
store(const std::vector<std::pair<std::string, int>>& ints,
      const std::vector<std::pair<std::string, std::string>>& strings = {}) {
    auto p = std::make_unique<PreferenceStore>();
    for (const auto& [k, v] : ints)
        p->setInt(k, v);
    for (const auto& [k, v] : strings)
        p->setString(k, v);
    return p;
}

SessionOptions options(std::unique_ptr<PreferenceStore> prefs = nullptr, bool offline = false,
                       AdMode ads = AdMode::Fill) {
    SessionOptions o;
    o.prefs = std::move(prefs);
    o.offline = offline;
    o.ads = ads;
    o.clock = kNow;
    return o;
}

struct Shop : Session {
    explicit Shop(int panel, SessionOptions o = {}) : Session(scenes::Shop, withPanel(panel, o)) {
        step(30); // first frames, and the strip slides into place
    }
    static SessionOptions withPanel(int panel, SessionOptions& o) {
        o.shopPanel = panel;
        if (!o.clock) o.clock = kNow;
        return std::move(o);
    }
    GameObject& obj(const std::string& name) {
        GameObject* o = app->find(name);
        if (!o) throw std::runtime_error("no shown object " + name);
        return *o;
    }
    std::string text(const std::string& name) { return obj(name).text()->text; }
    bool enabled(const std::string& name) { return obj(name).button()->interactable; }
    float x(const std::string& name) { return obj(name).rect()->anchoredPosition.x; }
    int panel() { return s().uiManager.shopNumber; }
    uiManager& shop() { return *app->findBehaviour<uiManager>(); }
    spinner& wheel() { return *app->findBehaviour<spinner>(); }
    PreferenceStore& prefs() { return app->services().prefs(); }

    // A finger dragged from `from` by `by` pixels over three frames, lifting in the fourth.
    void drag(vec2 by, vec2 from = {270, 480}) {
        step(1, {touch(TouchAction::Down, 5, from.x, from.y)});
        step(1, {touch(TouchAction::Move, 5, from.x + by.x / 2, from.y + by.y / 2)});
        step(1, {touch(TouchAction::Move, 5, from.x + by.x, from.y + by.y)});
        step(1, {touch(TouchAction::Up, 5, from.x + by.x, from.y + by.y)});
    }
    // Two fingers press the control in the same frame.
    void tapTwice(const std::string& name) {
        vec2 lo, hi;
        ASSERT_TRUE(uiScreenRect(obj(name), app->input().screenSize(), lo, hi));
        vec2 at = (lo + hi) * 0.5f;
        step(1, {touch(TouchAction::Down, 8, at.x, at.y), touch(TouchAction::Down, 9, at.x, at.y)});
        step(1, {touch(TouchAction::Up, 8, at.x, at.y), touch(TouchAction::Up, 9, at.x, at.y)});
    }
    void settle() { step(30); } // the 0.25 s slides, and then some
};

// ---- the strip ----

TEST(ShopStrip, OpensOnThePanelAskedForWithEveryPanelInItsSlot) {
    Shop g(1);
    g.settle();
    const std::pair<const char*, float> kPlaces[] = {
        {"MagnetCard", 126}, {"MultiplierCard", 378}, {"ShieldCard", 630}, {"PromoCard", -126},
        {"VideoCard", -378}, {"ChestCard", -630},     {"SpinCard", -882},  {"StripRail", 0},
    };
    for (const auto& [name, x] : kPlaces) {
        EXPECT_FLOAT_EQ(g.x(name), x) << name;
        EXPECT_FLOAT_EQ(g.obj(name).rect()->anchoredPosition.y, -210) << name;
    }
}

TEST(ShopStrip, ArrowsAndSwipesMoveOnePanelAndStopAtTheEnds) {
    // L and R are the arrow buttons; < is a swipe to the left (the strip follows the finger,
    // bringing the panel on the right), > a swipe to the right.
    struct Case {
        int start;
        const char* moves;
        int end;
    };
    const Case kCases[] = {
        {-3, "L", -3}, {1, "RR", 3}, {1, "RRR", 3},       {3, "<", 3},   {-3, ">", -3},
        {0, "<<", 2},  {0, ">", -1}, {2, "LLLLLLLL", -3}, {0, "<>R", 1},
    };
    for (const Case& c : kCases) {
        Shop g(c.start);
        for (const char* m = c.moves; *m; ++m) {
            if (*m == 'L') g.tap("LeftButton");
            if (*m == 'R') g.tap("RightButton");
            if (*m == '<') g.drag({-200, 0});
            if (*m == '>') g.drag({200, 0});
        }
        g.settle();
        EXPECT_EQ(g.panel(), c.end) << c.start << " " << c.moves;
        // The rail rides along from where it started, whatever the first panel was.
        EXPECT_FLOAT_EQ(g.x("MagnetCard"), 126 + 252.0f * (1 - c.end)) << c.moves;
        EXPECT_FLOAT_EQ(g.x("StripRail"), 252.0f * (c.start - c.end)) << c.moves;
    }
}

// An arrow with nowhere to go shows it: disabled at its end of the strip and under the wheel.
TEST(ShopStrip, ArrowsShowDisabledWhereTheyCannotMove) {
    Shop g(-3);
    for (int panel = -3; panel <= 3; ++panel) {
        ASSERT_EQ(g.panel(), panel);
        EXPECT_EQ(g.enabled("LeftButton"), panel > -3) << panel;
        EXPECT_EQ(g.enabled("RightButton"), panel < 3) << panel;
        g.tap("RightButton");
    }
    Shop wheel(-3);
    wheel.tap("SpinButton");
    wheel.settle();
    ASSERT_EQ(wheel.panel(), uiManager::kWheelShown);
    EXPECT_FALSE(wheel.enabled("LeftButton"));
    EXPECT_FALSE(wheel.enabled("RightButton"));
}

TEST(ShopStrip, ASwipeMustTravelPastTheThresholdAlongItsAxis) {
    struct Case {
        vec2 by;
        int end; // from 0
    };
    const Case kCases[] = {
        {{100, 0}, 0},   {{101, 0}, -1}, {{-101, 0}, 1}, {{150, 140}, -1},
        {{150, 160}, 0}, {{0, -300}, 0}, {{-80, 0}, 0},
    };
    for (const Case& c : kCases) {
        Shop g(0);
        g.drag(c.by);
        EXPECT_EQ(g.panel(), c.end) << c.by.x << "," << c.by.y;
    }
}

TEST(ShopStrip, ASlowDragMovesOnceWhenTheFingerLifts) {
    Shop g(0);
    g.step(1, {touch(TouchAction::Down, 5, 450, 480)});
    for (int i = 1; i <= 8; ++i) {
        g.step(1, {touch(TouchAction::Move, 5, 450 - 40.0f * i, 480)});
        EXPECT_EQ(g.panel(), 0) << "judged only on the lift";
    }
    g.step(1, {touch(TouchAction::Up, 5, 130, 480)});
    EXPECT_EQ(g.panel(), 1);
}

TEST(ShopStrip, NothingMovesTheStripWhileTheWheelShows) {
    Shop g(-3);
    g.tap("SpinButton");
    g.settle();
    ASSERT_TRUE(g.shop().spinnerShow);
    ASSERT_EQ(g.panel(), uiManager::kWheelShown);
    float before = g.x("SpinCard");
    UiInput::press(*g.app, g.obj("RightButton"));
    UiInput::press(*g.app, g.obj("LeftButton"));
    g.drag({-200, 0});
    g.drag({200, 0});
    g.settle();
    EXPECT_EQ(g.panel(), uiManager::kWheelShown);
    EXPECT_FLOAT_EQ(g.x("SpinCard"), before);
}

TEST(ShopStrip, BackAndTheBackKeyGoHomeAndForgetThePanel) {
    for (bool key : {false, true}) {
        Shop g(-2);
        if (key)
            g.escape();
        else
            g.tap("BackButton");
        g.step(2);
        EXPECT_EQ(g.app->activeSceneName(), scenes::Home) << key;
        EXPECT_EQ(g.panel(), 0) << key;
    }
    Session skins(scenes::Skin);
    skins.step(2);
    skins.escape();
    skins.step(2);
    EXPECT_EQ(skins.app->activeSceneName(), scenes::Home);
}

// ---- power-ups ----

TEST(PowerUps, ABuyNeedsThePriceAndPaysOnce) {
    struct Case {
        const char* button; // pressed twice in one frame when `twice`
        int coins, gems;
        bool twice;
        bool magnet, multiplier; // owned after
        int coinsAfter, gemsAfter;
    };
    const Case kCases[] = {
        {"MagnetCoinButton", 1000, 0, false, true, false, 0, 0},
        {"MagnetCoinButton", 999, 0, false, false, false, 999, 0},
        {"MagnetCoinButton", 2500, 0, true, true, false, 1500, 0},
        {"MagnetGemButton", 0, 25, false, true, false, 0, 0},
        {"MagnetGemButton", 0, 24, false, false, false, 0, 24},
        {"MultiplierCoinButton", 10000, 0, false, false, true, 0, 0},
        {"MultiplierCoinButton", 9999, 60, false, false, false, 9999, 60},
        {"MultiplierGemButton", 0, 100, true, false, true, 0, 50},
    };
    for (const Case& c : kCases) {
        Shop g(1, options(store({{"CoinKey", c.coins}, {"GemKey", c.gems}})));
        bool paysWithCoins = std::string(c.button).find("Coin") != std::string::npos;
        bool canPay = (c.magnet || c.multiplier);
        EXPECT_EQ(g.obj(c.button).image()->color, canPay ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1))
            << c.button << " glows by what the bank can pay";
        if (c.twice)
            g.tapTwice(c.button);
        else
            g.tap(c.button);
        const char* what = c.button;
        EXPECT_EQ(g.s().buyMagnetPU.purchasedMagnet, c.magnet ? 1 : 0) << what;
        EXPECT_EQ(g.s().buyCoinMulPU.purchasedCoinMul, c.multiplier ? 1 : 0) << what;
        EXPECT_EQ(g.s().universalData.coinCollected, c.coinsAfter) << what;
        EXPECT_EQ(g.s().universalData.gemsCollected, c.gemsAfter) << what;
        // Kept at once, with what it cost.
        EXPECT_EQ(g.prefs().getInt("CoinKey", -1), c.coinsAfter) << what;
        EXPECT_EQ(g.prefs().getInt("GemKey", -1), c.gemsAfter) << what;
        std::string card =
            std::string(what).substr(0, std::string(what).find(paysWithCoins ? "Coin" : "Gem"));
        EXPECT_EQ(g.shown(card + "Owned"), canPay) << what;
        EXPECT_EQ(g.shown(card + "CoinButton"), !canPay) << what;
    }
}

TEST(PowerUps, AnOwnershipOtherThanZeroOrOneShowsTheButtonsButSellsNothing) {
    Shop g(1, options(store({{"CoinKey", 5000}, {"GemKey", 100}, {"MagnetPU", 2}})));
    EXPECT_TRUE(g.shown("MagnetCoinButton"));
    g.tap("MagnetCoinButton");
    g.tap("MagnetGemButton");
    EXPECT_EQ(g.s().universalData.coinCollected, 5000);
    EXPECT_EQ(g.s().universalData.gemsCollected, 100);
    EXPECT_EQ(g.s().buyMagnetPU.purchasedMagnet, 2);
}

TEST(PowerUps, ABoughtMagnetStaysBoughtInTheNextSession) {
    Shop g(1, options(store({{"CoinKey", 1000}})));
    g.tap("MagnetCoinButton");
    Shop again(1, options(store({{"MagnetPU", g.prefs().getInt("MagnetPU", 0)}})));
    EXPECT_TRUE(again.shown("MagnetOwned"));
    EXPECT_FALSE(again.shown("MagnetCoinButton"));
}

// ---- the chest and the free spin ----

TEST(TimedRewards, CountdownTexts) {
    const std::pair<float, const char*> kCases[] = {
        {86399.5f, "23h : 59m : 59s"},
        {3605.f, "1h : 00m : 05s"},
        {0.5f, "0h : 00m : 00s"},
        {28799.f, "7h : 59m : 59s"},
        {23 * 3600 + 5 * 60 + 9.f, "23h : 05m : 09s"},
    };
    for (const auto& [seconds, text] : kCases)
        EXPECT_EQ(countdownText(seconds), text) << seconds;
}

TEST(TimedRewards, StoredMomentsAsTheyReadBack) {
    EXPECT_EQ(parseMoment("639000000000000000"), 639'000'000'000'000'000ull);
    EXPECT_EQ(parseMoment("18446744073709551615"), UINT64_MAX);
    for (const char* bad : {"", "12abc", "-5", " 7", "18446744073709551616", "1e9", "0x10"})
        EXPECT_FALSE(parseMoment(bad)) << bad;
}

TEST(TimedRewards, ReadyOrCountingDownByTheStoredMoment) {
    struct Case {
        bool spin;
        std::optional<std::string> stored; // the moment key's text; none: never taken
        bool ready;
        const char* text; // on the reward's own panel, half a second in
    };
    auto ago = [](double seconds) {
        return std::to_string(kNow - static_cast<uint64_t>(seconds * 1e7));
    };
    const Case kCases[] = {
        {false, std::nullopt, true, "Ready!"},
        {true, std::nullopt, true, "Ready!"},
        {false, ago(86400 - 3606), false, "1h : 00m : 05s"},
        {false, ago(86401), true, "Ready!"},
        {true, ago(28800 - 7201), false, "2h : 00m : 00s"},
        {true, ago(28801), true, "Ready!"},
        // A clock turned back, and values no game wrote: ready, never a wild countdown.
        {false, std::to_string(kNow + 3600 * kSecond), true, "Ready!"},
        {true, std::to_string(kNow + kSecond), true, "Ready!"},
        {false, std::string("12abc"), true, "Ready!"},
        {true, std::string("-5"), true, "Ready!"},
    };
    for (const Case& c : kCases) {
        const char* key = c.spin ? "LastSpinUsed" : "LastChestOpen";
        std::vector<std::pair<std::string, std::string>> strings;
        if (c.stored) strings.push_back({key, *c.stored});
        Shop g(c.spin ? -3 : -2, options(store({}, strings)));
        g.step();
        const char* button = c.spin ? "SpinButton" : "ChestButton";
        std::string what = std::string(key) + "=" + c.stored.value_or("none");
        EXPECT_EQ(g.enabled(button), c.ready) << what;
        EXPECT_EQ(g.text(c.spin ? "SpinTimer" : "ChestTimer"), c.text) << what;
        EXPECT_EQ(c.spin ? spinSecondsLeft(*g.app) == 0 : chestSecondsLeft(*g.app) == 0, c.ready)
            << what;
    }
}

TEST(TimedRewards, TheRewardComesBackWhenTheSecondsLeftDropBelowZero) {
    std::string aSecondLeft = std::to_string(kNow - 86400 * kSecond + kSecond);
    Shop g(-2, options(store({}, {{"LastChestOpen", aSecondLeft}})));
    g.step(25); // 0.92 s
    EXPECT_FALSE(g.enabled("ChestButton"));
    EXPECT_EQ(g.text("ChestTimer"), "0h : 00m : 00s");
    g.step(10);
    EXPECT_TRUE(g.enabled("ChestButton"));
    EXPECT_EQ(g.text("ChestTimer"), "Ready!");
}

TEST(TimedRewards, TakingTheChestPaysAndStoresItAllInOneCommit) {
    Shop g(-2, options(store({{"CoinKey", 7}})));
    int commits = g.prefs().commits();
    g.tapTwice("ChestButton");
    EXPECT_EQ(g.s().universalData.coinCollected, 57) << "two presses, one chest";
    EXPECT_EQ(g.prefs().commits(), commits + 1) << "moment, counter and coins together";
    EXPECT_EQ(g.prefs().getInt("CoinKey", 0), 57);
    EXPECT_EQ(g.prefs().getInt("GiftTaken", 0), 2);
    std::optional<uint64_t> moment = parseMoment(g.prefs().getString("LastChestOpen", ""));
    ASSERT_TRUE(moment);
    EXPECT_GE(*moment, kNow);
    EXPECT_LT(*moment, kNow + kSecond);
    EXPECT_FALSE(g.enabled("ChestButton"));
    g.step();
    EXPECT_EQ(g.text("ChestTimer"), "23h : 59m : 59s");
    // Away from its panel the countdown keeps its last text.
    g.tap("RightButton");
    g.step(90);
    EXPECT_EQ(g.text("ChestTimer"), "23h : 59m : 59s");
}

// Offline a taking is refused, and the button shows it: the notice is up and the button is
// disabled, so a tap takes nothing. Online the same tap takes it.
TEST(TimedRewards, OfflineTheNoticeShowsAndTheButtonIsDisabled) {
    struct Case {
        int panel;
        const char *button, *notice, *momentKey;
    } cases[] = {{-2, "ChestButton", "NoInternetCoin", "LastChestOpen"},
                 {-3, "SpinButton", "NoInternetSpin", "LastSpinUsed"}};
    for (const Case& c : cases)
        for (bool offline : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.button << (offline ? " offline" : " online"));
            Shop g(c.panel, options(store({{"CoinKey", 7}}), offline));
            g.step();
            EXPECT_EQ(g.shown(c.notice), offline);
            EXPECT_EQ(g.enabled(c.button), !offline);
            g.tap(c.button);
            g.settle();
            bool taken = c.panel == -2 ? g.s().universalData.coinCollected == 57
                                       : g.panel() == uiManager::kWheelShown;
            EXPECT_EQ(taken, !offline);
            if (offline) {
                EXPECT_EQ(g.s().universalData.coinCollected, 7);
                EXPECT_FALSE(g.prefs().hasKey(c.momentKey));
            }
        }
}

TEST(TimedRewards, TheHomeScreenCountsDownButTakesNothing) {
    std::string anHourAgo = std::to_string(kNow - 3600 * kSecond);
    Session g(scenes::Home, options(store({{"CoinKey", 7}}, {{"LastChestOpen", anHourAgo}})));
    g.step(2);
    EXPECT_EQ(g.app->find("FreeCoinsTimerText")->text()->text, "22h : 59m : 59s");
    EXPECT_EQ(g.app->find("SpinTimerText")->text()->text, "Ready!");
    g.tap("SpinButton");
    g.step(2);
    EXPECT_EQ(g.app->activeSceneName(), scenes::Shop) << "the ready spin leads to its panel";
    EXPECT_EQ(g.s().uiManager.shopNumber, -3);
    EXPECT_FALSE(g.app->services().prefs().hasKey("LastSpinUsed"));
}

// ---- the prize wheel ----

TEST(PrizeWheel, EachDrawFallsInItsPrizesRange) {
    struct Case {
        int r;
        bool video;
        int prize;
    };
    const Case kCases[] = {
        {0, false, 1},  {25, false, 1}, {26, false, 2}, {35, false, 2}, {36, false, 3},
        {60, false, 4}, {61, false, 5}, {65, false, 5}, {66, false, 6}, {95, false, 7},
        {96, false, 8}, {99, false, 8}, {10, true, 1},  {11, true, 2},  {40, true, 3},
        {41, true, 4},  {51, true, 5},  {75, true, 6},  {90, true, 7},  {91, true, 8},
        {-1, false, 0}, {100, true, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(prizeForDraw(c.r, c.video), c.prize) << c.r << (c.video ? " video" : " free");
}

// Through the wheel's own handlers, many draws: each prize comes up as often as its range
// says, within four standard deviations. A range one draw too wide or narrow is a whole
// percent off, several deviations at this many draws.
TEST(PrizeWheel, TheOddsOfBothKindsOfSpin) {
    const double kFree[8] = {.26, .10, .10, .15, .05, .15, .15, .04};
    const double kVideo[8] = {.11, .10, .20, .10, .10, .15, .15, .09};
    constexpr int kDraws = 20000;
    for (bool video : {false, true}) {
        Shop g(-3);
        int counts[9] = {};
        for (int i = 0; i < kDraws; ++i) {
            if (video) {
                g.wheel().SpinAdsPressed();
            } else {
                g.s().spinUnlock.unpaidSpin = kNow;
                g.shop().SpinPressed();
                g.wheel().SpinPressed();
                g.wheel().CollectButtPressed();
                g.shop().CollectSpinRew();
            }
            ++counts[g.wheel().prizeNum];
        }
        EXPECT_EQ(counts[0], 0);
        const double* odds = video ? kVideo : kFree;
        for (int p = 1; p <= 8; ++p) {
            double seen = counts[p] / double(kDraws);
            double sigma = std::sqrt(odds[p - 1] * (1 - odds[p - 1]) / kDraws);
            EXPECT_NEAR(seen, odds[p - 1], 4 * sigma) << "prize " << p << (video ? " video" : "");
        }
    }
}

TEST(PrizeWheel, CollectPaysTheDrawnPrizeWithItsEvent) {
    struct Case {
        int prize, coins, gems;
        const char* currency;
        const char* told; // once the wheel stops
    };
    const Case kCases[] = {
        {1, 5, 0, "spinCoins", "You won 5 coins!"},
        {2, 50, 0, "spinCoins", "You won 50 coins!"},
        {3, 100, 0, "spinCoins", "You won 100 coins!"},
        {4, 10, 0, "spinCoins", "You won 10 coins!"},
        {5, 0, 2, "spinGems", "You won 2 gems!"},
        {6, 200, 0, "spinCoins", "You won 200 coins!"},
        {7, 25, 0, "spinCoins", "You won 25 coins!"},
        {8, 0, 1, "spinGems", "You won 1 gem!"},
    };
    for (const Case& c : kCases) {
        Shop g(-3);
        g.tap("SpinButton");
        g.wheel().prizeNum = c.prize; // as if drawn
        EXPECT_EQ(g.text("WheelTitle"), "Good luck!");
        g.step(125);
        EXPECT_EQ(g.text("WheelTitle"), c.told);
        g.tap("CollectButton");
        EXPECT_EQ(g.s().universalData.coinCollected, c.coins) << c.prize;
        EXPECT_EQ(g.s().universalData.gemsCollected, c.gems) << c.prize;
        const std::string& line = g.analytics().lastLine();
        EXPECT_NE(line.find(c.currency), std::string::npos) << line;
        EXPECT_NE(line.find("\"amount\":" + std::to_string(c.coins + c.gems) + ".0"),
                  std::string::npos)
            << line;
    }
}

TEST(PrizeWheel, AFreeSpinTurnsTheWheelAndPaysOnceAfterTwoSeconds) {
    Shop g(-3, options(store({{"CoinKey", 3}})));
    g.tap("SpinButton");
    EXPECT_TRUE(g.shown("Wheel"));
    EXPECT_FALSE(g.prefs().hasKey("LastSpinUsed")) << "stored with its prize, not before";
    int prize = g.wheel().prizeNum;
    ASSERT_GE(prize, 1);
    g.step(2);
    Animator* anim = g.obj("Wheel").animator();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->stateName(), "Prize" + std::to_string(prize));
    g.step(110); // 1.9 s after the draw
    EXPECT_FALSE(g.enabled("CollectButton"));
    g.step(10);
    EXPECT_TRUE(g.enabled("CollectButton"));
    // The wheel has stopped with the prize under the pointer, an eighth of a turn apart.
    float turn = glm::degrees(glm::eulerAngles(g.obj("Wheel").transform().localRotation()).z);
    EXPECT_NEAR(std::remainder(turn - 45.0f * (prize - 1), 360.0f), 0, 0.5f);

    int commits = g.prefs().commits();
    const WheelPrize& p = kWheelPrizes[prize - 1];
    g.tapTwice("CollectButton");
    EXPECT_EQ(g.s().universalData.coinCollected, 3 + p.coins) << "paid once";
    EXPECT_EQ(g.s().universalData.gemsCollected, p.gems);
    EXPECT_EQ(g.prefs().commits(), commits + 1) << "the spin and its prize together";
    EXPECT_EQ(g.prefs().getInt("CoinKey", 0), 3 + p.coins);
    EXPECT_EQ(g.prefs().getInt("SpinTaken", 0), 2);
    EXPECT_TRUE(parseMoment(g.prefs().getString("LastSpinUsed", "")));
    EXPECT_FALSE(g.shown("Wheel"));
    EXPECT_EQ(g.panel(), -3);
    EXPECT_FALSE(g.enabled("CollectButton"));
    EXPECT_FALSE(g.enabled("SpinButton"));
}

// The collect button waits for the draw on show: the enable an earlier draw left behind
// finds a new draw and enables nothing.
TEST(PrizeWheel, AnEarlierDrawsEnableLeavesANewDrawWaiting) {
    Shop g(-3);
    g.tap("SpinButton");
    g.step(60);
    g.wheel().CollectButtPressed(); // paid early, as only code can
    g.shop().CollectSpinRew();
    g.s().spinUnlock.unpaidSpin = kNow;
    g.shop().SpinPressed();
    g.wheel().SpinPressed();
    g.step(70); // past the first draw's two seconds, short of the second's
    EXPECT_FALSE(g.enabled("CollectButton"));
    g.step(60);
    EXPECT_TRUE(g.enabled("CollectButton"));
}

TEST(PrizeWheel, ARefusedSpinDrawsAndEnablesNothing) {
    Shop g(-3, options(nullptr, true));
    g.tap("SpinButton");
    g.step(200);
    EXPECT_FALSE(g.shop().spinnerShow);
    EXPECT_EQ(g.wheel().prizeNum, 0);
    EXPECT_FALSE(g.enabled("CollectButton"));
    UiInput::press(*g.app, g.obj("CollectButton"));
    EXPECT_EQ(g.s().universalData.coinCollected + g.s().universalData.gemsCollected, 0);
}

TEST(PrizeWheel, AVideoSpinShowsTheWheelOnlyWhenTheVideoPays) {
    struct Case {
        AdMode mode;
        bool skip; // the player closes the video before its end
        bool shown;
    };
    const Case kCases[] = {
        {AdMode::Fill, false, true}, {AdMode::Fail, false, false}, {AdMode::Fill, true, false}};
    for (const Case& c : kCases) {
        Shop g(-3, options(nullptr, false, c.mode));
        g.step(5); // the provider reports a video ready
        g.tap("VideoSpinButton");
        if (c.skip) {
            ASSERT_TRUE(g.stepUntil([&] { return g.ads().cardShown(); }, 10));
            g.ads().closeCard();
        }
        ASSERT_TRUE(g.stepUntil([&] { return !g.ads().cardShown(); }, 2000));
        g.step(2);
        EXPECT_EQ(g.shop().spinnerShow, c.shown) << int(c.mode) << c.skip;
        g.step(170); // 2.9 s
        EXPECT_FALSE(g.enabled("CollectButton"));
        g.step(10);
        EXPECT_EQ(g.enabled("CollectButton"), c.shown) << int(c.mode) << c.skip;
        if (!c.shown) continue;
        const WheelPrize& p = kWheelPrizes[g.wheel().prizeNum - 1];
        g.tap("CollectButton");
        EXPECT_EQ(g.s().universalData.coinCollected, p.coins);
        EXPECT_EQ(g.s().universalData.gemsCollected, p.gems);
    }
}

// Once a wheel is up, the other spin button is off at once: a free spin or a video taken
// while the wheel slides in would be spent for nothing.
TEST(PrizeWheel, WhileAWheelIsUpTheOtherSpinButtonTakesNothing) {
    {
        Shop g(-3);
        g.tap("SpinButton");
        ASSERT_TRUE(g.shop().spinnerShow);
        g.tap("VideoSpinButton");
        g.step(2);
        EXPECT_FALSE(g.enabled("VideoSpinButton"));
        EXPECT_EQ(g.shownAds("rewarded"), 0) << "no video asked for";
        EXPECT_FALSE(g.shop().adSpin);
    }
    {
        Shop g(-3, options(store({{"SpinTaken", 2}})));
        g.tap("VideoSpinButton");
        ASSERT_TRUE(g.stepUntil([&] { return !g.ads().cardShown(); }, 600));
        g.step();
        ASSERT_TRUE(g.shop().spinnerShow);
        UiInput::press(*g.app, g.obj("SpinButton")); // as a finger still on it would
        g.step();
        EXPECT_FALSE(g.enabled("SpinButton"));
        EXPECT_EQ(g.s().spinUnlock.noOfRewards, 2) << "the free spin is not taken";
        EXPECT_FALSE(g.s().spinUnlock.unpaidSpin);
        g.step(200);
        g.tap("CollectButton");
        EXPECT_FALSE(g.prefs().hasKey("LastSpinUsed"));
        g.settle();
        EXPECT_TRUE(g.enabled("SpinButton")) << "ready again once the wheel is gone";
    }
}

// The counter is stored as the taking raised it; the interstitial rule pressed with it sets
// it back to 1 in memory only (the fourth taking).
TEST(TimedRewards, TheStoredCounterIsTheOneTheTakingRaised) {
    for (auto [panel, button, key] :
         {std::tuple{-2, "ChestButton", "GiftTaken"}, std::tuple{-3, "SpinButton", "SpinTaken"}}) {
        SCOPED_TRACE(key);
        Shop g(panel, options(store({{key, 3}})));
        g.tap(button);
        if (panel == -3) {
            g.step(150);
            g.tap("CollectButton");
        }
        EXPECT_EQ(g.prefs().getInt(key, 0), 4);
        int counter = panel == -2 ? g.s().chestCoin.noOfRewards : g.s().spinUnlock.noOfRewards;
        EXPECT_EQ(counter, 1);
    }
}

TEST(PrizeWheel, APrizeOnShowIsPaidWhenThePlayerLeaves) {
    Shop g(-3);
    g.tap("SpinButton");
    const WheelPrize& p = kWheelPrizes[g.wheel().prizeNum - 1];
    g.tap("BackButton");
    g.step(2);
    EXPECT_EQ(g.app->activeSceneName(), scenes::Home);
    EXPECT_EQ(g.s().universalData.coinCollected, p.coins);
    EXPECT_EQ(g.s().universalData.gemsCollected, p.gems);
    EXPECT_TRUE(g.prefs().hasKey("LastSpinUsed")) << "the spin is spent with its prize";
}

// ---- video offers ----

// A paid video says what it paid, for a few seconds; a failed one says nothing.
TEST(VideoOffers, AnOfferPaysWhenItsVideoPaysAndAFailedOneWaitsForTheNext) {
    struct Step {
        const char* offer;
        AdMode mode;
        int coins, gems;    // banked after
        const char* notice; // on screen after ("" for none)
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case kCases[] = {
        {"coins", {{"CoinOfferButton", AdMode::Fill, 200, 0, "+200 coins"}}},
        {"gems", {{"GemOfferButton", AdMode::Fill, 0, 2, "+2 gems"}}},
        {"failed", {{"CoinOfferButton", AdMode::Fail, 0, 0, ""}}},
        // A failed coin offer stays asked for: the next paid video grants the coins first,
        // and the gems asked for meanwhile come with the one after.
        {"failed then paid",
         {{"CoinOfferButton", AdMode::Fail, 0, 0, ""},
          {"GemOfferButton", AdMode::Fill, 200, 0, "+200 coins"},
          {"GemOfferButton", AdMode::Fill, 200, 2, "+2 gems"}}},
    };
    for (const Case& c : kCases) {
        Shop g(-1);
        auto notice = [&] { return g.shown("PaidNoticePlate") ? g.text("PaidNoticeText") : ""; };
        for (const Step& st : c.steps) {
            auto ads = std::make_unique<LocalAdProvider>(st.mode);
            ads->autoClose = true;
            g.app->services().setAds(std::move(ads));
            g.app->services().ads().init(settings(*g.app).adAppKey);
            g.step(5);
            g.tap(st.offer);
            ASSERT_TRUE(g.stepUntil([&] { return !g.ads().cardShown(); }, 2000));
            g.step(3);
            EXPECT_EQ(g.s().universalData.coinCollected, st.coins) << c.name << " " << st.offer;
            EXPECT_EQ(g.s().universalData.gemsCollected, st.gems) << c.name << " " << st.offer;
            EXPECT_EQ(g.text("TotalCoins"), std::to_string(st.coins)) << c.name;
            EXPECT_EQ(notice(), st.notice) << c.name << " " << st.offer;
        }
        g.step(3 * 60);
        EXPECT_EQ(notice(), "") << c.name << ": the notice goes after a while";
    }
}

TEST(VideoOffers, ASkippedVideoPaysNothingAndTheShopStartsFreshNextTime) {
    Shop g(-1);
    g.step(5);
    g.tap("CoinOfferButton");
    ASSERT_TRUE(g.stepUntil([&] { return g.ads().cardShown(); }, 10));
    g.ads().closeCard();
    g.step(3);
    EXPECT_EQ(g.s().universalData.coinCollected, 0);
    EXPECT_TRUE(g.s().addCoinAd.coinAddPress) << "still asked for";
    g.tap("BackButton");
    g.step(2);
    g.tap("FreeVideoButton");
    g.step(3);
    ASSERT_EQ(g.app->activeSceneName(), scenes::Shop);
    EXPECT_FALSE(g.s().addCoinAd.coinAddPress) << "a new visit asks for nothing";
}

// A finger that goes down on an offer and travels as a swipe moves the strip (or nothing, if
// it swiped too little for the strip) and never asks for a video, even when it lifts back
// inside the offer's button.
TEST(VideoOffers, ASwipeThatStartsOnAnOfferPressesNothing) {
    struct Case {
        vec2 by;
        int panel; // from -1
    } kCases[] = {{{-150, 0}, 0}, {{150, 0}, -2}, {{0, 30}, -1}, {{60, 0}, -1}};
    for (const Case& c : kCases) {
        Shop g(-1);
        g.settle();
        vec2 lo, hi;
        ASSERT_TRUE(uiScreenRect(g.obj("CoinOfferButton"), g.app->input().screenSize(), lo, hi));
        vec2 from = (lo + hi) * 0.5f;
        ASSERT_TRUE(lo.x < from.x - 150 && from.x + 150 < hi.x && from.y + 30 < hi.y)
            << "each swipe lifts inside the button";
        g.drag(c.by, from);
        g.step(400); // past a video's end, had one been asked for
        EXPECT_EQ(g.panel(), c.panel) << c.by.x << "," << c.by.y;
        EXPECT_EQ(g.shownAds("rewarded"), 0) << c.by.x << "," << c.by.y;
        EXPECT_EQ(g.s().universalData.coinCollected, 0) << c.by.x << "," << c.by.y;
    }
}

} // namespace
} // namespace hd::test
