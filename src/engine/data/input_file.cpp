#include "data/input_file.h"

#include "base/message.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hd {

bool readInputFile(const std::string& path, std::string& text, std::string* error) {
    auto fail = [&](const char* reason) {
        if (error) *error = printable(path) + ": cannot read: " + reason;
        return false;
    };
    // Non-blocking, so a FIFO put in the file's place is refused rather than waited on; the
    // kind is asked of what was opened, not of the name, which may change in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    // Every read is checked: a file that fails part-way (/proc/self/mem fails at once) is an
    // error, never a shorter or empty script.
    std::string read;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return fail(std::strerror(err));
        }
        if (n == 0) break;
        read.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    text = std::move(read);
    return true;
}

} // namespace hd
