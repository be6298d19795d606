// The events summary reads a file the player owns: it sums what it understands and counts,
// never trusts, the rest.
#include "services/events_summary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace hd {
namespace {

// Feeds the text to the summary through an in-memory stream, so these tests need no file on disk.
EventsSummary of(const std::string& text) {
    std::istringstream in(text);
    return summariseEvents(in);
}

// Six well-formed lines, one event each. The last one ends in a newline too, so another line or a
// second copy can be appended without running into it.
const char* const kRun =
    R"({"time": "2026-12-24T07:00:00.000", "kind": "userId", "id": "u"})"
    "\n"
    R"({"time": "2026-12-24T07:00:01.000", "kind": "progression", "status": "start", "name": "World1", "score": 0})"
    "\n"
    R"({"time": "2026-12-24T07:01:00.000", "kind": "progression", "status": "complete", "name": "World1", "score": 42})"
    "\n"
    R"({"time": "2026-12-24T07:01:01.000", "kind": "resource", "flow": "source", "currency": "Coins", "amount": 12.0, "itemType": "NormalCoin", "itemId": "collCoins"})"
    "\n"
    R"({"time": "2026-12-24T07:01:02.000", "kind": "resource", "flow": "source", "currency": "Gems", "amount": 1.0, "itemType": "NormalGem", "itemId": "collGems"})"
    "\n"
    R"({"time": "2026-12-24T07:02:00.000", "kind": "resource", "flow": "sink", "currency": "Coins", "amount": 500, "itemType": "NormalCoin", "itemId": "collCoins"})"
    "\n";

TEST(EventsSummary, SumsRunsAndAmountsBySourceAndSink) {
    EventsSummary s = of(kRun);
    // The userId line adds to no total but still counts as an event, which makes six rather than
    // five.
    EXPECT_EQ(s.events, 6);
    EXPECT_EQ(s.unreadable, 0);
    EXPECT_EQ(s.runsStarted, 1);
    EXPECT_EQ(s.runsCompleted, 1);
    EXPECT_EQ(s.bestScore, 42);
    // Keys join currency and itemId with a slash. Whole maps are compared, so a stray extra key
    // fails as surely as a wrong amount.
    EXPECT_EQ(s.coinsEarned, (std::map<std::string, double>{{"Coins/collCoins", 12}}));
    EXPECT_EQ(s.coinsSpent, (std::map<std::string, double>{{"Coins/collCoins", 500}}));
    EXPECT_EQ(s.gemsEarned, (std::map<std::string, double>{{"Gems/collGems", 1}}));
    EXPECT_EQ(s.first, "2026-12-24T07:00:00.000");
    EXPECT_EQ(s.last, "2026-12-24T07:02:00.000");
    std::string text = formatSummary(s, "events.jsonl");
    // The newline belongs to the match: below, "500.0" would not pass for "500".
    EXPECT_NE(text.find("runs: 1 started, 1 completed, best completed 42 m\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("coins spent: 500\n"), std::string::npos) << text;
}

TEST(EventsSummary, LinesThatAreNotEventsAreCountedAndSkipped) {
    // Each entry fails in its own way: cut off mid-string, not JSON, not an object, a score that
    // is text, an unknown flow, itemType or kind, an amount too big for a double, no time, or
    // sheer length.
    const std::string bad[] = {
        R"({"time": "t", "kind": "resource", "flow": "source", "currency": "Coins", "amount": 1.0, "itemType": "Norm)",
        "not json at all",
        "[1, 2, 3]",
        R"({"time": "t", "kind": "progression", "status": "complete", "score": "lots"})",
        R"({"time": "t", "kind": "resource", "flow": "sideways", "currency": "Coins", "amount": 1, "itemType": "NormalCoin", "itemId": "x"})",
        R"({"time": "t", "kind": "resource", "flow": "source", "currency": "Coins", "amount": 1, "itemType": "Gold", "itemId": "x"})",
        R"({"time": "t", "kind": "resource", "flow": "source", "currency": "Coins", "amount": 1e999, "itemType": "NormalCoin", "itemId": "x"})",
        R"({"kind": "initialize"})",
        R"({"time": "t", "kind": "mystery"})",
        std::string(5000, 'x'),
    };
    for (const std::string& line : bad) {
        // Cut to 60 characters so that the 5000-character line doesn't flood a failure message.
        SCOPED_TRACE(line.substr(0, 60));
        // Good events stand on both sides, so a reader that gave up at the bad line would miss the
        // second six and report 6 instead of 12.
        EventsSummary s = of(std::string(kRun) + line + "\n" + kRun);
        EXPECT_EQ(s.unreadable, 1);
        EXPECT_EQ(s.events, 12);
        EXPECT_EQ(s.coinsEarned.at("Coins/collCoins"), 24) << "nothing of the bad line counted";
    }
}

} // namespace
} // namespace hd
