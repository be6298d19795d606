// The settings file: the game's own loads, and each kind of bad value is refused in one line
// naming the file and the key.
#include "data/assets.h"
#include "services/settings.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

TEST(Settings, TheGamesOwnFileGivesEveryValue) {
    GameSettings s = loadSettings(HUEDROP_ASSETS_DIR);
    EXPECT_EQ(s.adAppKey.size(), 8u);
    EXPECT_EQ(s.analyticsUserId, "user1234567879");
    // Ids are 16 characters long, so comparing the first 15 leaves just the last one free to
    // differ; the parser refuses a list that breaks this rule.
    for (const std::string& id : s.achievementIds)
        EXPECT_EQ(id.substr(0, 15), s.leaderboardId.substr(0, 15));
    EXPECT_NE(s.partnerBrasswick, s.partnerQuenta);
    EXPECT_FALSE(s.storePage.empty());
}

TEST(Settings, BadValuesAreRefusedNamingTheKey) {
    // Each text is a whole document with one fault, and message is how the error must begin. The
    // javascript row needs the R"x( delimiter because its text contains )", which would end a
    // plain raw string early.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"adAppKey": "5E1F0C3A"})",
         "s.json: adAppKey: expected 8 lowercase hexadecimal characters, got '5E1F0C3A'"},
        {R"({"adAppKey": 7})", "s.json: adAppKey: expected a string, got a number"},
        {R"x({"links": {"website": "javascript:alert(1)"}})x",
         "s.json: links: website: expected an http or https address, got 'javascript:alert(1)'"},
        {R"({"links": {"homepage": "https://a.example"}})",
         "s.json: links: unknown key 'homepage'"},
        {R"({"leaderboardId": "short"})", "s.json: leaderboardId: expected 16 characters, got 5"},
        {R"({"achievementIds": ["AAAAAAAAAAAAAAA1"]})",
         "s.json: achievementIds: expected a list of 6 ids, got a list"},
        {R"({"achievementIds": ["XXXXXXXXXXXXXXX1", "XXXXXXXXXXXXXXX2", "XXXXXXXXXXXXXXX3", "XXXXXXXXXXXXXXX4",
             "XXXXXXXXXXXXXXX5", "XXXXXXXXXXXXXXX6"]})",
         "s.json: achievementIds: every id must share its first 15 characters with leaderboardId"},
        {R"([1, 2])", "s.json: expected an object, got a list"},
        {R"({"adAppKey": )", "s.json"},
    };
    for (const Case& c : cases) {
        // A text that parses is recorded as a failure and the loop goes on to the next row; an
        // exception other than DataError escapes and ends the test.
        try {
            parseSettings(c.text, "s.json");
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const DataError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: the truncated last row pins just "s.json" and leaves the wording after it
            // open.
            EXPECT_EQ(what.rfind(c.message, 0), 0u) << what;
        }
    }
}

} // namespace
} // namespace hd
