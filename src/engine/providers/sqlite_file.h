#pragma once
// What the stores kept in SQLite files share (the preferences, the game-services records):
// opening a file of ours and nothing else, reading it whole, and when it is damaged moving it
// aside with its companions and starting afresh, or, when nothing can be written, carrying on
// in memory. Engine code only: this is one of the places that talk to SQLite.
//
// Every file is WAL with synchronous=FULL: a write is one append to FILE-wal and one sync; a
// process killed half-way leaves a WAL tail that the next open ignores. FULL rather than
// NORMAL: NORMAL can lose the last writes on power loss, and ours are rare. A file moved aside
// takes its -wal and -shm with it, and one we could not read is closed without a checkpoint,
// so it is kept exactly as we found it.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hd::sqlite_file {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Messages from SQLite and paths can hold line breaks; every warning and log line is one line.
std::string oneLine(std::string s);
std::string errorOf(sqlite3* db);

Stmt prepare(sqlite3* db, const char* sql, int& rc);
std::string columnBytes(sqlite3_stmt* s, int column);

// Steps through every row of SQL, handing each to onRow until it answers false. SQLITE_DONE
// when every row came, SQLITE_ROW when onRow stopped early, else the error.
template <class OnRow> int eachRow(sqlite3* db, const char* sql, OnRow&& onRow) {
    int rc = SQLITE_OK;
    Stmt s = prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        if (!onRow(s.get())) return SQLITE_ROW;
    return rc;
}

// rename() that never replaces what is at `to` (errno EEXIST then): in one step where the
// system can (Linux's renameat2), else by renameIfFree.
bool renameNoReplace(const std::string& from, const std::string& to);
// The same by looking first, for systems without that step; only another copy of the game
// could slip in between the look and the rename.
bool renameIfFree(const std::string& from, const std::string& to);

// How reading a file went: opened, the file itself is bad (it is moved aside), or the place
// or the moment is (a folder we cannot write, a lock, a full disk: the file is left alone).
enum class Outcome { Opened, Broken, Unusable };

struct Attempt {
    Outcome outcome = Outcome::Opened;
    std::string why;
    Db db;

    void fail(int rc, const std::string& what); // Broken or Unusable, by what rc says
    void broken(const std::string& what);
};

// A table of a store: its name and its CREATE statement, compared letter for letter at open.
struct Table {
    const char* name;
    const char* create;
};

struct Spec {
    const char* fileName;      // in the store's folder
    const char* label;         // what warnings start with: "prefs"
    const char* inMemoryNote;  // what they end with: "; preferences are kept in memory ..."
    std::vector<Table> tables; // all of them and nothing else, or a fresh file
};

// What a store does with a healthy file: `load` reads it whole (never called for a fresh
// one; false after a.fail / a.broken); `forget` drops what a file later found broken gave;
// `ready` takes the open connection for good (prepared statements), or says why it cannot.
struct Reader {
    std::function<bool(Attempt&)> load;
    std::function<void()> forget;
    std::function<bool(sqlite3*, std::string& why)> ready;
};

struct Opened {
    Db db;            // null when the store is kept in memory
    std::string path; // empty then
    std::string warning;
};

// The store DIR/spec.fileName (the folder created if missing). Never fails: when the file
// cannot be used, db is null and warning says why in one line.
Opened open(const Spec& spec, const std::string& dir, const Reader& reader);

} // namespace hd::sqlite_file
