/*
 * Guards a data folder with a flock that lasts as long as a FolderLock keeps its descriptor open.
 * prepareDataFolder() comes first, since take() creates the lock file but not the folder.
 */
#include "data/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace hd {

// Closing the descriptor releases the lock; O_CLOEXEC at opening keeps a program started by exec
// from holding it on.
FolderLock::~FolderLock() {
    ::close(fd_);
}

FolderLock::Outcome FolderLock::take(const std::string& dir, std::unique_ptr<FolderLock>& out,
                                     std::string& why) {
    const std::string file = dir + "/" + kFileName;
    // Not through a link, and never waiting on a FIFO someone put in its place.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK,
                    0644);
    if (fd < 0) {
        why = std::string("cannot open ") + file + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the file locked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = file + " is not a regular file";
        return Outcome::Failed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved because close() may overwrite errno.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Outcome::Busy;
        why = std::string("cannot lock ") + file + ": " + std::strerror(err);
        return Outcome::Failed;
    }
    // `out` changes only on Held; Busy leaves `why` untouched too.
    out.reset(new FolderLock(fd));
    return Outcome::Held;
}

bool prepareDataFolder(const std::string& dir, std::string& why) {
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        why = "cannot create it: " + ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        why = "not a folder";
        return false;
    }
    // Making a file in a folder takes search permission as well as write.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        why = std::string("cannot write in it: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace hd
