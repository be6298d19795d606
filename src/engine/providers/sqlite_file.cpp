#include "providers/sqlite_file.h"

#include "providers/prefs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace hd::sqlite_file {

namespace fs = std::filesystem;

namespace {

// Another copy of the game writing at the same moment: worth a short wait, not a frozen game.
constexpr int kBusyTimeoutMs = 2000;

// Whether an error says the file itself is bad (so it is moved aside) rather than the place
// or the moment: a folder we cannot write, another copy of the game holding the lock, a full
// disk or a failing one. Those leave the file alone; moving a healthy store aside because it
// was busy would lose the player's data for no reason.
bool fileAtFault(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_NOLFS:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
        return false;
    case SQLITE_IOERR:
        return rc == SQLITE_IOERR_SHORT_READ;
    default:
        return true;
    }
}

const Table* tableNamed(const Spec& spec, const std::string& name) {
    for (const Table& t : spec.tables)
        if (name == t.name) return &t;
    return nullptr;
}

// Our tables and nothing else, or only some of them, or nothing at all (a new file). Sets
// `missing` to the tables still to be made: all of them for a new file. Some of them only is a
// file made by an older build, which created its tables one by one, killed between two: it
// holds nothing yet and is made whole. Anything else (another table, a view, a trigger, an
// index) was not written by us and is not run.
bool checkSchema(const Spec& spec, Attempt& a, std::vector<const Table*>& missing) {
    size_t rows = 0;
    bool ours = true;
    std::vector<const Table*> present;
    int rc = eachRow(a.db.get(), "SELECT type, name, sql FROM sqlite_master", [&](sqlite3_stmt* s) {
        const Table* t = tableNamed(spec, columnBytes(s, 1));
        ours = ours && ++rows <= spec.tables.size() && columnBytes(s, 0) == "table" && t &&
               columnBytes(s, 2) == t->create;
        if (ours) present.push_back(t);
        return true;
    });
    if (rc != SQLITE_DONE) {
        a.fail(rc, errorOf(a.db.get()));
        return false;
    }
    if (!ours) {
        a.broken(std::string("not a ") + spec.label + " store: its tables are not ours");
        return false;
    }
    missing.clear();
    for (const Table& t : spec.tables)
        if (std::find(present.begin(), present.end(), &t) == present.end()) missing.push_back(&t);
    return true;
}

// integrity_check, not quick_check: quick_check skips the order of the keys, and a file whose
// keys are out of order reads fine and then fails its first write as malformed.
bool integrityCheck(Attempt& a) {
    std::string verdict;
    int rc = eachRow(a.db.get(), "PRAGMA integrity_check(1)", [&](sqlite3_stmt* s) {
        verdict = columnBytes(s, 0);
        return false; // the first line says it
    });
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        a.fail(rc, errorOf(a.db.get()));
        return false;
    }
    if (verdict != "ok") {
        a.broken("integrity_check says " + oneLine(verdict));
        return false;
    }
    return true;
}

bool exec(Attempt& a, const char* sql) {
    int rc = sqlite3_exec(a.db.get(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) a.fail(rc, errorOf(a.db.get()));
    return rc == SQLITE_OK;
}

// Opens FILE and reads it whole. Nothing in it is trusted: the schema must be ours exactly,
// and SQLite is told not to run functions or writes a stored schema could ask for.
Attempt tryOpen(const Spec& spec, const std::string& file, const Reader& reader) {
    Attempt a;
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    a.db.reset(raw);
    if (rc != SQLITE_OK) {
        a.fail(rc, raw ? errorOf(raw) : sqlite3_errstr(rc));
        return a;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    std::vector<const Table*> missing;
    if (!checkSchema(spec, a, missing) || !integrityCheck(a)) return a;
    if (missing.empty() && !reader.load(a)) return a;
    if (sqlite3_db_readonly(raw, "main") == 1) {
        // Either we may not write the file, or its header names a format SQLite can read but
        // not write: ours never does, so that one is not our store.
        if (::access(file.c_str(), W_OK) == 0) {
            a.broken("its header forbids writing");
        } else {
            a.outcome = Outcome::Unusable;
            a.why = "the file is read-only";
        }
        return a;
    }
    if (!exec(a, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL")) return a;
    // One transaction: a kill half-way leaves no table at all, never some of them.
    if (!missing.empty()) {
        if (!exec(a, "BEGIN IMMEDIATE")) return a;
        for (const Table* t : missing)
            if (!exec(a, t->create)) {
                sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
                return a;
            }
        if (!exec(a, "COMMIT")) {
            sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            return a;
        }
    }
    // Ours and healthy: closing may fold the -wal back into the file again.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return a;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string localStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

// Renames FILE and its companions to FILE.TAG-YYYYMMDD-HHMMSS[-N], all with the same name,
// the companions first: if the database itself cannot move, they are put back, so a -wal
// never ends up apart from its database.
bool moveTaggedAside(const std::string& file, const std::string& tag, std::string& aside,
                     std::string& error) {
    const std::string stamp = localStamp();
    for (int n = 1; n <= 1000; ++n) {
        std::string base = file + "." + tag + "-" + stamp;
        if (n > 1) base.append("-").append(std::to_string(n));
        std::vector<std::pair<std::string, std::string>> moved;
        bool nameTaken = false;
        // What SQLite keeps beside a database, then the database itself.
        for (std::string suffix : {"-wal", "-shm", "-journal", ""}) {
            std::string from = file + suffix;
            std::string to = base + suffix;
            if (!suffix.empty() && !exists(from)) continue;
            if (renameNoReplace(from, to)) {
                moved.emplace_back(from, to);
                continue;
            }
            int err = errno;
            for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                std::rename(it->second.c_str(), it->first.c_str());
            if (err != EEXIST) {
                error = "cannot rename " + from + ": " + std::strerror(err);
                return false;
            }
            nameTaken = true;
            break;
        }
        if (!nameTaken) {
            aside = base;
            return true;
        }
    }
    error = "every name for it is taken";
    return false;
}

bool moveAside(const std::string& file, std::string& aside, std::string& error) {
    return moveTaggedAside(file, "broken", aside, error);
}

// A broken file's reading is never kept: the player gets a fresh store, not half of one.
Attempt tryOpenFile(const Spec& spec, const std::string& file, const Reader& reader) {
    Attempt a = tryOpen(spec, file, reader);
    if (a.outcome == Outcome::Broken) reader.forget();
    return a;
}

} // namespace

bool renameIfFree(const std::string& from, const std::string& to) {
    if (exists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A filesystem without the flag, or a system (a browser's) without renameat2.
    return renameIfFree(from, to);
}

std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

std::string errorOf(sqlite3* db) {
    return oneLine(sqlite3_errmsg(db));
}

Stmt prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return Stmt(s);
}

std::string columnBytes(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

void Attempt::fail(int rc, const std::string& what) {
    outcome = fileAtFault(rc) ? Outcome::Broken : Outcome::Unusable;
    why = what;
}

void Attempt::broken(const std::string& what) {
    outcome = Outcome::Broken;
    why = what;
}

Opened open(const Spec& spec, const std::string& dir, const Reader& reader) {
    Opened out;
    const std::string label = std::string(spec.label) + ": ";
    const std::string folder = dir.empty() ? "." : dir;
    const std::string file = (fs::path(folder) / spec.fileName).string();

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        out.warning = oneLine(label + "cannot create the folder " + folder + " (" + ec.message() +
                              ")" + spec.inMemoryNote);
        return out;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        out.warning = oneLine(label + "cannot write in the folder " + folder + " (" +
                              std::strerror(errno) + ")" + spec.inMemoryNote);
        return out;
    }

    Attempt a = tryOpenFile(spec, file, reader);
    if (a.outcome == Outcome::Broken) {
        const std::string why = a.why;
        a.db.reset(); // closed as it was found: no checkpoint
        std::string movedTo, error;
        if (!moveAside(file, movedTo, error)) {
            out.warning = oneLine(label + file + " could not be read (" + why +
                                  ") nor moved aside (" + error + ")" + spec.inMemoryNote);
            return out;
        }
        out.warning = oneLine(label + file + " could not be read (" + why + "); moved it to " +
                              movedTo + " and started afresh");
        a = tryOpenFile(spec, file, reader);
    }

    if (a.outcome == Outcome::Opened) {
        std::string why;
        if (reader.ready(a.db.get(), why)) {
            out.db = std::move(a.db);
            out.path = file;
            return out;
        }
        a.outcome = Outcome::Unusable;
        a.why = why;
        a.db.reset();
    }
    // What could be read stays readable; nothing is written anywhere.
    if (out.warning.empty())
        out.warning =
            oneLine(label + "cannot use " + file + " (" + a.why + ")" + spec.inMemoryNote);
    else
        out.warning +=
            oneLine(", but the fresh store failed too (" + a.why + ")" + spec.inMemoryNote);
    return out;
}

} // namespace hd::sqlite_file

namespace hd {

bool moveFileAside(const std::string& file, const std::string& tag, std::string& aside,
                   std::string& error) {
    if (!sqlite_file::exists(file)) {
        aside.clear();
        return true;
    }
    return sqlite_file::moveTaggedAside(file, tag, aside, error);
}

} // namespace hd
