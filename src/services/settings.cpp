/*
 * Turns the JSON settings text into a GameSettings, starting from the built-in values and
 * replacing those whose keys are present. loadSettings finds and reads the file, then passes its
 * text to parseSettings, which throws DataError at the first value it refuses, so a caller gets
 * complete settings or none. The links go through one table that pairs each key with its field.
 * The result is only returned: storing it where settings(app) finds it is left to the caller.
 */
#include "services/settings.h"

#include "data/data_check.h"
#include "data/input_file.h"
#include "providers/device.h"
#include "world/app.h"

#include <cctype>
#include <filesystem>
#include <set>

namespace hd {

namespace {

using namespace hd::data;

// An empty string passes, so the caller checks the length itself. The cast matters because isdigit
// is undefined for a negative char.
bool allHexLower(const std::string& s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
    return true;
}

std::string idText(const json& j, const std::string& where) {
    std::string s = text(j, where);
    // An empty id is refused here too, so an id is left at its default by omitting its key, not by
    // writing "".
    if (s.size() != 16)
        throw DataError(where + ": expected 16 characters, got " + std::to_string(s.size()));
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            throw DataError(where + ": expected letters, digits and hyphens, got '" + shown(s) +
                            "'");
    return s;
}

// An address a link button may open: empty (the button then does nothing) or http(s).
std::string address(const json& j, const std::string& where) {
    std::string s = text(j, where);
    if (s.empty()) return s;
    if (!isWebAddress(s))
        throw DataError(where + ": expected an http or https address, got '" + shown(s) + "'");
    return s;
}

} // namespace

// parseSettings takes both the allowed link keys and their targets from this table, so a new
// address needs a row here, a field in GameSettings and the new size here and in the header. A
// size larger than the rows would leave a null key, from which no std::string can be built.
const LinkSetting kLinkSettings[23] = {
    {"storePage", &GameSettings::storePage},
    {"tutorialVideo", &GameSettings::tutorialVideo},
    {"website", &GameSettings::website},
    {"merchShop", &GameSettings::merchShop},
    {"studioVideo", &GameSettings::studioVideo},
    {"videoChannel", &GameSettings::videoChannel},
    {"crowdfunding", &GameSettings::crowdfunding},
    {"privacyPolicy", &GameSettings::privacyPolicy},
    {"photoProfile", &GameSettings::photoProfile},
    {"partnerBrasswick", &GameSettings::partnerBrasswick},
    {"partnerQuenta", &GameSettings::partnerQuenta},
    {"partnerAshgrove", &GameSettings::partnerAshgrove},
    {"partnerSorrel", &GameSettings::partnerSorrel},
    {"gameTindel", &GameSettings::gameTindel},
    {"gameMorrowpin", &GameSettings::gameMorrowpin},
    {"gameGallow", &GameSettings::gameGallow},
    {"developerPage", &GameSettings::developerPage},
    {"creditKenney", &GameSettings::creditKenney},
    {"creditFreeSound", &GameSettings::creditFreeSound},
    {"creditAssetStore", &GameSettings::creditAssetStore},
    {"creditOpenGameArt", &GameSettings::creditOpenGameArt},
    {"creditCraftPix", &GameSettings::creditCraftPix},
    {"creditIconFinder", &GameSettings::creditIconFinder},
};

GameSettings parseSettings(const std::string& textIn, const std::string& file) {
    json d = parseJsonText(textIn, file);
    GameSettings s;
    try {
        if (!d.is_object()) throw DataError(file + ": expected an object, got " + describe(d));
        // "comment" is allowed but not read, so the file can carry a note.
        onlyKeys(
            d,
            {"comment", "adAppKey", "analyticsUserId", "leaderboardId", "achievementIds", "links"},
            file);
        // The contains test comes first because indexing a non-const json object with a missing
        // key would insert a null.
        if (d.contains("adAppKey")) {
            s.adAppKey = text(d["adAppKey"], file + ": adAppKey");
            if (s.adAppKey.size() != 8 || !allHexLower(s.adAppKey))
                throw DataError(file +
                                ": adAppKey: expected 8 lowercase hexadecimal characters, got '" +
                                shown(s.adAppKey) + "'");
        }
        if (d.contains("analyticsUserId")) {
            s.analyticsUserId = text(d["analyticsUserId"], file + ": analyticsUserId");
            if (s.analyticsUserId.empty() || s.analyticsUserId.size() > 64)
                throw DataError(file + ": analyticsUserId: expected 1 to 64 characters");
        }
        if (d.contains("leaderboardId"))
            s.leaderboardId = idText(d["leaderboardId"], file + ": leaderboardId");
        if (d.contains("achievementIds")) {
            const json& a = d["achievementIds"];
            std::string where = file + ": achievementIds";
            // The list is given whole or left out. Its order matters: index 2 belongs to the third
            // depth in kAchievementDepths, 50 m.
            if (!a.is_array() || a.size() != 6)
                throw DataError(where + ": expected a list of 6 ids, got " + describe(a));
            for (size_t i = 0; i < 6; ++i)
                s.achievementIds[i] = idText(a[i], where + "[" + std::to_string(i) + "]");
        }
        // This runs after both keys are read and even when only one is present: ids without a
        // leaderboardId are held against the built-in one. Beside CgkIq8hu3dRpEAIA,
        // CgkIq8hu3dRpEAIB passes, as only the sixteenth character differs. Empty ids, from a list
        // left out, are skipped.
        for (const std::string& id : s.achievementIds)
            if (!id.empty() && id.compare(0, 15, s.leaderboardId, 0, 15) != 0)
                throw DataError(file + ": achievementIds: every id must share its first 15 "
                                       "characters with leaderboardId");
        if (d.contains("links")) {
            const json& l = d["links"];
            std::string where = file + ": links";
            std::set<std::string> keys;
            for (const LinkSetting& k : kLinkSettings)
                keys.insert(k.key);
            onlyKeys(l, keys, where);
            // The member pointer selects the field in s; a link that is absent keeps its empty
            // default.
            for (const LinkSetting& k : kLinkSettings)
                if (l.contains(k.key)) s.*k.field = address(l[k.key], where + ": " + k.key);
        }
    } catch (const json::exception& e) {
        // The JSON library's own errors become DataError too, with the file's name in front.
        throw DataError(file + ": " + e.what());
    }
    return s;
}

GameSettings loadSettings(const std::string& assetsDir) {
    std::string path = assetsDir + "/settings.json";
    // Given an error code, exists reports a failed check as false instead of throwing.
    std::error_code ec;
    // A copy of the data without settings (a developer's scene folder) runs on the built-in
    // ones; a settings file that is there must be right.
    if (!std::filesystem::exists(path, ec)) return {};
    std::string textIn, err;
    if (!readInputFile(path, textIn, &err)) throw DataError(err);
    return parseSettings(textIn, path);
}

GameSettings& settings(App& app) {
    return app.context<GameSettings>();
}

} // namespace hd
