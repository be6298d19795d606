// The skin shop through taps by name: what a fresh install shows, what the bank can afford,
// purchases with coins and gems (also two in one frame), wearing, what survives a restart, a
// scene whose arrays are short, and the worn skin on the next run's ball.
#include "game_session.h"
#include "providers/prefs.h"
#include "services/saved_data.h"
#include "shop/skin_ui_manager.h"
#include "world/ui_controls.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace hd::test {
namespace {

constexpr int kSkins = 9;

std::string nth(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// A store in a folder of its own, as the game keeps one on disk.
struct DataDir {
    TempAssets folder;
    const std::string& path = folder.root;
    std::unique_ptr<PreferenceStore> open() const { return PreferenceStore::open(path); }
    SessionOptions options() const {
        SessionOptions o;
        o.prefs = open();
        return o;
    }
};

class SkinShop : public testing::Test {
protected:
    // The shop opened on a new store holding `keys`, with the bank in memory, first frame run.
    void open(std::vector<std::pair<const char*, int>> keys = {}, int coins = 0, int gems = 0) {
        g.reset();
        dir = std::make_unique<DataDir>();
        SessionOptions o = dir->options();
        for (auto& [key, value] : keys)
            o.prefs->setInt(key, value);
        o.coins = coins;
        o.gems = gems;
        g = std::make_unique<Session>("Skin", std::move(o));
        g->step(2);
    }
    skinUIManager& shop() { return *g->app->findBehaviours<skinUIManager>().at(0); }
    // Shown or hidden.
    GameObject* object(const std::string& name) {
        GameObject* canvas = g->app->find("Canvas");
        GameObject* o = canvas ? descendantNamed(*canvas, name) : nullptr;
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    int picture(const std::string& name) { return g->app->pictures().find(name).id; }
    int slotPicture(int n) {
        GameObject* o = object(nth("Skin", n));
        return o && o->image() ? o->image()->picture.id : -1;
    }
    std::string text(const std::string& name) {
        GameObject* o = object(name);
        return o && o->text() ? o->text()->text : "(none)";
    }
    bool interactable(const std::string& name) {
        GameObject* o = object(name);
        return o && o->button() && o->button()->interactable;
    }
    // The skins whose wear button is tinted yellow.
    std::vector<int> yellowWearButtons() {
        std::vector<int> worn;
        for (int n = 0; n < kSkins; ++n)
            if (GameObject* o = object(nth("Wear", n)))
                if (o->image()->color == Color::yellow()) worn.push_back(n);
        return worn;
    }
    std::vector<int> owned() {
        std::vector<int> v;
        for (int n = 0; n < kSkins; ++n)
            if (g->s().universalData.buy[n] == 1) v.push_back(n);
        return v;
    }
    // Fingers down on each control in one frame and up together in the next: every press
    // lands in the same frame, before the buttons can grey out.
    void tapTogether(const std::vector<std::string>& names) {
        std::vector<InputEvent> down, up;
        int finger = 10;
        for (const std::string& name : names) {
            vec2 lo, hi;
            GameObject* o = object(name);
            ASSERT_TRUE(o && uiScreenRect(*o, g->app->input().screenSize(), lo, hi));
            vec2 at = (lo + hi) * 0.5f;
            down.push_back(touch(TouchAction::Down, finger, at.x, at.y));
            up.push_back(touch(TouchAction::Up, finger++, at.x, at.y));
        }
        g->step(1, down);
        g->step(1, up);
    }

    std::unique_ptr<DataDir> dir = std::make_unique<DataDir>();
    std::unique_ptr<Session> g;
};

// Every ball shows, so the player sees what a purchase buys; a padlock marks the locked ones.
TEST_F(SkinShop, AFreshInstallOwnsAndWearsTheFirstBallOnly) {
    open();
    for (int n = 0; n < kSkins; ++n) {
        SCOPED_TRACE(n);
        bool first = n == 0;
        EXPECT_EQ(slotPicture(n), picture(nth("ball_", n)));
        EXPECT_EQ(g->shown(nth("Lock", n)), !first);
        EXPECT_EQ(g->canTap(nth("CoinButton", n)), !first);
        EXPECT_EQ(g->canTap(nth("GemButton", n)), !first);
        EXPECT_EQ(g->canTap(nth("Wear", n)), first);
    }
    EXPECT_EQ(yellowWearButtons(), std::vector<int>{0});
    EXPECT_EQ(text("WearLabel0"), "Worn");
    EXPECT_EQ(text("TotalCoins"), "0");
    EXPECT_EQ(owned(), std::vector<int>{0});
}

// The buttons follow the bank every frame, all of them at once; a greyed one buys nothing.
TEST_F(SkinShop, BuyButtonsAreLiveExactlyWhileTheBankCanPay) {
    struct Case {
        int coins, gems;
        bool coinsLive, gemsLive;
    } cases[] = {{499, 9, false, false}, {500, 9, true, false}, {499, 10, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, " << c.gems << " gems");
        open({}, c.coins, c.gems);
        for (int n = 1; n < kSkins; ++n) {
            EXPECT_EQ(interactable(nth("CoinButton", n)), c.coinsLive) << n;
            EXPECT_EQ(interactable(nth("GemButton", n)), c.gemsLive) << n;
        }
        g->tap("CoinButton4");
        g->tap("GemButton6");
        EXPECT_EQ(g->s().universalData.buy[4], c.coinsLive ? 1 : 0);
        EXPECT_EQ(g->s().universalData.buy[6], c.gemsLive ? 1 : 0);
        EXPECT_EQ(text("TotalCoins"), std::to_string(c.coinsLive ? c.coins - 500 : c.coins));
        EXPECT_EQ(text("TotalGems"), std::to_string(c.gemsLive ? c.gems - 10 : c.gems));
    }
}

// A purchase pays, owns, wears and says so at once, and its keys land on disk in one commit.
TEST_F(SkinShop, APurchaseOwnsAndWearsTheSkinAndStoresItInOneCommit) {
    struct Case {
        const char* button;
        int skin;
        const char* notice;
        const char* bankKey;
        const char* event; // what the analytics line says of the payment
    } cases[] = {
        {"CoinButton3", 3, "Target Purchased!", "CoinKey",
         R"("flow":"sink","currency":"Coins","amount":500.0,"itemType":"NormalCoin","itemId":"collCoins")"},
        {"GemButton5", 5, "Swirl Purchased!", "GemKey",
         R"("flow":"sink","currency":"Gems","amount":10.0,"itemType":"NormalGem","itemId":"collGems")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        open({{"CoinKey", 900}, {"GemKey", 14}}, 900, 14);
        int commits = g->app->services().prefs().commits();
        g->tap(c.button);
        EXPECT_EQ(g->app->services().prefs().commits(), commits + 1) << "one transaction";
        EXPECT_EQ(text("PurchasedSkin"), c.notice);
        EXPECT_EQ(owned(), (std::vector<int>{0, c.skin}));
        EXPECT_EQ(g->s().universalData.skinPlayerNo, c.skin);
        EXPECT_EQ(yellowWearButtons(), std::vector<int>{c.skin});
        EXPECT_EQ(text(nth("WearLabel", c.skin)), "Worn");
        EXPECT_EQ(text("WearLabel0"), "Wear");
        EXPECT_EQ(slotPicture(c.skin), picture(nth("ball_", c.skin)));
        EXPECT_FALSE(g->shown(nth("Lock", c.skin)));
        EXPECT_FALSE(g->canTap(nth("CoinButton", c.skin)));
        EXPECT_FALSE(g->canTap(nth("GemButton", c.skin)));
        EXPECT_NE(g->analytics().lastLine().find(c.event), std::string::npos)
            << g->analytics().lastLine();
        // What another reader of the file sees, without the game closing its store.
        auto disk = dir->open();
        EXPECT_EQ(disk->getInt(nth("Buy", c.skin), 0), 1);
        EXPECT_EQ(disk->getInt("SkinNumber", 0), c.skin);
        int paid = std::string(c.bankKey) == "CoinKey" ? 400 : 4;
        EXPECT_EQ(disk->getInt(c.bankKey, -1), paid);
    }
}

// Presses that land in one frame meet buttons still live from the last frame: the purchase
// itself must refuse a skin already owned and a bank that cannot pay.
TEST_F(SkinShop, PressesInOneFrameNeverPayTwiceNorOverdraw) {
    struct Case {
        std::vector<std::string> buttons;
        bool sameControlTwice; // through the handler, as a second finger on a hidden button
        int coins, gems;
        int coinsAfter, gemsAfter;
        size_t ownedAfter;
    } cases[] = {
        {{"CoinButton1", "CoinButton2"}, false, 500, 0, 0, 0, 2},
        {{"GemButton1", "GemButton2"}, false, 0, 10, 0, 0, 2},
        {{"CoinButton1", "CoinButton2", "GemButton2"}, false, 500, 10, 0, 0, 3},
        {{"CoinButton7"}, true, 1000, 0, 500, 0, 2},
        {{"GemButton7"}, true, 0, 20, 0, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons[0] + (c.sameControlTwice ? " twice" : " and others"));
        open({}, c.coins, c.gems);
        if (c.sameControlTwice) {
            GameObject* button = object(c.buttons[0]);
            ASSERT_NE(button, nullptr);
            UiInput::press(*g->app, *button);
            UiInput::press(*g->app, *button);
        } else {
            tapTogether(c.buttons);
        }
        EXPECT_EQ(g->s().universalData.coinCollected, c.coinsAfter);
        EXPECT_EQ(g->s().universalData.gemsCollected, c.gemsAfter);
        EXPECT_EQ(owned().size(), c.ownedAfter);
        EXPECT_EQ(yellowWearButtons().size(), 1u);
    }
}

TEST_F(SkinShop, WearingTintsOneButtonYellowAndStoresItAtOnce) {
    std::vector<std::pair<const char*, int>> allOwned;
    for (int n = 1; n < kSkins; ++n)
        allOwned.push_back({skinKey(n)->key, 1});
    allOwned.push_back({"SkinNumber", 4});
    open(allOwned);
    EXPECT_EQ(yellowWearButtons(), std::vector<int>{4});
    for (int n : {2, 2, 8, 0}) {
        SCOPED_TRACE(n);
        g->tap(nth("UseSkin", n));
        EXPECT_EQ(yellowWearButtons(), std::vector<int>{n});
        for (int m = 0; m < kSkins; ++m)
            EXPECT_EQ(text(nth("WearLabel", m)), m == n ? "Worn" : "Wear") << m;
        EXPECT_EQ(g->app->services().prefs().getInt("SkinNumber", -1), n);
    }
}

// The sound switch mutes the clicks here too, though this screen hides no sounds itself.
TEST_F(SkinShop, ButtonsClickOnlyWhileTheSoundIsOn) {
    for (int audioOff : {0, 1}) {
        open({{"AudioStat", audioOff}});
        g->tap("Wear0");
        AudioSource* click = g->app->find("Click")->audio();
        ASSERT_NE(click, nullptr);
        EXPECT_EQ(click->isPlaying(), audioOff == 0) << audioOff;
    }
}

// A worn number from a damaged save tints nothing; the buttons still work.
// No skin of the game's own is out of range: such a value was edited in, and the ball and
// the shop both take it as the skin every player owns.
TEST_F(SkinShop, AStoredSkinOutOfRangeIsReadAsSkinZero) {
    for (int stored : {9, -1}) {
        open({{"SkinNumber", stored}});
        EXPECT_EQ(g->s().universalData.skinPlayerNo, 0) << stored;
        EXPECT_EQ(yellowWearButtons(), std::vector<int>{0}) << stored;
    }
}

TEST_F(SkinShop, OwnedAndWornSkinsSurviveARestartAndAreKnownBeforeTheShopOpens) {
    open({}, 500, 10);
    g->tap("CoinButton2");
    g->tap("GemButton6");
    g->tap("UseSkin2");
    g.reset();

    Session home("Home", dir->options());
    const auto& u = home.s().universalData;
    EXPECT_EQ(u.buy, (std::array<int, 9>{1, 0, 1, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(u.skinPlayerNo, 2);
    EXPECT_EQ(u.coinCollected, 0);
    EXPECT_EQ(u.gemsCollected, 0) << "the gems spent were stored with the skin";
    home.step(2);
    home.tap("SwitchToSkin");
    home.step(2);
    for (int n = 0; n < kSkins; ++n) {
        bool have = n == 0 || n == 2 || n == 6;
        EXPECT_EQ(home.shown(nth("Lock", n)), !have) << n;
        EXPECT_EQ(home.canTap(nth("Wear", n)), have) << n;
    }
    EXPECT_EQ(home.app->find("Wear2")->image()->color, Color::yellow());
}

// A scene may give shorter arrays than the nine skins: the shop uses what is there and
// touches nothing past it.
TEST_F(SkinShop, ShortSceneArraysBoundEveryLoop) {
    SessionOptions o = dir->options();
    o.prefs->setInt("Buy2", 1);
    o.prefs->setInt("Buy6", 1);
    o.prefs->setInt("SkinNumber", 6);
    o.coins = 1000;
    g = std::make_unique<Session>("Skin", std::move(o));
    skinUIManager& s = shop(); // before its first frame
    s.skin.resize(3);
    s.ball.resize(1);
    s.coinObj.resize(2);
    s.gemObj.clear();
    s.useButtObj.resize(4);
    s.useButtLabel.clear();
    s.skinName.resize(1);
    s.lockBadge.resize(1);
    g->step(2);
    EXPECT_EQ(slotPicture(0), picture("ball_0"));
    EXPECT_EQ(slotPicture(1), picture("skin_locked"));
    EXPECT_EQ(slotPicture(2), picture("skin_locked")) << "owned, but no picture was given";
    EXPECT_TRUE(g->canTap("Wear2"));
    EXPECT_FALSE(g->canTap("Wear6")) << "past the slots: left as the scene has it";
    EXPECT_TRUE(yellowWearButtons().empty()) << "the worn one has no wear button in the array";
    EXPECT_EQ(owned(), (std::vector<int>{0, 2, 6})) << "the saved data still knows skin 6";
    g->tap("CoinButton1");
    EXPECT_EQ(owned(), (std::vector<int>{0, 1, 2, 6}));
    EXPECT_EQ(text("PurchasedSkin"), "Skin1 Purchased!") << "a skin the scene names not";
    g->tap("CoinButton5"); // no purchase is attached past the array
    EXPECT_EQ(owned(), (std::vector<int>{0, 1, 2, 6}));
    EXPECT_EQ(g->s().universalData.coinCollected, 500);
    g->tap("UseSkin2");
    EXPECT_EQ(yellowWearButtons(), std::vector<int>{2});
    s.UseSkin(8);
    EXPECT_TRUE(yellowWearButtons().empty());
    EXPECT_EQ(g->s().universalData.skinPlayerNo, 8);
}

TEST_F(SkinShop, TheNextRunsBallWearsTheSkinBought) {
    open({}, 500);
    g->tap("CoinButton7");
    g->tap("BackButton");
    g->step(2);
    ASSERT_EQ(g->app->activeSceneName(), "Home");
    g->tap("SwitchSceneToX");
    ASSERT_TRUE(g->stepUntil([&] { return g->app->findWithTag(tags::Player) != nullptr; }, 200));
    g->step(2);
    EXPECT_EQ(g->app->findWithTag(tags::Player)->sprite()->picture.id, picture("ball_7"));
}

TEST_F(SkinShop, TheReportNamesTheOwnedAndWornSkins) {
    dir->open()->setInt("CoinKey", 500);
    std::string input = dir->path + "/taps.txt", report = dir->path + "/report.json";
    std::ofstream(input) << "5 tap CoinButton3\n";
    std::string cmd = HUEDROP_BINARY " --headless --frames 10 --scene Skin --data-dir " +
                      dir->path + " --input " + input + " --report " + report;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(json.find(R"("skins": {"owned": [0, 3], "worn": 3})"), std::string::npos) << json;
}

} // namespace
} // namespace hd::test
