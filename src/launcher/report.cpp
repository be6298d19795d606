/*
 * Turns the state of a running game into one line of JSON and delivers it. A snapshot is gathered
 * from the app's shared state, run contexts and services into a plain struct, to which the caller
 * adds what its own loop counted. That struct becomes an ordered JSON value, so keys come out in
 * the order they are assigned. A recursive printer then writes the value by hand to control
 * spacing and decimals. Delivery is a separate step that takes finished text, so the caller adds
 * the closing newline.
 */
#include "launcher/report.h"

#include "launcher/game.h"
#include "launcher/options.h"

#include "core/shared_state.h"
#include "data/output_file.h"
#include "flow/switch_pause_menu.h"
#include "shop/timed_reward.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace hd {

namespace {

long peakRssKb() {
    // The zeroed struct makes the result 0 if the call fails. The figure is the highest the whole
    // process has reached, not what it uses now.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void putString(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
        // negative there and be dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    out += '"';
}

// Appends v to out, calling itself for nested values. places is the number of decimals for floats
// at this level and is handed down until a key in decimals replaces it.
void put(std::string& out, const nlohmann::ordered_json& v,
         const std::map<std::string, int>& decimals, int places) {
    using V = nlohmann::ordered_json::value_t;
    switch (v.type()) {
    case V::object: {
        out += '{';
        bool first = true;
        for (auto item = v.begin(); item != v.end(); ++item) {
            if (!first) out += ", ";
            first = false;
            putString(out, item.key());
            out += ": ";
            auto d = decimals.find(item.key());
            // A key's setting reaches everything beneath it, arrays included. With wall_ms set to
            // 1, 12.345 prints as 12.3, while 2.5 under an unlisted key prints as 2.500.
            put(out, item.value(), decimals, d == decimals.end() ? places : d->second);
        }
        out += '}';
        return;
    }
    case V::array: {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            put(out, v[i], decimals, places);
        }
        out += ']';
        return;
    }
    case V::string:
        putString(out, v.get_ref<const std::string&>());
        return;
    case V::boolean:
        out += v.get<bool>() ? "true" : "false";
        return;
    case V::number_integer:
        out += std::to_string(v.get<int64_t>());
        return;
    // Kept apart from signed integers because a value above the int64_t maximum would come out
    // negative if read as signed.
    case V::number_unsigned:
        out += std::to_string(v.get<uint64_t>());
        return;
    case V::number_float: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", places, v.get<double>());
        out += buf;
        return;
    }
    default: // null, and nothing else a report holds
        out += "null";
        return;
    }
}

} // namespace

std::string jsonText(const nlohmann::ordered_json& value,
                     const std::map<std::string, int>& decimals) {
    std::string out;
    put(out, value, decimals, 3);
    return out;
}

RunSummary summarise(App& app) {
    RunSummary s;
    SharedState& shared = app.context<SharedState>();
    s.screen = app.input().screenSize();
    s.depth = shared.player.blocksCrossed;
    s.color = shared.player.currentColor;
    s.coins = shared.coinCollision.goldCoinCounting;
    s.gems = shared.gemCollision.newGemsCollected;
    s.objects = app.objectCount();
    s.chunks = app.context<LevelStats>().chunksPlaced;
    s.simSeconds = app.time().unscaledTime();
    s.scene = app.activeSceneName();
    s.state = stateOf(app);
    s.runs = app.context<RunFlow>().runs;
    s.best = shared.universalData.scoreHighest;
    s.bankedCoins = shared.universalData.coinCollected;
    s.bankedGems = shared.universalData.gemsCollected;
    // Without a local ad provider the map stays empty and the report shows {} instead of leaving
    // the key out.
    if (LocalAdProvider* ads = app.services().localAds()) s.ads = ads->shown();
    s.saves = app.services().prefs().commits();
    s.savesFailed = app.services().prefs().failures();
    s.opened = app.services().device().opened();
    s.shopPanel = shared.uiManager.shopNumber;
    if (shared.buyMagnetPU.purchasedMagnet == 1) s.powerUps.push_back("magnet");
    if (shared.buyCoinMulPU.purchasedCoinMul == 1) s.powerUps.push_back("multiplier");
    s.chestSeconds = chestSecondsLeft(app);
    s.spinSeconds = spinSecondsLeft(app);
    // The index is the skin's number, so the list is ascending: buy values 1, 0, 1 give skins 0
    // and 2.
    for (int n = 0; n < static_cast<int>(shared.universalData.buy.size()); ++n)
        if (shared.universalData.buy[n] == 1) s.skinsOwned.push_back(n);
    s.skinWorn = shared.universalData.skinPlayerNo;
    s.tutorial = app.context<RunFlow>().tutorialRow;
    s.consentShown = app.find("ConsentPanel") != nullptr;
    s.ratingShown = app.find("RatingPanel") != nullptr;
    // Counts exist only in the local implementation; with another one the cast gives null and
    // events stays empty.
    if (auto* an = dynamic_cast<LocalAnalytics*>(&app.services().analytics()))
        s.events = an->counts();
    if (LocalGameServices* gs = app.services().localGameServices()) s.achievements = gs->unlocked();
    s.peakRssKb = peakRssKb();
    return s;
}

std::string reportJson(const RunSummary& s) {
    using nlohmann::ordered_json;
    // Both branches build an ordered_json because the conditional needs one common type. The
    // caller decides what counts as none, so a tutorial row of 0 is reported as 0 and only a
    // negative one as null.
    auto orNull = [](bool none, const auto& value) {
        return none ? ordered_json(nullptr) : ordered_json(value);
    };
    ordered_json chunks = ordered_json::object();
    for (int k = 0; k < kChunkKinds; ++k)
        chunks[kChunkKindNames[k]] = s.chunks[k];
    ordered_json j;
    j["frames"] = s.frames;
    // Two plain numbers in braces make an array. Below, braces holding pairs that start with a
    // string make an object.
    j["screen"] = {s.screen.x, s.screen.y};
    j["depth"] = s.depth;
    j["color"] = s.color;
    j["coins"] = s.coins;
    j["gems"] = s.gems;
    j["deaths"] = s.deaths;
    j["death_by"] = orNull(s.deathBy.empty(), s.deathBy);
    j["objects"] = s.objects;
    j["chunks"] = chunks;
    j["scene"] = s.scene;
    j["state"] = s.state;
    j["runs"] = s.runs;
    j["best"] = s.best;
    j["banked"] = {{"coins", s.bankedCoins}, {"gems", s.bankedGems}};
    j["ads"] = ordered_json(s.ads);
    j["saves"] = s.saves;
    j["saves_failed"] = s.savesFailed;
    j["opened"] = ordered_json(s.opened);
    j["shop"] = {{"panel", s.shopPanel}, {"owned", ordered_json(s.powerUps)}};
    j["timers"] = {{"chest", s.chestSeconds}, {"spin", s.spinSeconds}};
    j["skins"] = {{"owned", ordered_json(s.skinsOwned)}, {"worn", s.skinWorn}};
    j["tutorial"] = orNull(s.tutorial < 0, s.tutorial);
    j["prompts"] = {{"consent", s.consentShown}, {"rating", s.ratingShown}};
    j["achievements"] = ordered_json(s.achievements);
    j["events"] = ordered_json(s.events);
    j["sim_seconds"] = s.simSeconds;
    j["wall_ms"] = s.wallMs;
    j["peak_rss_kb"] = s.peakRssKb;
    return jsonText(j, {{"wall_ms", 1}});
}

// Standard output is checked like a file: a report that never arrived is a failed run.
bool writeReport(const std::string& where, const std::string& json) {
    std::string err;
    if (where != "-") {
        if (writeFileSafely(where, json.data(), json.size(), &err)) return true;
        printError("report: " + err);
        return false;
    }
    // fwrite may only fill the buffer, so a full disk or closed pipe can first show at the flush;
    // both must succeed.
    if (std::fwrite(json.data(), 1, json.size(), stdout) == json.size() && std::fflush(stdout) == 0)
        return true;
    printError(std::string("report: cannot write to standard output: ") + std::strerror(errno));
    return false;
}

} // namespace hd
