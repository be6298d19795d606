#pragma once
// The saved preferences: 32-bit integers and strings by key, in one SQLite table. A key holds
// one value of one kind; reading it as the other kind, or reading a missing key, gives the
// default. Every write is a transaction of its own unless it happens inside transaction(),
// whose writes all land together or not at all, even if the process is killed half-way.
//
// A store that cannot be opened or read is moved aside (renamed with the moment in its name)
// and a fresh one started; a folder that cannot be written leaves a store in memory. Either
// way the game runs, and warning() says what happened in one line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hd {

class PreferenceStore {
public:
    // In memory only: tests, and the fallback when nothing can be written.
    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The store in DIR (created if missing): DIR/prefs.db. Never fails: see warning().
    static std::unique_ptr<PreferenceStore> open(const std::string& dir);

    int getInt(const std::string& key, int defaultValue) const;
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    bool hasKey(const std::string& key) const;
    // Every key held, sorted: what a check of a stored file walks.
    std::vector<std::string> keys() const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    // Runs fn; every write it makes is committed as one transaction. Nested calls join the
    // outer one (and answer true: the outer one commits). False when the commit failed: the
    // values stay in memory for this run and are tried again with the next commit (the first
    // failure of a run is also said on standard error, whatever the log shows). Should fn
    // throw, what it wrote is still committed (memory already shows it) before the throw
    // goes on.
    bool transaction(const std::function<void()>& fn);

    // Empty unless opening had to fall back (moved aside, or memory only).
    const std::string& warning() const { return warning_; }
    const std::string& path() const { return path_; } // empty for a store in memory
    int commits() const { return commits_; }          // transactions committed since open
    int failures() const { return failures_; }        // commits that failed since open
    // True from a failed commit until one succeeds again: values wait in memory only.
    bool failing() const;

private:
    struct Impl;
    bool commitUnsaved();
    std::unique_ptr<Impl> impl_;
    std::string warning_;
    std::string path_;
    int commits_ = 0;
    int failures_ = 0;
};

// Renames FILE (and what SQLite keeps beside it) to FILE.TAG-YYYYMMDD-HHMMSS[-N], never over
// another file; false with the reason in `error` when it cannot. Nothing there: true, and
// `aside` empty.
bool moveFileAside(const std::string& file, const std::string& tag, std::string& aside,
                   std::string& error);

// Where saved data lives: $XDG_DATA_HOME/huedrop, or ~/.local/share/huedrop when that is
// unset, empty or relative (the XDG rules ignore a relative one).
std::string defaultDataDir();

} // namespace hd
