// The saved preferences on SQLite: one table, read whole at open and kept in memory, so a
// read never touches the disk; a write is a transaction of its own or part of one.
//
// The journal is WAL with synchronous=FULL. A save is then one append to prefs.db-wal and one
// sync, where the rollback journal syncs the journal, the database and the folder on every
// commit; a process killed half-way leaves a WAL tail that the next open ignores, since only
// frames up to the last commit mark count. FULL rather than NORMAL: NORMAL can lose the last
// saves on power loss, and saves are rare enough that the extra sync costs nothing anyone
// feels. The price of WAL is the companion files: a store moved aside takes its -wal and -shm
// with it (a -wal left beside a fresh store would be another store's commits), and a store
// we could not read is closed without a checkpoint, so it is kept exactly as we found it.
#include "platform/prefs.h"

#include "platform/log.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <variant>

namespace hd {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.db";
// The one table, compared letter for letter at open: a file whose schema is anything else
// (another table, a view, a trigger) was not written by us and is not run.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// Another copy of the game saving at the same moment: worth a short wait, not a frozen game.
constexpr int kBusyTimeoutMs = 2000;
// The game keeps a few dozen keys; a file with more than this many was not ours to begin with.
constexpr int kMaxKeys = 100000;

// What a stored value is; an edited file can hold a real, a blob or a null, which reads as
// the default through either getter.
using Value = std::variant<std::monostate, int64_t, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Messages from SQLite (integrity_check's in particular) and paths can hold line breaks; every
// warning and log line is one line.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

std::string errorOf(sqlite3* db) {
    return oneLine(sqlite3_errmsg(db));
}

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

enum class Outcome { Opened, Broken, Unusable };

struct Attempt {
    Outcome outcome = Outcome::Opened;
    std::string why;
    Db db;
    Values values;

    void fail(int rc, const std::string& what) {
        outcome = fileAtFault(rc) ? Outcome::Broken : Outcome::Unusable;
        why = what;
    }
    void broken(const std::string& what) {
        outcome = Outcome::Broken;
        why = what;
    }
};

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

// Our table and nothing else, or nothing at all (a new file). Sets `fresh` for the latter.
bool checkSchema(Attempt& a, bool& fresh) {
    int rows = 0;
    bool ours = false;
    int rc = eachRow(a.db.get(), "SELECT type, name, sql FROM sqlite_master", [&](sqlite3_stmt* s) {
        ours = ++rows == 1 && columnBytes(s, 0) == "table" && columnBytes(s, 1) == "prefs" &&
               columnBytes(s, 2) == kCreateTable;
        return true;
    });
    if (rc != SQLITE_DONE) {
        a.fail(rc, errorOf(a.db.get()));
        return false;
    }
    fresh = rows == 0;
    if (!fresh && !ours) {
        a.broken("not a preference store: its tables are not ours");
        return false;
    }
    return true;
}

// integrity_check, not quick_check: quick_check skips the order of the keys, and a file whose
// keys are out of order reads fine and then fails its first save as malformed.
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

bool loadValues(Attempt& a) {
    int rc = eachRow(a.db.get(), "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
        if (a.values.size() >= static_cast<size_t>(kMaxKeys)) return false;
        if (sqlite3_column_type(s, 0) == SQLITE_NULL) return true;
        Value v;
        switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER:
            v = static_cast<int64_t>(sqlite3_column_int64(s, 1));
            break;
        case SQLITE_TEXT:
            v = columnBytes(s, 1);
            break;
        default:
            break;
        }
        a.values.emplace(columnBytes(s, 0), std::move(v));
        return true;
    });
    if (rc == SQLITE_ROW) {
        a.broken("more than " + std::to_string(kMaxKeys) + " keys");
        return false;
    }
    if (rc != SQLITE_DONE) {
        a.fail(rc, errorOf(a.db.get()));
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
Attempt tryOpen(const std::string& file) {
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

    bool fresh = false;
    if (!checkSchema(a, fresh) || !integrityCheck(a)) return a;
    if (!fresh && !loadValues(a)) return a;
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
    if (fresh && !exec(a, kCreateTable)) return a;
    // Ours and healthy: closing may fold the -wal back into the file again.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return a;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// rename() that never replaces what is at `to`.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A filesystem without the flag: look first. Only another copy of the game could race us.
    if (exists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string localStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

} // namespace

// Renames FILE and its companions to FILE.TAG-YYYYMMDD-HHMMSS[-N], all with the same name,
// the companions first: if the database itself cannot move, they are put back, so a -wal
// never ends up apart from its database.
bool moveFileAside(const std::string& file, const std::string& tag, std::string& aside,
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

namespace {

bool moveAside(const std::string& file, std::string& aside, std::string& error) {
    return moveFileAside(file, "broken", aside, error);
}

} // namespace

bool setStoreAside(const std::string& dir, std::string& aside, std::string& error) {
    const std::string file = (fs::path(dir.empty() ? "." : dir) / kFileName).string();
    if (!exists(file)) return true;
    return moveFileAside(file, "before-fresh", aside, error);
}

struct PreferenceStore::Impl {
    Db db; // declared first, so the statements are finalised before it closes
    Stmt begin, upsert, commit, rollback;
    Values values;
    // Written and not yet committed: this transaction's writes, and those of any commit that
    // failed, which go again with the next one.
    Values unsaved;
    int depth = 0;
    std::string error;

    void close() {
        begin.reset();
        upsert.reset();
        commit.reset();
        rollback.reset();
        db.reset();
    }

    void write(const std::string& key, Value v) {
        values.insert_or_assign(key, v);
        unsaved.insert_or_assign(key, std::move(v));
    }

    bool prepareStatements() {
        int rc = SQLITE_OK;
        begin = prepare(db.get(), "BEGIN IMMEDIATE", rc);
        if (rc == SQLITE_OK)
            upsert = prepare(db.get(), "INSERT OR REPLACE INTO prefs VALUES(?1, ?2)", rc);
        if (rc == SQLITE_OK) commit = prepare(db.get(), "COMMIT", rc);
        if (rc == SQLITE_OK) rollback = prepare(db.get(), "ROLLBACK", rc);
        if (rc != SQLITE_OK) error = errorOf(db.get());
        return rc == SQLITE_OK;
    }

    bool step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) error = errorOf(db.get());
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    bool bindValue(sqlite3_stmt* s, const std::string& key, const Value& v) {
        int rc = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) {
            if (const int64_t* i = std::get_if<int64_t>(&v))
                rc = sqlite3_bind_int64(s, 2, *i);
            else if (const std::string* text = std::get_if<std::string>(&v))
                rc = sqlite3_bind_text64(s, 2, text->data(), text->size(), SQLITE_STATIC,
                                         SQLITE_UTF8);
            else
                rc = sqlite3_bind_null(s, 2);
        }
        if (rc != SQLITE_OK) error = errorOf(db.get());
        return rc == SQLITE_OK;
    }

    bool writeUnsaved() {
        if (!step(begin.get())) return false;
        for (const auto& [key, v] : unsaved)
            if (!bindValue(upsert.get(), key, v) || !step(upsert.get())) return false;
        return step(commit.get());
    }
};

PreferenceStore::PreferenceStore() : impl_(std::make_unique<Impl>()) {}
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& dir) {
    auto store = std::make_unique<PreferenceStore>();
    const std::string folder = dir.empty() ? "." : dir;
    const std::string file = (fs::path(folder) / kFileName).string();
    const std::string inMemory = "; preferences are kept in memory for this run";

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        store->warning_ = oneLine("prefs: cannot create the folder " + folder + " (" +
                                  ec.message() + ")" + inMemory);
        return store;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        store->warning_ = oneLine("prefs: cannot write in the folder " + folder + " (" +
                                  std::strerror(errno) + ")" + inMemory);
        return store;
    }

    Attempt a = tryOpen(file);
    if (a.outcome == Outcome::Broken) {
        const std::string why = a.why;
        a.db.reset(); // closed as it was found: no checkpoint
        std::string movedTo, error;
        if (!moveAside(file, movedTo, error)) {
            store->warning_ = oneLine("prefs: " + file + " could not be read (" + why +
                                      ") nor moved aside (" + error + ")" + inMemory);
            return store;
        }
        store->warning_ = oneLine("prefs: " + file + " could not be read (" + why +
                                  "); moved it to " + movedTo + " and started afresh");
        a = tryOpen(file);
    }

    Impl& impl = *store->impl_;
    if (a.outcome == Outcome::Opened) {
        impl.db = std::move(a.db);
        if (impl.prepareStatements()) {
            impl.values = std::move(a.values);
            store->path_ = file;
            return store;
        }
        a.outcome = Outcome::Unusable;
        a.why = impl.error;
        impl.close();
    }
    // What could be read stays readable; nothing is written anywhere.
    impl.values = std::move(a.values);
    if (store->warning_.empty())
        store->warning_ = oneLine("prefs: cannot use " + file + " (" + a.why + ")" + inMemory);
    else
        store->warning_ += oneLine(", but the fresh store failed too (" + a.why + ")" + inMemory);
    return store;
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    const int64_t* v = std::get_if<int64_t>(&it->second);
    if (!v || *v < INT_MIN || *v > INT_MAX) return defaultValue;
    return static_cast<int>(*v);
}

std::string PreferenceStore::getString(const std::string& key,
                                       const std::string& defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return impl_->values.find(key) != impl_->values.end();
}

std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> out;
    out.reserve(impl_->values.size());
    for (const auto& entry : impl_->values)
        out.push_back(entry.first);
    return out;
}

void PreferenceStore::setInt(const std::string& key, int value) {
    impl_->write(key, static_cast<int64_t>(value));
    if (impl_->depth == 0) commitUnsaved();
}

void PreferenceStore::setString(const std::string& key, const std::string& value) {
    impl_->write(key, value);
    if (impl_->depth == 0) commitUnsaved();
}

bool PreferenceStore::transaction(const std::function<void()>& fn) {
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    {
        Depth inside(impl_->depth);
        try {
            fn();
        } catch (...) {
            if (impl_->depth == 1) commitUnsaved();
            throw;
        }
    }
    return impl_->depth > 0 || commitUnsaved();
}

bool PreferenceStore::commitUnsaved() {
    Impl& impl = *impl_;
    if (impl.unsaved.empty()) return true;
    if (!impl.db || impl.writeUnsaved()) {
        impl.unsaved.clear();
        ++commits_;
        return true;
    }
    if (!sqlite3_get_autocommit(impl.db.get())) impl.step(impl.rollback.get());
    log::write(oneLine("prefs: saving " + std::to_string(impl.unsaved.size()) + " values to " +
                       path_ + " failed (" + impl.error +
                       "); they are kept for this run and go with the next save"));
    return false;
}

std::string defaultDataDir() {
    // The XDG rules ignore a relative XDG_DATA_HOME, as they do an empty one.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/huedrop";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : ".";
    }
    return std::string(home) + "/.local/share/huedrop";
}

} // namespace hd
