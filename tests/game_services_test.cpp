// The local game-services platform: which achievements a best depth reports, what the
// leaderboard keeps, what survives a restart and what is refused; and its two screens on the
// home panel, opened by their buttons and closed again.
#include "base/log.h"
#include "game_session.h"
#include "home/services_screens.h"
#include "launcher/runs.h"
#include "providers/game_services.h"
#include "services/universal_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace hd {
namespace {

namespace fs = std::filesystem;
using test::Session;

// Drives the local achievements and leaderboard store at two levels. The record tests open it on a
// temporary folder with a clock set by hand, and reopen the same folder to see what was kept. The
// depth test swaps in a subclass that notes each report on its way to the store. The screen tests
// run a whole session on the home scene, put records straight into its services, tap controls by
// name and read the texts shown.
const std::string kBoard = "CgkIq8hu3dRpEAIA";
// The order matters: ids stand in ascending order of depth, so tests can take the first N as the
// ones reached and index a row on the screen by place. The third belongs to 50 m and the sixth to
// 200 m.
const std::vector<std::string> kIds = {"CgkIq8hu3dRpEAIB", "CgkIq8hu3dRpEAIC", "CgkIq8hu3dRpEAID",
                                       "CgkIq8hu3dRpEAIE", "CgkIq8hu3dRpEAIF", "CgkIq8hu3dRpEAIG"};

// Gives each test its own empty folder and a clock that moves only when the test moves it, so the
// stored moments can be compared exactly.
class GameServicesRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/huedrop-gs-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    // Runs after the locals of the test body are gone, so a store held there is already closed
    // when its folder is removed.
    void TearDown() override { fs::remove_all(dir); }

    LocalGameServices::Config config() {
        // The clock is read through the fixture at each call, so setting it in mid-test dates the
        // next report of a store that is already open.
        return {{kBoard}, kIds, [this] { return clock; }};
    }
    // Each call opens the same folder. Dropping one store and calling this again stands for a
    // restart of the game.
    std::unique_ptr<LocalGameServices> open() { return LocalGameServices::open(dir, config()); }

    std::string dir;
    // Starts above 0 because 0 is what an achievement's moment reads while it is still locked.
    uint64_t clock = 1000;
};

// Records what the hub reports, in order, and lets the platform keep it.
class Recording : public LocalGameServices {
public:
    using LocalGameServices::LocalGameServices;
    void reportProgress(const std::string& id, double percent) override {
        reported.push_back(id);
        EXPECT_EQ(percent, 100.0);
        // Passing the report on lets a test compare the calls made with what the store then lists
        // as unlocked.
        LocalGameServices::reportProgress(id, percent);
    }
    std::vector<std::string> reported;
};

TEST(GameServicesAchievements, TheBestDepthReportsEachThresholdReachedInAscendingOrder) {
    const struct {
        int best;
        size_t reached; // how many of the six, from the first
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {24, 1}, {25, 2}, {199, 5}, {200, 6}, {1000, 6}};
    // A new app for each case, so nothing unlocked by a smaller best is carried into the next one.
    for (const auto& c : cases) {
        auto app = makeGameApp(1, {540, 960});
        settings(*app) = loadSettings(app->assets().root());
        auto gs = std::make_unique<Recording>(LocalGameServices::Config{{kBoard}, kIds, {}});
        // Taken before the move below: the app owns the object from then on, and the reference
        // holds as long as it does.
        Recording& rec = *gs;
        app->services().setGameServices(std::move(gs));
        app->context<SharedState>().universalData.scoreHighest = c.best;
        universalData::UnlockAchievement(*app);
        // A best of 24 has passed 10 but not 25, so one id is wanted; at 25 exactly the second
        // joins it.
        std::vector<std::string> want(kIds.begin(), kIds.begin() + c.reached);
        EXPECT_EQ(rec.reported, want) << "best " << c.best;
        EXPECT_EQ(rec.unlocked(), want) << "best " << c.best;
    }
}

TEST_F(GameServicesRecords, TheBoardKeepsTheTopTenDistinctScoresWithTheirFirstMoments) {
    auto gs = open();
    // Twelve distinct scores for ten places: 5 and 3 are the lowest and must fall off, leaving 8
    // as the last.
    for (int64_t score : {40, 12, 75, 3, 90, 18, 64, 5, 33, 27, 50, 8}) {
        // Each score gets its own moment: 40 at 1001, 12 at 1002, 75 at 1003.
        ++clock;
        gs->reportScore(kBoard, score);
    }
    // Far from the moments above, so a repeated 75 that replaced its first entry would show up as
    // 5000.
    clock = 5000;
    gs->reportScore(kBoard, 75); // the same best again
    gs->reportScore(kBoard, 4);  // below the tenth
    gs->reportScore(kBoard, 0);  // nothing reached
    std::vector<LocalGameServices::Entry> top = gs->topScores(kBoard);
    std::vector<int64_t> scores;
    for (const auto& e : top)
        scores.push_back(e.score);
    EXPECT_EQ(scores, (std::vector<int64_t>{90, 75, 64, 50, 40, 33, 27, 18, 12, 8}));
    EXPECT_EQ(top[1].reached, 1003u) << "75 was first reached third";

    clock = 6000;
    // A new top score pushes the tenth out: 8 leaves the board and 12 becomes the last.
    gs->reportScore(kBoard, 91);
    EXPECT_EQ(gs->topScores(kBoard).front().reached, 6000u);
    EXPECT_EQ(gs->topScores(kBoard).back().score, 12);
}

TEST_F(GameServicesRecords, AnAchievementUnlocksAtAHundredAndKeepsItsFirstMoment) {
    auto gs = open();
    // Partial progress is kept but gives no moment, so unlocked stays 0.
    gs->reportProgress(kIds[2], 40);
    EXPECT_EQ(gs->achievement(kIds[2]).unlocked, 0u);
    clock = 2000;
    gs->reportProgress(kIds[2], 100);
    clock = 3000;
    // Full progress again at 3000 must leave the moment at 2000.
    gs->reportProgress(kIds[2], 100);
    gs->reportProgress(kIds[2], 20); // progress never goes back
    EXPECT_EQ(gs->achievement(kIds[2]).unlocked, 2000u);
    EXPECT_EQ(gs->achievement(kIds[2]).percent, 100);
}

TEST_F(GameServicesRecords, ReportsSurviveARestart) {
    {
        // The inner scope destroys this store before the next one opens the file, so what is read
        // later comes from disk.
        auto gs = open();
        ASSERT_EQ(gs->warning(), "");
        EXPECT_EQ(gs->path(), dir + "/services.db");
        gs->reportScore(kBoard, 57);
        clock = 1500;
        gs->reportScore(kBoard, 120);
        gs->reportProgress(kIds[0], 100);
        // Progress short of 100 has to survive as well, without appearing among the unlocked.
        gs->reportProgress(kIds[5], 35);
    }
    auto again = open();
    EXPECT_EQ(again->warning(), "");
    auto top = again->topScores(kBoard);
    // Stops here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].score, 120);
    EXPECT_EQ(top[0].reached, 1500u);
    EXPECT_EQ(top[1].reached, 1000u);
    EXPECT_EQ(again->unlocked(), std::vector<std::string>{kIds[0]});
    EXPECT_EQ(again->achievement(kIds[0]).unlocked, 1500u);
    EXPECT_EQ(again->achievement(kIds[5]).percent, 35);
}

TEST_F(GameServicesRecords, ADamagedFileIsOneWarningAndTheRecordsStartAfresh) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens.
    std::ofstream(dir + "/services.db") << "not a database, whatever it once was";
    auto gs = open();
    EXPECT_NE(gs->warning().find("moved it to"), std::string::npos) << gs->warning();
    EXPECT_EQ(gs->warning().find('\n'), std::string::npos);
    gs->reportScore(kBoard, 30);
    // Closes the fresh file first; the reopened store must then find the 30 reported after the
    // damage.
    gs.reset();
    EXPECT_EQ(open()->topScores(kBoard).size(), 1u);
}

// The two tables as the game makes them, written by hand: what an older build left when it was
// killed between creating them, and records an edited file could hold.
void runSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // The message is streamed only on failure, so the null pointer left by a success is never
    // printed.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The key over board and score allows a score only once per board.
const std::string kScoresTable =
    "CREATE TABLE scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT "
    "NULL, PRIMARY KEY(leaderboard, score)) WITHOUT ROWID";
const std::string kAchievementsTable =
    "CREATE TABLE achievements(id TEXT PRIMARY KEY NOT NULL, percent REAL NOT NULL, unlocked "
    "INTEGER NOT NULL) WITHOUT ROWID";

TEST_F(GameServicesRecords, AFileWithOnlyItsFirstTableIsMadeWholeNotMovedAside) {
    // Leaves a valid database that has no achievements table.
    runSql(dir + "/services.db", kScoresTable);
    {
        auto gs = open();
        EXPECT_EQ(gs->warning(), "");
        gs->reportScore(kBoard, 44);
        gs->reportProgress(kIds[0], 100);
    }
    auto again = open();
    EXPECT_EQ(again->warning(), "");
    ASSERT_EQ(again->topScores(kBoard).size(), 1u);
    EXPECT_EQ(again->unlocked(), std::vector<std::string>{kIds[0]});
    // A damaged file is moved aside; here a name containing "broken" counts as the sign of that,
    // and no file in the folder may have one.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("broken"), std::string::npos) << e.path();
}

TEST_F(GameServicesRecords, ImpossibleStoredRecordsAreLeftOutWithOneLogLine) {
    // Five rows cannot be real: depths of -28 and 0, a depth of 9 with moment 0, full progress
    // with moment 0, and 140 percent. The depth of 12 and the third achievement are sound and must
    // stay.
    runSql(dir + "/services.db",
           kScoresTable + ";" + kAchievementsTable + ";" + "INSERT INTO scores VALUES('" + kBoard +
               "', -28, 5), ('" + kBoard + "', 0, 5), ('" + kBoard + "', 9, 0), ('" + kBoard +
               "', 12, 7);"
               "INSERT INTO achievements VALUES('" +
               kIds[0] + "', 100, 0), ('" + kIds[1] + "', 140, 9), ('" + kIds[2] + "', 100, 9);");
    // Logging is on only around the opening, so the captured text is what loading the records
    // said.
    log::setEnabled(true);
    testing::internal::CaptureStderr();
    auto gs = open();
    std::string said = testing::internal::GetCapturedStderr();
    log::setEnabled(false);
    EXPECT_EQ(gs->warning(), "");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("5 records"), std::string::npos) << said;
    auto top = gs->topScores(kBoard);
    ASSERT_EQ(top.size(), 1u) << "only the depth of 12 was ever reported";
    EXPECT_EQ(top[0].score, 12);
    EXPECT_EQ(gs->unlocked(), std::vector<std::string>{kIds[2]});
    // The 140 is dropped, not cut down to 100, so the achievement reads as untouched.
    EXPECT_EQ(gs->achievement(kIds[1]).percent, 0);
}

TEST_F(GameServicesRecords, UnknownIdsAndBadProgressAreRefusedWithOneLogLineEach) {
    auto gs = open();
    // Each call is a case of its own. The id with a newline inside checks that logging it still
    // makes a single line.
    const std::function<void()> refused[] = {
        [&] { gs->reportScore("CgkIq8hu3dRpEAIZ", 40); },
        [&] { gs->reportScore("", 40); },
        [&] { gs->reportScore(std::string("Cgk\nbad", 7), 40); },
        [&] { gs->reportScore(kBoard, -5); },
        [&] { gs->reportProgress(kBoard, 100); }, // the board is no achievement
        [&] { gs->reportProgress("x", 100); },
        [&] { gs->reportProgress(kIds[0], NAN); },
        [&] { gs->reportProgress(kIds[0], INFINITY); },
        [&] { gs->reportProgress(kIds[0], -1); },
        [&] { gs->reportProgress(kIds[0], 100.5); },
    };
    // Captures around one call at a time, so a silent refusal cannot be hidden by another that
    // logs twice.
    for (size_t i = 0; i < std::size(refused); ++i) {
        log::setEnabled(true);
        testing::internal::CaptureStderr();
        refused[i]();
        std::string said = testing::internal::GetCapturedStderr();
        log::setEnabled(false);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "case " << i << ": " << said;
    }
    EXPECT_TRUE(gs->topScores(kBoard).empty());
    EXPECT_TRUE(gs->unlocked().empty());
    EXPECT_EQ(gs->achievement(kIds[0]).percent, 0);
    // Reopening shows that nothing refused had reached the file either.
    gs.reset();
    EXPECT_TRUE(open()->topScores(kBoard).empty());
}

TEST_F(GameServicesRecords, AHeadlessRunReadsTheDataFolderAndReportsTheUnlockedInDepthOrder) {
    {
        auto gs = open();
        // Reported fourth before first, so the expected order can only come from the depths; the
        // second stays at 60 and must not be listed.
        gs->reportProgress(kIds[3], 100);
        gs->reportProgress(kIds[0], 100);
        gs->reportProgress(kIds[1], 60);
    }
    Options o;
    o.frames = 3;
    o.scene = "Home";
    o.dataDir = dir;
    // Placed in the test's folder so that TearDown removes it too.
    o.report = dir + "/report.json";
    ASSERT_EQ(runHeadless(o), kExitOk);
    std::ifstream in(o.report);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing bracket is part of the match, so a further id in the list would fail it.
    EXPECT_NE(report.find("\"achievements\": [\"" + kIds[0] + "\", \"" + kIds[3] + "\"]"),
              std::string::npos)
        << report;
}

// ---------------------------------------------------------------------------------------------
// The screens on the home panel.

struct HomeScreens : ::testing::Test {
    Session home{"Home"};
    void SetUp() override { home.step(2); }
    // A panel counts as open only if its parents are active too; one that is not found counts as
    // closed.
    bool open(const char* panel) {
        GameObject* p = home.app->find(panel);
        return p && p->activeInHierarchy();
    }
    std::string text(const std::string& name) {
        GameObject* o = home.app->find(name);
        return o && o->text() ? o->text()->text : "(none)";
    }
};

TEST_F(HomeScreens, TheLeaderboardButtonRecordsTheBestAndShowsTheBoardBestFirst) {
    home.gameServices().reportScore(kBoard, 31);
    // Set but not reported: the tap on the button has to put it on the board, above the 31 already
    // there.
    home.s().universalData.scoreHighest = 57;
    EXPECT_TRUE(home.gameServices().signedIn());
    home.tap("LeaderboardButton");
    ASSERT_TRUE(open("LeaderboardPanel"));
    EXPECT_FALSE(open("AchievementsPanel"));
    EXPECT_EQ(text("LeaderDepth1"), "57 m");
    EXPECT_EQ(text("LeaderDepth2"), "31 m");
    EXPECT_EQ(text("LeaderRank2"), "2");
    // The session sets no clock, so the date is not fixed and is only compared with an empty text.
    EXPECT_NE(text("LeaderDate1"), "");
    EXPECT_FALSE(home.shown("LeaderRow3"));
    EXPECT_FALSE(home.shown("LeaderEmpty"));
    home.tap("LeaderboardPanelClose");
    EXPECT_FALSE(open("LeaderboardPanel"));
}

TEST_F(HomeScreens, AnEmptyBoardSaysSoAndTheBackKeyClosesItWithoutTheExitPanel) {
    home.tap("LeaderboardButton"); // a best of 0 is no entry
    ASSERT_TRUE(open("LeaderboardPanel"));
    EXPECT_TRUE(home.shown("LeaderEmpty"));
    EXPECT_FALSE(home.shown("LeaderRow1"));
    // The same key has two meanings: this press is used up by the open screen, and only the next
    // one reaches the exit panel.
    home.escape();
    EXPECT_FALSE(open("LeaderboardPanel"));
    EXPECT_FALSE(open("ExitPanel"));
    home.escape();
    EXPECT_TRUE(open("ExitPanel")) << "with no screen open the back key asks to quit again";
}

TEST_F(HomeScreens, AchievementsShowTheUnlockedWithTheirDateAndTheLockedDimmedWithTheirDepth) {
    home.gameServices().reportProgress(kIds[0], 100);
    home.gameServices().reportProgress(kIds[1], 100);
    home.tap("AchievementsButton");
    ASSERT_TRUE(open("AchievementsPanel"));
    // Finding the text at position 0 makes this a prefix check, because the date after it varies.
    EXPECT_EQ(text("AchievementStatus1").rfind("Unlocked ", 0), 0u) << text("AchievementStatus1");
    EXPECT_EQ(text("AchievementStatus3"), "Reach 50 m");
    EXPECT_EQ(text("AchievementStatus6"), "Reach 200 m");
    EXPECT_FALSE(home.shown("AchievementLock2"));
    EXPECT_TRUE(home.shown("AchievementLock3"));
    // The second achievement is unlocked and the third is not, so their icons give the lit and the
    // dimmed colour to compare.
    Color lit = home.app->find("AchievementIcon2")->image()->color;
    Color dim = home.app->find("AchievementIcon3")->image()->color;
    EXPECT_LT(dim.r + dim.g + dim.b, 0.5f * (lit.r + lit.g + lit.b));
    home.tap("AchievementsPanelClose");
    EXPECT_FALSE(open("AchievementsPanel"));
}

} // namespace
} // namespace hd
