#include "providers/device.h"

#include "base/log.h"
#include "base/message.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <sstream>

namespace hd {

namespace {

constexpr int64_t kDaysFromYear1To1970 = 719'162;
constexpr uint64_t kTicksPerDay = 86'400ull * kTicksPerSecond;

// Year, month and day of a day counted from 1970-01-01 (H. Hinnant's civil_from_days).
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const auto doe = static_cast<unsigned>(z - era * 146'097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

[[maybe_unused]] std::string readText(const char* path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool isRouteUp(unsigned long flags) {
    constexpr unsigned long kUp = 0x0001, kReject = 0x0200; // RTF_UP, RTF_REJECT
    return (flags & kUp) && !(flags & kReject);
}

// /proc/net/route: a header, then "Iface Destination Gateway Flags RefCnt Use Metric Mask ..."
// in hex; the default route has destination and mask 0.
bool ipv4Default(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags, refs, use, metric, mask;
        if (!(f >> iface >> dest >> gateway >> flags >> refs >> use >> metric >> mask)) continue;
        if (iface == "lo" || dest != "00000000" || mask != "00000000") continue;
        if (isRouteUp(std::strtoul(flags.c_str(), nullptr, 16))) return true;
    }
    return false;
}

// /proc/net/ipv6_route: "dest destLen src srcLen nextHop metric refs use flags iface", no
// header; the default route is ::/0. The kernel lists its own unreachable ::/0 on lo.
bool ipv6Default(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string dest, destLen, src, srcLen, hop, metric, refs, use, flags, iface;
        if (!(f >> dest >> destLen >> src >> srcLen >> hop >> metric >> refs >> use >> flags >>
              iface))
            continue;
        if (iface == "lo" || dest != std::string(32, '0') || destLen != "00") continue;
        if (isRouteUp(std::strtoul(flags.c_str(), nullptr, 16))) return true;
    }
    return false;
}

// Some interface other than loopback is up, running and has an IP address.
[[maybe_unused]] bool hasLiveInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        unsigned flags = i->ifa_flags;
        found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) &&
                (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
}

bool machineOnline() {
#ifdef __EMSCRIPTEN__
    // A page sees no interfaces or routes; the browser says whether it has a network.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
#else
    return hasLiveInterface() &&
           hasDefaultRoute(readText("/proc/net/route"), readText("/proc/net/ipv6_route"));
#endif
}

bool isSchemeAt(const std::string& url, const char* scheme, size_t& rest) {
    size_t n = std::char_traits<char>::length(scheme);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    rest = n;
    return true;
}

} // namespace

uint64_t localTicks(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    int64_t unixTicks = duration_cast<nanoseconds>(t.time_since_epoch()).count() / 100;
    time_t secs = system_clock::to_time_t(t);
    tm local{};
    int64_t zone = localtime_r(&secs, &local) ? local.tm_gmtoff : 0;
    return static_cast<uint64_t>(static_cast<int64_t>(kUnixEpochTicks) + unixTicks +
                                 zone * static_cast<int64_t>(kTicksPerSecond));
}

uint64_t shiftedTicks(uint64_t ticks, int64_t seconds) {
    // In ticks, not through the system clock: its nanoseconds hold only 292 years either way,
    // and --clock may move the clock 317.
    constexpr uint64_t kMaxSeconds = UINT64_MAX / kTicksPerSecond;
    uint64_t by = static_cast<uint64_t>(seconds < 0 ? -(seconds + 1) : seconds);
    if (seconds < 0) ++by; // |INT64_MIN| without overflowing
    by = by > kMaxSeconds ? UINT64_MAX : by * kTicksPerSecond;
    if (seconds < 0) return ticks < by ? 0 : ticks - by;
    return ticks > UINT64_MAX - by ? UINT64_MAX : ticks + by;
}

std::string isoLocalTime(uint64_t ticks) {
    int64_t y;
    unsigned mo, d;
    civilFromDays(static_cast<int64_t>(ticks / kTicksPerDay) - kDaysFromYear1To1970, y, mo, d);
    uint64_t inDay = ticks % kTicksPerDay;
    uint64_t secs = inDay / kTicksPerSecond;
    uint64_t ms = inDay % kTicksPerSecond / 10'000;
    char out[40];
    std::snprintf(out, sizeof out, "%04lld-%02u-%02uT%02u:%02u:%02u.%03u",
                  static_cast<long long>(y), mo, d, static_cast<unsigned>(secs / 3600),
                  static_cast<unsigned>(secs / 60 % 60), static_cast<unsigned>(secs % 60),
                  static_cast<unsigned>(ms));
    return out;
}

std::string shortDate(uint64_t ticks) {
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int64_t y;
    unsigned mo, d;
    civilFromDays(static_cast<int64_t>(ticks / kTicksPerDay) - kDaysFromYear1To1970, y, mo, d);
    return std::to_string(d) + " " + kMonths[(mo - 1) % 12] + " " + std::to_string(y);
}

bool isWebAddress(const std::string& url) {
    for (char c : url) {
        auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) return false;
    }
    size_t start = 0;
    if (!isSchemeAt(url, "http://", start) && !isSchemeAt(url, "https://", start)) return false;
    // The host sits between the scheme and the path, after any user name, before any port.
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    std::string host = authority.substr(authority.rfind('@') + 1);
    host = host.substr(0, host[0] == '[' ? host.find(']') + 1 : host.find(':'));
    return !host.empty() && host != "[]";
}

bool hasDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes) {
    return ipv4Default(ipv4Routes) || ipv6Default(ipv6Routes);
}

uint64_t LocalDevice::nowTicks() const {
    if (o_.fixedTicks) {
        double run = o_.runningSeconds ? std::max(0.0, o_.runningSeconds()) : 0.0;
        // Saturates rather than wrapping: a clock never runs round past its end.
        uint64_t moved = static_cast<uint64_t>(std::min(run, 1e11) * 1e7);
        return *o_.fixedTicks > UINT64_MAX - moved ? UINT64_MAX : *o_.fixedTicks + moved;
    }
    return shiftedTicks(localTicks(std::chrono::system_clock::now()), o_.clockOffsetSeconds);
}

bool LocalDevice::internetReachable() {
    if (o_.offline) return false;
    if (!o_.checkNetwork) return true;
    auto now = std::chrono::steady_clock::now();
    if (lastCheck_ && now - *lastCheck_ < std::chrono::seconds(1)) return lastAnswer_;
    lastCheck_ = now;
    lastAnswer_ = o_.networkProbe ? o_.networkProbe() : machineOnline();
    return lastAnswer_;
}

void LocalDevice::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        std::string line = "device: not an http or https address, not opened: ";
        line += quote(url);
        log::write(line);
        return;
    }
    opened_.push_back(url);
    // SDL hands the address to the desktop's opener directly (no shell to misread it).
    if (o_.openForReal && SDL_OpenURL(url.c_str()) != 0) {
        std::string line = "device: cannot open ";
        line += quote(url);
        line += ": ";
        line += SDL_GetError();
        log::write(line);
    }
}

} // namespace hd
