// The local game-services platform. Reports change the records in memory first, then the
// file, one transaction a report; a write that fails is said in the log and the records stay
// for this run. Rows of ids the game no longer uses are left in the file and not shown.
#include "providers/game_services.h"

#include "base/log.h"
#include "data/data_check.h"
#include "providers/disk_writes.h"
#include "providers/sqlite_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace hd {

using namespace sqlite_file;

namespace {

// The key covers board and score together, so a board holds each score once. reportScore drops a
// repeated score before it gets here, which keeps the plain INSERT in writeScores from colliding.
constexpr const char* kScores =
    "CREATE TABLE scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT "
    "NULL, PRIMARY KEY(leaderboard, score)) WITHOUT ROWID";
constexpr const char* kAchievements =
    "CREATE TABLE achievements(id TEXT PRIMARY KEY NOT NULL, percent REAL NOT NULL, unlocked "
    "INTEGER NOT NULL) WITHOUT ROWID";
// Ten entries for each of a few leaderboards and a handful of achievements: a file with more
// rows than this was not written by us.
constexpr int kMaxRows = 10000;

// The third text is worded as a tail, starting with a semicolon, to follow a message about what
// went wrong.
const Spec kSpec{"services.db",
                 "game services",
                 "; scores and achievements are kept in memory for this run",
                 {{"scores", kScores}, {"achievements", kAchievements}}};

// Leaves the board sorted best first and cut to kTopEntries. reportScore relies on that order when
// it takes entries.back() as the lowest score kept, and topScores hands it out as it stands.
void keepTop(std::vector<LocalGameServices::Entry>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.score > b.score; });
    if (entries.size() > LocalGameServices::kTopEntries)
        entries.resize(LocalGameServices::kTopEntries);
}

} // namespace

// The file side of the records. With no database, as in a store built by the constructor alone, db
// and the statements stay empty and transaction() returns at once.
struct LocalGameServices::Impl {
    Db db; // declared first, so the statements are finalised before it closes
    Stmt begin, commit, rollback, clearScores, addScore, putAchievement;
    std::string error;

    void close() {
        begin.reset();
        commit.reset();
        rollback.reset();
        clearScores.reset();
        addScore.reset();
        putAchievement.reset();
        db.reset();
    }

    // Works on the connection passed in because db is still empty here: open() moves the
    // connection into it only after sqlite_file::open returns. Each step runs only while rc is
    // good, so the first failure is the one reported.
    bool prepareStatements(sqlite3* on, std::string& why) {
        int rc = SQLITE_OK;
        begin = prepare(on, "BEGIN IMMEDIATE", rc);
        if (rc == SQLITE_OK) commit = prepare(on, "COMMIT", rc);
        if (rc == SQLITE_OK) rollback = prepare(on, "ROLLBACK", rc);
        if (rc == SQLITE_OK)
            clearScores = prepare(on, "DELETE FROM scores WHERE leaderboard = ?1", rc);
        if (rc == SQLITE_OK) addScore = prepare(on, "INSERT INTO scores VALUES(?1, ?2, ?3)", rc);
        if (rc == SQLITE_OK)
            putAchievement =
                prepare(on, "INSERT OR REPLACE INTO achievements VALUES(?1, ?2, ?3)", rc);
        if (rc == SQLITE_OK) return true;
        // The message is read before close(), since finalising statements can change what the
        // connection reports as its last error.
        why = errorOf(on);
        close();
        return false;
    }

    // Runs a statement that yields no rows and makes it ready for the next use. The error text is
    // taken before the reset, and the bindings are cleared so that no pointer to a caller's string
    // stays behind.
    bool run(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) error = errorOf(db.get());
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    }

    // SQLITE_STATIC makes SQLite use the caller's bytes without a copy, so the text must stay
    // alive and unchanged until run() has stepped the statement and cleared it.
    bool bindText(sqlite3_stmt* s, int at, const std::string& text) {
        return sqlite3_bind_text64(s, at, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
               SQLITE_OK;
    }

    // fn binds and runs the writes; all of them land or none.
    template <class Fn> void transaction(const std::string& path, Fn&& fn) {
        if (!db) return;
        // The chain stops at the first failure, so COMMIT is reached only when BEGIN and every
        // write of fn succeeded. Listeners hear of the write only after the commit.
        if (run(begin.get()) && fn() && run(commit.get())) {
            diskWritten();
            return;
        }
        // Autocommit is on when no transaction is open: BEGIN itself failed, or SQLite already
        // rolled back by itself, as it can on a full disk. A ROLLBACK then would only be another
        // error.
        if (!sqlite3_get_autocommit(db.get())) run(rollback.get());
        log::write(oneLine("game services: saving to " + path + " failed (" + error +
                           "); the records are kept for this run"));
    }

    // Replaces the whole board: one DELETE, then an INSERT for each entry, so a score that keepTop
    // dropped leaves the file too. It must run inside transaction(), or a failure halfway would
    // lose the old rows.
    bool writeScores(const std::string& leaderboard, const std::vector<Entry>& entries) {
        if (!bindText(clearScores.get(), 1, leaderboard) || !run(clearScores.get())) return false;
        for (const Entry& e : entries) {
            sqlite3_stmt* s = addScore.get();
            if (!bindText(s, 1, leaderboard) || sqlite3_bind_int64(s, 2, e.score) != SQLITE_OK ||
                sqlite3_bind_int64(s, 3, static_cast<int64_t>(e.reached)) != SQLITE_OK || !run(s))
                return false;
        }
        return true;
    }

    // The id is the primary key, so REPLACE overwrites the achievement's earlier row instead of
    // adding a second.
    bool writeAchievement(const std::string& id, const Achievement& a) {
        sqlite3_stmt* s = putAchievement.get();
        return bindText(s, 1, id) && sqlite3_bind_double(s, 2, a.percent) == SQLITE_OK &&
               sqlite3_bind_int64(s, 3, static_cast<int64_t>(a.unlocked)) == SQLITE_OK && run(s);
    }
};

LocalGameServices::LocalGameServices(Config config)
    : config_(std::move(config)), impl_(std::make_unique<Impl>()) {}

LocalGameServices::~LocalGameServices() = default;

std::unique_ptr<LocalGameServices> LocalGameServices::open(const std::string& dir, Config config) {
    auto gs = std::make_unique<LocalGameServices>(std::move(config));
    LocalGameServices& g = *gs;
    auto load = [&g](Attempt& a) {
        int rows = 0;
        // Records of ours that no report could have made (an edited file): a best depth below
        // 1, a moment of 0, a percent out of range. They are not shown, and the next write of
        // that board or achievement leaves them out.
        int impossible = 0;
        // One count runs over both tables, and rows of unknown ids count too. Row 10001 makes the
        // callback return false, which ends eachRow with SQLITE_ROW.
        auto counted = [&rows] { return ++rows <= kMaxRows; };
        int rc = eachRow(
            a.db.get(), "SELECT leaderboard, score, reached FROM scores", [&](sqlite3_stmt* s) {
                if (!counted()) return false;
                std::string id = columnBytes(s, 0);
                if (!g.known(g.config_.leaderboards, id)) return true;
                int64_t score = sqlite3_column_int64(s, 1);
                int64_t reached = sqlite3_column_int64(s, 2);
                if (sqlite3_column_type(s, 1) != SQLITE_INTEGER ||
                    sqlite3_column_type(s, 2) != SQLITE_INTEGER || score < 1 || reached < 1) {
                    ++impossible;
                    return true;
                }
                g.scores_[id].push_back({score, static_cast<uint64_t>(reached)});
                return true;
            });
        if (rc == SQLITE_DONE)
            rc = eachRow(a.db.get(), "SELECT id, percent, unlocked FROM achievements",
                         [&](sqlite3_stmt* s) {
                             if (!counted()) return false;
                             std::string id = columnBytes(s, 0);
                             double percent = sqlite3_column_double(s, 1);
                             int64_t unlocked = sqlite3_column_int64(s, 2);
                             int kind = sqlite3_column_type(s, 1);
                             if (!g.known(g.config_.achievements, id)) return true;
                             // A moment of unlocking and a percent of 100 must come together: 100
                             // with a moment is kept, while 100 with moment 0, or 60 with a
                             // moment, is left out.
                             if ((kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) ||
                                 !std::isfinite(percent) || percent < 0 || percent > 100 ||
                                 sqlite3_column_type(s, 2) != SQLITE_INTEGER || unlocked < 0 ||
                                 (unlocked > 0) != (percent == 100)) {
                                 ++impossible;
                                 return true;
                             }
                             g.achievements_[id] = {percent, static_cast<uint64_t>(unlocked)};
                             return true;
                         });
        // SQLITE_ROW here means a callback stopped the reading at the row limit, in either table;
        // other codes besides SQLITE_DONE are database errors.
        if (rc == SQLITE_ROW) {
            a.broken("more than " + std::to_string(kMaxRows) + " rows");
            return false;
        }
        if (rc != SQLITE_DONE) {
            a.fail(rc, errorOf(a.db.get()));
            return false;
        }
        // The SELECT asks for no order and an edited file may hold more than ten rows for a board,
        // so each one is sorted and cut before use.
        for (auto& [id, entries] : g.scores_)
            keepTop(entries);
        if (impossible > 0)
            log::write(oneLine("game services: " + std::to_string(impossible) + " records in " +
                               sqlite3_db_filename(a.db.get(), "main") +
                               " that no report makes (a depth below 1, a moment of 0, a "
                               "percent out of range) are left out"));
        return true;
    };
    // The second function empties both maps, so that records read in one attempt do not mix with
    // those of another. The third leaves its statements in impl_, ready for the connection stored
    // below.
    Reader reader{
        load,
        [&g] {
            g.scores_.clear();
            g.achievements_.clear();
        },
        [&g](sqlite3* db, std::string& why) { return g.impl_->prepareStatements(db, why); }};
    Opened o = sqlite_file::open(kSpec, dir, reader);
    g.impl_->db = std::move(o.db);
    g.path_ = std::move(o.path);
    g.warning_ = std::move(o.warning);
    return gs;
}

// Never 0, which stands for "not yet" in the records.
uint64_t LocalGameServices::now() const {
    // A missing clock gives 0, which becomes 1 here. Loading refuses a score whose moment is below
    // 1, so this also keeps saved entries readable.
    return std::max<uint64_t>(config_.clock ? config_.clock() : 0, 1);
}

bool LocalGameServices::known(const std::vector<std::string>& ids, const std::string& id) const {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void LocalGameServices::reportScore(const std::string& leaderboard, int64_t score) {
    if (!known(config_.leaderboards, leaderboard)) {
        log::write("game services: score " + std::to_string(score) + " for unknown leaderboard '" +
                   data::shown(leaderboard) + "' refused");
        return;
    }
    if (score <= 0) {
        // A board of bests: nothing reached yet is no entry, and less than nothing is an error.
        if (score < 0)
            log::write("game services: score " + std::to_string(score) + " for leaderboard '" +
                       leaderboard + "' refused: expected 0 or more");
        return;
    }
    std::vector<Entry>& entries = scores_[leaderboard];
    for (const Entry& e : entries)
        if (e.score == score) return; // reached before: its first moment stands
    // On a full board whose lowest score is 12, a report of 11 ends here, while 13 is added as an
    // eleventh entry and keepTop then drops the 12.
    if (entries.size() >= kTopEntries && score <= entries.back().score) return;
    entries.push_back({score, now()});
    keepTop(entries);
    // Memory is not undone when the write fails. As the whole board is written each time, the next
    // new score on it also saves entries that an earlier failure left out.
    impl_->transaction(path_, [&] { return impl_->writeScores(leaderboard, entries); });
}

void LocalGameServices::reportProgress(const std::string& id, double percent) {
    if (!known(config_.achievements, id)) {
        log::write("game services: progress for unknown achievement '" + data::shown(id) +
                   "' refused");
        return;
    }
    // NaN compares false with both bounds, so the range tests alone would let it through; isfinite
    // stops it.
    if (!std::isfinite(percent) || percent < 0 || percent > 100) {
        log::write("game services: progress " + data::formatted(percent) + " for achievement '" +
                   id + "' refused: expected 0 to 100");
        return;
    }
    // A first report starts from a record of 0 percent. After 40, a report of 30 returns below
    // without a write, 55 is saved, and 100 also sets the moment.
    Achievement& a = achievements_[id];
    // Progress only goes up, and the moment of unlocking is the first one.
    if (percent <= a.percent && !(percent == 100 && a.unlocked == 0)) return;
    a.percent = std::max(a.percent, percent);
    if (a.percent == 100 && a.unlocked == 0) a.unlocked = now();
    impl_->transaction(path_, [&] { return impl_->writeAchievement(id, a); });
}

std::vector<LocalGameServices::Entry>
LocalGameServices::topScores(const std::string& leaderboard) const {
    // Uses find because operator[] would add an empty board, which a const method cannot do. The
    // caller gets a copy that later reports don't change.
    auto it = scores_.find(leaderboard);
    return it == scores_.end() ? std::vector<Entry>{} : it->second;
}

// An unknown id and one never reported both read as 0 percent and locked.
LocalGameServices::Achievement LocalGameServices::achievement(const std::string& id) const {
    auto it = achievements_.find(id);
    return it == achievements_.end() ? Achievement{} : it->second;
}

std::vector<std::string> LocalGameServices::unlocked() const {
    std::vector<std::string> out;
    // Walks the configured list, since the map would give the ids in alphabetical order.
    for (const std::string& id : config_.achievements)
        if (achievement(id).unlocked) out.push_back(id);
    return out;
}

LocalGameServices::Screen LocalGameServices::takeScreenRequest() {
    // Reading also resets the request, so a screen is opened once. If both screens were asked for
    // since the last call, the later one wins.
    return std::exchange(screen_, Screen::None);
}

} // namespace hd
