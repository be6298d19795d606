#pragma once
// The game's settings: values the player never sees (the ad service's key, the services'
// ids, the web addresses of the links and partner games). They live in assets/settings.json
// and are checked when read, like every other data file.
#include <array>
#include <string>

namespace hd {

class App;

// The best depths, in metres, that unlock the six achievements, in the order of their ids.
inline constexpr std::array<int, 6> kAchievementDepths = {10, 25, 50, 100, 150, 200};

struct GameSettings {
    std::string adAppKey = "5e1f0c3a";              // 8 lowercase hexadecimal characters
    std::string analyticsUserId = "user1234567879"; // the same on every install
    std::string leaderboardId = "CgkIq8hu3dRpEAIA";
    std::array<std::string, 6> achievementIds{}; // for 10, 25, 50, 100, 150, 200 m
    // Web addresses; an empty one makes its button do nothing.
    std::string storePage;     // the game's own page in the app store
    std::string tutorialVideo; // how to play, on the video site
    std::string website, merchShop, studioVideo, videoChannel, crowdfunding, privacyPolicy,
        photoProfile;
    std::string partnerBrasswick, partnerQuenta, partnerAshgrove, partnerSorrel; // store pages
    std::string gameTindel, gameMorrowpin, gameGallow, developerPage; // the studio's games
    std::string creditKenney, creditFreeSound, creditAssetStore, creditOpenGameArt, creditCraftPix,
        creditIconFinder; // sites the credits thank
};

// Every address setting by its key in the file's "links".
struct LinkSetting {
    const char* key;
    std::string GameSettings::*field;
};
extern const LinkSetting kLinkSettings[23];

// Parses settings text; throws DataError naming `file` and the key at fault.
GameSettings parseSettings(const std::string& text, const std::string& file);
// Reads assets/settings.json of the app's assets folder; throws DataError.
GameSettings loadSettings(const std::string& assetsDir);

// The settings the app runs with (set by the launcher; defaults until then).
GameSettings& settings(App& app);

} // namespace hd
