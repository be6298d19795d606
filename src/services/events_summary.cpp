/*
 * Reads events as text, one JSON object per line, and prints their totals. summariseEvents parses
 * each line and hands it to take, which checks it and adds it to the one EventsSummary built up
 * along the way. A line that fails parsing or checking adds just one to the unreadable count.
 * formatSummary then turns the finished summary into text, with section writing one block per map.
 */
#include "services/events_summary.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace hd {

namespace {

using nlohmann::json;

// Lines longer than this are no event of ours.
constexpr size_t kMaxLine = 4096;

bool textField(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// One event into the summary; false when the line is not an event of a kind we know.
bool take(const json& j, EventsSummary& s) {
    // Each branch finishes its checks before it changes s, so a refused line leaves no
    // half-counted event behind.
    std::string kind, time;
    if (!j.is_object() || !textField(j, "kind", kind) || !textField(j, "time", time)) return false;
    if (kind == "progression") {
        std::string status;
        auto score = j.find("score");
        if (!textField(j, "status", status) || score == j.end() || !score->is_number_integer())
            return false;
        // Another status is still a valid event: it counts in events but in neither run total.
        if (status == "start") ++s.runsStarted;
        if (status == "complete") {
            ++s.runsCompleted;
            s.bestScore = std::max(s.bestScore, score->get<int64_t>());
        }
    } else if (kind == "resource") {
        std::string flow, currency, type, id;
        auto amount = j.find("amount");
        if (!textField(j, "flow", flow) || !textField(j, "currency", currency) ||
            !textField(j, "itemType", type) || !textField(j, "itemId", id) || amount == j.end() ||
            !amount->is_number())
            return false;
        double a = amount->get<double>();
        if (!std::isfinite(a) || (flow != "source" && flow != "sink")) return false;
        bool coins = type == "NormalCoin";
        if (!coins && type != "NormalGem") return false;
        bool earned = flow == "source";
        auto& into =
            coins ? (earned ? s.coinsEarned : s.coinsSpent) : (earned ? s.gemsEarned : s.gemsSpent);
        // A new key starts at 0, so amounts of 50 and 30 under one key hold 80.
        into[currency + "/" + id] += a;
    } else if (kind != "userId" && kind != "initialize") {
        return false;
    }
    // First and last follow the order of the lines; the times are not compared.
    if (s.first.empty()) s.first = time;
    s.last = time;
    ++s.events;
    return true;
}

double total(const std::map<std::string, double>& m) {
    double t = 0;
    for (const auto& [k, v] : m)
        t += v;
    return t;
}

std::string amount(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

void section(std::ostringstream& o, const char* title, const std::map<std::string, double>& m) {
    // The total is rounded after adding: two amounts of 0.4 show as 0 each under a total of 1.
    o << title << ": " << amount(total(m)) << "\n";
    for (const auto& [source, v] : m) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-34s %12s\n", source.c_str(), amount(v).c_str());
        o << line;
    }
}

} // namespace

EventsSummary summariseEvents(std::istream& in) {
    EventsSummary s;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines count neither as events nor as unreadable.
        if (line.empty()) continue;
        if (line.size() > kMaxLine) {
            ++s.unreadable;
            continue;
        }
        // With exceptions off, bad JSON comes back as a discarded value instead of ending the
        // loop.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !take(j, s)) ++s.unreadable;
    }
    return s;
}

std::string formatSummary(const EventsSummary& s, const std::string& file) {
    std::ostringstream o;
    o << file << ": " << s.events << " events";
    if (s.events) o << " from " << s.first << " to " << s.last;
    if (s.unreadable) o << " (" << s.unreadable << " unreadable lines skipped)";
    o << "\n";
    o << "runs: " << s.runsStarted << " started, " << s.runsCompleted << " completed";
    if (s.runsCompleted) o << ", best completed " << s.bestScore << " m";
    o << "\n";
    section(o, "coins earned", s.coinsEarned);
    section(o, "coins spent", s.coinsSpent);
    section(o, "gems earned", s.gemsEarned);
    section(o, "gems spent", s.gemsSpent);
    return o.str();
}

} // namespace hd
