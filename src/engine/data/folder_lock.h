#pragma once
// One game per data folder. Two games writing one folder each keep their own copy of the
// saved values in memory, and the last to save wins: coins banked by the other are gone. A
// game holds an exclusive flock on DIR/huedrop.lock for as long as it runs; the kernel lets go
// of it when the process ends, however it ends, so a game that was killed never leaves a lock
// behind that blocks the next one. The file itself stays (removing it would let two games
// lock two different files of one name).
#include <memory>
#include <string>

namespace hd {

class FolderLock {
public:
    enum class Outcome { Held, Busy, Failed };

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of DIR (which must exist) without waiting. Busy: another game holds it.
    // Failed: the lock file cannot be made or locked; `why` says so in a few words.
    static Outcome take(const std::string& dir, std::unique_ptr<FolderLock>& out, std::string& why);

    static constexpr const char* kFileName = "huedrop.lock";

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

// Makes DIR (and its parents) if missing and checks that files can be made in it; false with
// the reason in a few words when they cannot.
bool prepareDataFolder(const std::string& dir, std::string& why);

} // namespace hd
