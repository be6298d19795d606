// The saved preferences on SQLite: one table, read whole at open and kept in memory, so a
// read never touches the disk; a write is a transaction of its own or part of one. How the
// file is opened, checked, moved aside when damaged and kept as WAL: sqlite_file.h.
#include "providers/prefs.h"

#include "base/log.h"
#include "base/message.h"
#include "providers/disk_writes.h"
#include "providers/sqlite_file.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <variant>

namespace hd {

using namespace sqlite_file;

namespace {

// The one table, compared letter for letter at open.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// The game keeps a few dozen keys; a file with more than this many was not ours to begin with.
constexpr int kMaxKeys = 100000;

// What a stored value is; an edited file can hold a real, a blob or a null, which reads as
// the default through either getter.
using Value = std::variant<std::monostate, int64_t, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

const Spec kSpec{"prefs.db",
                 "prefs",
                 "; preferences are kept in memory for this run",
                 {{"prefs", kCreateTable}}};

bool loadValues(Attempt& a, Values& values) {
    int rc = eachRow(a.db.get(), "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
        if (values.size() >= static_cast<size_t>(kMaxKeys)) return false;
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
        values.emplace(columnBytes(s, 0), std::move(v));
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

} // namespace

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

    bool prepareStatements(sqlite3* on, std::string& why) {
        int rc = SQLITE_OK;
        begin = prepare(on, "BEGIN IMMEDIATE", rc);
        if (rc == SQLITE_OK)
            upsert = prepare(on, "INSERT OR REPLACE INTO prefs VALUES(?1, ?2)", rc);
        if (rc == SQLITE_OK) commit = prepare(on, "COMMIT", rc);
        if (rc == SQLITE_OK) rollback = prepare(on, "ROLLBACK", rc);
        if (rc == SQLITE_OK) return true;
        why = errorOf(on);
        close();
        return false;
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
    Impl& impl = *store->impl_;
    Reader reader{
        [&impl](Attempt& a) { return loadValues(a, impl.values); },
        [&impl] { impl.values.clear(); },
        [&impl](sqlite3* db, std::string& why) { return impl.prepareStatements(db, why); }};
    Opened o = sqlite_file::open(kSpec, dir, reader);
    impl.db = std::move(o.db);
    store->path_ = std::move(o.path);
    store->warning_ = std::move(o.warning);
    return store;
}

namespace {

// A stored value the game cannot use as the kind it asks for: an edited file, or one written
// by another program. It reads as the default, and the log says so.
void logUnusable(const std::string& key, const char* holds, const std::string& defaultValue) {
    log::write(
        oneLine("prefs: " + quote(key) + " holds " + holds + "; read as " + quote(defaultValue)));
}

} // namespace

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    const int64_t* v = std::get_if<int64_t>(&it->second);
    if (v && *v >= INT_MIN && *v <= INT_MAX) return static_cast<int>(*v);
    logUnusable(key, v ? "a whole number beyond 32 bits" : "no whole number",
                std::to_string(defaultValue));
    return defaultValue;
}

std::string PreferenceStore::getString(const std::string& key,
                                       const std::string& defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    logUnusable(key, "no text", defaultValue);
    return defaultValue;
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

bool PreferenceStore::failing() const {
    return !impl_->unsaved.empty() && impl_->depth == 0;
}

bool PreferenceStore::commitUnsaved() {
    Impl& impl = *impl_;
    if (impl.unsaved.empty()) return true;
    if (!impl.db || impl.writeUnsaved()) {
        impl.unsaved.clear();
        ++commits_;
        if (impl.db) diskWritten();
        return true;
    }
    if (!sqlite3_get_autocommit(impl.db.get())) impl.step(impl.rollback.get());
    const std::string line = oneLine("prefs: saving " + std::to_string(impl.unsaved.size()) +
                                     " values to " + path_ + " failed (" + impl.error +
                                     "); they are kept for this run and go with the next save");
    // A full disk fails every save from then on: the player hears of it once, the log each
    // time.
    if (failures_++ == 0)
        log::warn(line);
    else
        log::write(line);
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
