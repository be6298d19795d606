// A player's first session, end to end through taps, checked against the game's table of
// analytics calls: every line of events.jsonl is one of the table's rows, in the order the
// session reaches them, and nothing else is sent.
#include "game_session.h"
#include "launcher/autoplay.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace hd::test {
namespace {

// One analytics call as the file holds it: kind, then its fields in the table's order
// (status or flow, currency or progression, amount or score, item type, item id).
using Row = std::vector<std::string>;

// The fixed columns of the table's rows, by row number; amounts are filled in by the session.
Row tableRow(int n, double amount) {
    std::string a = std::to_string(static_cast<long long>(std::llround(amount)));
    switch (n) {
    case 1:
        return {"userId", "user1234567879"};
    case 2:
        return {"initialize"};
    case 3:
        return {"progression", "start", "World1", "0"};
    case 4:
        return {"progression", "complete", "World1", a};
    case 5:
        return {"resource", "source", "Coins", a, "NormalCoin", "collCoins"};
    case 6:
        return {"resource", "source", "Gems", a, "NormalGem", "collGems"};
    case 7:
        return {"resource", "source", "CoinsTwoX", a, "NormalCoin", "collCoinsTwoX"};
    case 8:
        return {"resource", "source", "Gems", a, "NormalGem", "collGems"};
    case 9:
        return {"resource", "sink", "Coins", a, "NormalCoin", "collCoins"};
    case 10:
        return {"resource", "sink", "Gems", a, "NormalGem", "collGems"};
    case 11:
        return {"resource", "source", "spinCoins", a, "NormalCoin", "collCoinsSpin"};
    case 12:
        return {"resource", "source", "spinGems", a, "NormalGem", "collGemsSpin"};
    case 13:
        return {"resource", "source", "rewCoins", a, "NormalCoin", "collCoinsRew"};
    case 14:
        return {"resource", "source", "rewGems", a, "NormalGem", "collGemsRew"};
    }
    return {"no such row"};
}

Row rowOf(const nlohmann::json& j) {
    auto text = [&](const char* k) {
        const auto& v = j.at(k);
        if (v.is_string()) return v.get<std::string>();
        return std::to_string(static_cast<long long>(std::llround(v.get<double>())));
    };
    std::string kind = text("kind");
    if (kind == "userId") return {kind, text("id")};
    if (kind == "initialize") return {kind};
    if (kind == "progression") return {kind, text("status"), text("name"), text("score")};
    return {kind, text("flow"), text("currency"), text("amount"), text("itemType"), text("itemId")};
}

std::string shown(const Row& r) {
    std::string s;
    for (const std::string& f : r)
        s += (s.empty() ? "" : " | ") + f;
    return s;
}

struct FirstSession : ::testing::Test {
    test::TempAssets dir;
    std::unique_ptr<Session> g;
    std::vector<std::pair<int, Row>> expected; // table row number, and the row

    void SetUp() override {
        SessionOptions o;
        o.firstLaunch = true;
        o.dataDir = dir.root;
        g = std::make_unique<Session>("loading", std::move(o));
    }
    void expect(int row, double amount = 0) { expected.emplace_back(row, tableRow(row, amount)); }
    int coins() { return g->s().universalData.coinCollected; }
    int gems() { return g->s().universalData.gemsCollected; }
    void waitForVideo() {
        ASSERT_TRUE(g->stepUntil([&] { return g->ads().cardShown(); }, 60));
        ASSERT_TRUE(g->stepUntil([&] { return !g->ads().cardShown(); }, 2000));
        g->step(3);
    }
    // The autoplayer holds the zones until the run has picked up coins past the first hints.
    void playUntilCoins() {
        Autoplay autoplay;
        for (int f = 0; f < 60 * 120; ++f) {
            if (g->s().coinCollision.goldCoinCounting > 0 && g->s().player.blocksCrossed >= 3)
                return;
            std::vector<InputEvent> ev;
            if (g->state() == "playing") autoplay.addTouches(*g->app, ev);
            g->step(1, ev);
        }
        FAIL() << "no coins after two minutes of play";
    }
    void toResults() {
        g->dieAndWaitForResults();
        ASSERT_TRUE(g->stepUntil([&] { return g->canTap("CollectButton"); }, 600));
    }
};

TEST_F(FirstSession, SendsTheTableOfCallsAndNothingElse) {
    // The app starts: the hub, then the home screen.
    expect(1);
    expect(2);
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "home"; }, 600));
    g->step(2);
    expect(2);
    ASSERT_TRUE(g->shown("ConsentPanel"));
    g->tap("ConsentToggle");
    g->tap("OkButtGDPRAccept");

    // A first run with its hints, collected once.
    g->tap("SwitchSceneToX");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "playing"; }, 60));
    expect(3);
    g->step();
    EXPECT_EQ(g->app->context<RunFlow>().tutorialRow, 0) << "a first run shows its hints";
    playUntilCoins();
    toResults();
    int bankedCoins = coins(), bankedGems = gems();
    g->tap("CollectButton");
    g->step(2);
    expect(4, g->s().scoreManager.scoreObtained);
    expect(5, coins() - bankedCoins);
    expect(6, gems() - bankedGems);
    ASSERT_GT(coins(), bankedCoins);
    g->stepUntil([&] { return !g->ads().cardShown(); });

    // Again, collected twice over through a video.
    g->tap("RestartGame");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "playing"; }, 60));
    expect(3);
    playUntilCoins();
    toResults();
    bankedCoins = coins();
    bankedGems = gems();
    int runCoins = g->s().scoreManager.totalCoinCollected;
    g->tap("Collect2XButton");
    expect(4, g->s().scoreManager.scoreObtained);
    waitForVideo();
    expect(7, 2 * runCoins);
    expect(8, gems() - bankedGems);
    EXPECT_EQ(coins() - bankedCoins, 2 * runCoins);
    g->tap("ExitGameToMenu");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "home"; }, 60));
    g->step(2);
    expect(2);

    // The free spin from home.
    g->tap("SwitchToSpin");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "shop"; }, 60));
    g->step(30);
    int before = coins(), beforeGems = gems();
    g->tap("SpinButton");
    ASSERT_TRUE(g->stepUntil(
        [&] {
            GameObject* c = g->app->find("CollectButton");
            return c && c->button() && c->button()->interactable;
        },
        600));
    g->tap("CollectButton");
    g->step(2);
    if (coins() > before)
        expect(11, coins() - before);
    else
        expect(12, gems() - beforeGems);
    ASSERT_TRUE(coins() > before || gems() > beforeGems) << "the prize was paid";
    g->tap("BackButton");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "home"; }, 60));
    g->step(2);
    expect(2);

    // Video offers until a skin can be bought either way.
    g->tap("SwitchToFreeAd");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "shop"; }, 60));
    g->step(30);
    while (coins() < 500) {
        g->tap("CoinOfferButton");
        waitForVideo();
        expect(13, 200);
    }
    while (gems() < 10) {
        g->tap("GemOfferButton");
        waitForVideo();
        expect(14, 2);
    }
    g->tap("BackButton");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "home"; }, 60));
    g->step(2);
    expect(2);
    g->tap("SwitchToSkin");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "skin"; }, 60));
    g->step(5);
    g->tap("CoinButton1");
    expect(9, 500);
    g->tap("GemButton2");
    expect(10, 10);
    EXPECT_EQ(g->s().universalData.buy[1], 1);
    EXPECT_EQ(g->s().universalData.buy[2], 1);
    g->tap("BackButton");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "home"; }, 60));
    g->step(2);
    expect(2);

    // And out through the exit panel.
    g->escape();
    g->tap("PressedYes");
    EXPECT_TRUE(g->app->services().device().quitRequested());

    std::ifstream in(dir.root + "/events.jsonl");
    std::vector<Row> actual;
    std::string line;
    while (std::getline(in, line))
        actual.push_back(rowOf(nlohmann::json::parse(line)));
    for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        std::string want = i < expected.size() ? "row " + std::to_string(expected[i].first) + ": " +
                                                     shown(expected[i].second)
                                               : "(nothing)";
        std::string got = i < actual.size() ? shown(actual[i]) : "(nothing)";
        EXPECT_TRUE(i < expected.size() && i < actual.size() && actual[i] == expected[i].second)
            << "call " << i + 1 << ": expected " << want << ", got " << got;
    }
}

} // namespace
} // namespace hd::test
