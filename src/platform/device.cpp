// Placeholder until the local device lands.
#include "platform/device.h"

#include <chrono>

namespace hd {

bool isWebAddress(const std::string& url) {
    // Searching back from position 0 can match only at the very start, so this is a case-sensitive
    // prefix test.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

uint64_t LocalDevice::nowTicks() const {
    // A fixed moment is returned as it stands, without clockOffsetSeconds.
    if (o_.fixedTicks) return *o_.fixedTicks;
    // Seconds from 0001-01-01 to 1970-01-01.
    constexpr uint64_t kEpoch = 62135596800ull;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto s = std::chrono::duration_cast<std::chrono::seconds>(now).count() + o_.clockOffsetSeconds;
    // The fraction of a second is already cut, so ticks advance in steps of 10,000,000.
    return (kEpoch + static_cast<uint64_t>(s)) * kTicksPerSecond;
}

bool LocalDevice::internetReachable() {
    return !o_.offline;
}

void LocalDevice::openUrl(const std::string& url) {
    if (isWebAddress(url)) opened_.push_back(url);
}

} // namespace hd
