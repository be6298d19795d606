#include "providers/analytics.h"

#include "base/log.h"
#include "base/message.h"
#include "providers/device.h"
#include "providers/disk_writes.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hd {

namespace {

using Fields = nlohmann::ordered_json;

const char* statusName(ProgressionStatus s) {
    switch (s) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    return "start";
}

std::string makeLine(uint64_t ticks, const char* kind, const Fields& fields) {
    Fields line;
    line["time"] = isoLocalTime(ticks);
    line["kind"] = kind;
    for (const auto& [key, value] : fields.items())
        line[key] = value;
    // Names come from the game and the player: a bad byte becomes U+FFFD instead of an
    // exception out of the frame.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Whether the file's last byte ends a line (an empty file does): a run that died mid-write
// left it open.
bool endsLine(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return true;
    char last = '\n';
    return pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

} // namespace

LocalAnalytics::~LocalAnalytics() {
    if (fd_ >= 0) close(fd_);
}

void LocalAnalytics::setCustomUserId(const std::string& id) {
    append("userId", makeLine(now(), "userId", {{"id", id}}));
}

void LocalAnalytics::initialize() {
    append("initialize", makeLine(now(), "initialize", Fields::object()));
}

void LocalAnalytics::progression(ProgressionStatus status, const std::string& name, int score) {
    append("progression",
           makeLine(now(), "progression",
                    {{"status", statusName(status)}, {"name", name}, {"score", score}}));
}

void LocalAnalytics::resource(ResourceFlow flow, const std::string& currency, float amount,
                              const std::string& itemType, const std::string& itemId) {
    append("resource", makeLine(now(), "resource",
                                {{"flow", flow == ResourceFlow::Source ? "source" : "sink"},
                                 {"currency", currency},
                                 {"amount", amount},
                                 {"itemType", itemType},
                                 {"itemId", itemId}}));
}

uint64_t LocalAnalytics::now() const {
    return clock_ ? clock_() : localTicks(std::chrono::system_clock::now());
}

void LocalAnalytics::append(const std::string& kind, std::string line) {
    ++counts_[kind];
    last_ = line;
    if (path_.empty() || !openFile()) return;
    // One write per line: appends from other writers land between lines, never inside one.
    // A line cut short before gets its end first, so it cannot swallow this one.
    if (lineOpen_) line.insert(line.begin(), '\n');
    line += '\n';
    ssize_t n;
    do {
        n = ::write(fd_, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(line.size())) {
        lineOpen_ = false;
        diskWritten();
        return;
    }
    lineOpen_ = n > 0;
    warnOnce(n < 0 ? std::strerror(errno) : "the disk took only the start of a line");
}

bool LocalAnalytics::openFile() {
    if (fd_ >= 0) return true;
    if (refused_) return false;
    // Read access only to see how the file ends; a file we may only write is still written.
    // Non-blocking, and only a regular file is kept: a FIFO or a device planted in its place
    // would otherwise hold the frame in a write that never returns.
    const int flags = O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(path_.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path_.c_str(), O_WRONLY | flags, 0666);
    if (fd < 0) {
        warnOnce(std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refused_ = true;
        warnOnce("not a regular file");
        return false;
    }
    fd_ = fd;
    lineOpen_ = !endsLine(fd_);
    return true;
}

void LocalAnalytics::warnOnce(const std::string& what) {
    if (warned_) return;
    warned_ = true;
    std::string line = "analytics: cannot write events to ";
    line += quote(path_);
    line += ": ";
    line += what;
    line += " (the game goes on without the file)";
    log::write(line);
}

} // namespace hd
