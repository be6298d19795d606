#include "data/output_file.h"

#include "base/message.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hd {
namespace {

namespace fs = std::filesystem;

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;

// Returns 0 or the errno of the write that failed; short writes are carried on.
int writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// A device or a FIFO: there is nothing to replace, only something to write into. No O_CREAT,
// so a node that vanished since we looked is not replaced by a file.
int writeInPlace(const std::string& path, const uint8_t* bytes, size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = writeAll(fd, bytes, size);
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// What followLinks() answers for a link it will not follow; not an errno.
constexpr int kForeignLink = -1;

// The kernel's protected-symlinks rule, which our own following would otherwise get round: in
// a folder anyone may write in and only owners may delete from (/tmp), a link is followed only
// when it is ours or the folder owner's. Anyone else's may have been put there to make us
// write over a file of our own.
bool plantedLink(const std::string& link, const struct stat& st) {
    struct stat folder {};
    std::string parent = fs::path(link).parent_path().string();
    if (::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0) return false;
    bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid;
}

// The file a path finally names, links followed one by one: unlike realpath() this also
// works for a link to a file that does not exist yet, which the write then creates.
int followLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        if (plantedLink(target, st)) return kForeignLink;
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (static_cast<size_t>(n) == link.size()) return ENAMETOOLONG; // changed under us
        fs::path next(std::string(link.data(), static_cast<size_t>(n)));
        target = (next.is_absolute() ? next : fs::path(target).parent_path() / next).string();
    }
    return ELOOP;
}

mode_t newFileMode() {
    // The umask can only be read by setting it. Nothing else in the game creates files, so
    // the moment it is 0 harms no one.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself survive a power cut. The new file is in place whatever this
// answers, so a failure here is no failure of the write.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::string folderOf(const std::string& target) {
    fs::path where(target);
    return where.has_parent_path() ? where.parent_path().string() : ".";
}

// A dot file, so a listing does not show it, named after its target for whoever finds one
// left by a crash; the name is cut so the suffix keeps it within the file name limit. Ready for
// mkostemp.
std::vector<char> tempName(const std::string& target) {
    std::string name =
        folderOf(target) + "/." + fs::path(target).filename().string().substr(0, 64) + ".XXXXXX";
    std::vector<char> temp(name.begin(), name.end());
    temp.push_back('\0');
    return temp;
}

// Writes a new file beside `target` and renames it over. `existing` is the target's status
// when it is there. The only file ever removed is the one made here.
int replaceWhole(const std::string& target, const struct stat* existing, const uint8_t* bytes,
                 size_t size) {
    std::string folder = folderOf(target);
    std::vector<char> temp = tempName(target);
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;

    int err = ::fchmod(fd, existing ? existing->st_mode & 07777 : newFileMode()) == 0 ? 0 : errno;
    if (err == 0) err = writeAll(fd, bytes, size);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(temp.data(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.data());
        return err;
    }
    syncFolder(folder);
    return 0;
}

int writeFile(const std::string& path, const uint8_t* bytes, size_t size) {
    // Links first, each checked as the kernel would: what they lead to is looked at only then.
    std::string target;
    if (int err = followLinks(path, target)) return err;
    struct stat st {};
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists && S_ISDIR(st.st_mode)) return EISDIR;
    if (exists && !S_ISREG(st.st_mode)) return writeInPlace(target, bytes, size);
    return replaceWhole(target, exists ? &st : nullptr, bytes, size);
}

int tryWrite(const std::string& path) {
    std::string target;
    if (int err = followLinks(path, target)) return err;
    struct stat st {};
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists && S_ISDIR(st.st_mode)) return EISDIR;
    if (exists && !S_ISREG(st.st_mode)) {
        // O_NONBLOCK: a FIFO nobody reads yet must not hold the game up here.
        int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return errno == ENXIO ? 0 : errno;
        ::close(fd);
        return 0;
    }
    std::vector<char> temp = tempName(target);
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(temp.data());
    return 0;
}

std::string failure(const std::string& path, int err) {
    return "cannot write " + printable(path) + ": " +
           (err == kForeignLink ? "it leads through a link another user left in a shared "
                                  "folder, which is not followed"
                                : std::strerror(err));
}

} // namespace

bool canWriteFile(const std::string& path, std::string* error) {
    int err = tryWrite(path);
    if (err != 0 && error) *error = failure(path, err);
    return err == 0;
}

bool writeFileSafely(const std::string& path, const void* bytes, size_t size, std::string* error) {
    int err = writeFile(path, static_cast<const uint8_t*>(bytes), size);
    if (err != 0 && error) *error = failure(path, err);
    return err == 0;
}

} // namespace hd
