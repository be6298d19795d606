#include "services/settings.h"

#include "platform/app.h"
#include "platform/data_check.h"
#include "platform/device.h"
#include "platform/input_file.h"

#include <cctype>
#include <filesystem>

namespace hd {

namespace {

using namespace hd::data;

bool allHexLower(const std::string& s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
    return true;
}

std::string idText(const json& j, const std::string& where) {
    std::string s = text(j, where);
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

GameSettings parseSettings(const std::string& textIn, const std::string& file) {
    json d = parseJsonText(textIn, file);
    GameSettings s;
    try {
        if (!d.is_object()) throw DataError(file + ": expected an object, got " + describe(d));
        onlyKeys(
            d,
            {"comment", "adAppKey", "analyticsUserId", "leaderboardId", "achievementIds", "links"},
            file);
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
            if (!a.is_array() || a.size() != 6)
                throw DataError(where + ": expected a list of 6 ids, got " + describe(a));
            for (size_t i = 0; i < 6; ++i)
                s.achievementIds[i] = idText(a[i], where + "[" + std::to_string(i) + "]");
        }
        for (const std::string& id : s.achievementIds)
            if (!id.empty() && id.compare(0, 15, s.leaderboardId, 0, 15) != 0)
                throw DataError(file + ": achievementIds: every id must share its first 15 "
                                       "characters with leaderboardId");
        if (d.contains("links")) {
            const json& l = d["links"];
            std::string where = file + ": links";
            onlyKeys(l,
                     {"partnerBrasswick", "partnerQuenta", "storePage", "tutorialVideo", "website",
                      "facebook", "twitter", "instagram", "privacyPolicy"},
                     where);
            auto take = [&](const char* key, std::string& out) {
                if (l.contains(key)) out = address(l[key], where + ": " + key);
            };
            take("partnerBrasswick", s.partnerBrasswick);
            take("partnerQuenta", s.partnerQuenta);
            take("storePage", s.storePage);
            take("tutorialVideo", s.tutorialVideo);
            take("website", s.website);
            take("facebook", s.facebook);
            take("twitter", s.twitter);
            take("instagram", s.instagram);
            take("privacyPolicy", s.privacyPolicy);
        }
    } catch (const json::exception& e) {
        throw DataError(file + ": " + e.what());
    }
    return s;
}

GameSettings loadSettings(const std::string& assetsDir) {
    std::string path = assetsDir + "/settings.json";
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
