#pragma once
// A look at one's own play: the analytics events the local provider wrote (events.jsonl),
// summed up. The file is the player's and may have been cut short or edited: a line that is
// not an event is counted as unreadable and skipped.
#include <cstdint>
#include <istream>
#include <map>
#include <string>

namespace hd {

struct EventsSummary {
    int64_t events = 0, unreadable = 0;
    std::string first, last; // the times of the first and last event read
    int64_t runsStarted = 0, runsCompleted = 0;
    int64_t bestScore = 0; // the best score of a completed run
    // Amounts by "currency/item id", for coins and for gems, earned (source) and spent (sink).
    std::map<std::string, double> coinsEarned, coinsSpent, gemsEarned, gemsSpent;
};

EventsSummary summariseEvents(std::istream& lines);
// The summary as a few lines of text for a terminal.
std::string formatSummary(const EventsSummary& s, const std::string& file);

} // namespace hd
