#pragma once
// What the game asks of the device: the wall clock, network reachability, opening a web
// address, quitting. The local device does it for this machine; headless runs only record
// what they were asked to open.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hd {

// Local time as 100-nanosecond ticks since 00:00 on 1 January of the year 1 (proleptic
// Gregorian), the way the game's saved timestamps count.
constexpr uint64_t kTicksPerSecond = 10'000'000;
// 1970-01-01 00:00 in those ticks.
constexpr uint64_t kUnixEpochTicks = 621'355'968'000'000'000ull;

// The moment as local wall-clock ticks: the time zone's offset at that moment (summer time
// included) is added, as the game's clock reads on a phone.
uint64_t localTicks(std::chrono::system_clock::time_point t);
// The moment moved by that many seconds, held at the ends of the tick count rather than
// running round past them.
uint64_t shiftedTicks(uint64_t ticks, int64_t seconds);
// "YYYY-MM-DDThh:mm:ss.mmm": ticks as an ISO 8601 local time, to the millisecond.
std::string isoLocalTime(uint64_t ticks);
// "7 Mar 2025": the day of the moment, as the game's screens show a date.
std::string shortDate(uint64_t ticks);

class Device {
public:
    virtual ~Device() = default;
    virtual uint64_t nowTicks() const = 0;
    virtual bool internetReachable() = 0;
    // Opens only a non-empty http or https address; anything else is logged and dropped.
    // Every accepted address is recorded in opened().
    virtual void openUrl(const std::string& url) = 0;

    // False where the game cannot end itself (a page in a browser): nothing offers to quit.
    virtual bool canQuit() const { return true; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    std::vector<std::string> opened_;

private:
    bool quitRequested_ = false;
};

// True for an http:// or https:// address (the scheme in any case) with a host, and without
// spaces or control characters anywhere.
bool isWebAddress(const std::string& url);

// True when /proc/net/route (IPv4) or /proc/net/ipv6_route text holds a usable default
// route: one that is up, not a reject route, and not on the loopback interface.
bool hasDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes);

struct LocalDeviceOptions {
    bool offline = false;                   // reachability forced off
    bool openForReal = false;               // a window run: hand addresses to the desktop (SDL)
    bool checkNetwork = true;               // false: always reachable unless offline (tests)
    std::optional<uint64_t> fixedTicks;     // the clock starts at this moment (no offset) ...
    std::function<double()> runningSeconds; // ... and moves on by these seconds, if given
    int64_t clockOffsetSeconds = 0;         // added to the real clock
    // Stands in for the look at the machine's interfaces and routes (tests count calls).
    std::function<bool()> networkProbe;
    bool canQuit = true; // false in a browser page, which only its player closes
};

class LocalDevice : public Device {
public:
    explicit LocalDevice(LocalDeviceOptions o = {}) : o_(std::move(o)) {}
    uint64_t nowTicks() const override;
    // A real look at the machine (an interface up with an address, and a default route; in a
    // browser, what it says of its network), taken at most once a second of the steady clock:
    // the game may ask every frame.
    bool internetReachable() override;
    void openUrl(const std::string& url) override;
    bool canQuit() const override { return o_.canQuit; }

private:
    LocalDeviceOptions o_;
    bool lastAnswer_ = true;
    std::optional<std::chrono::steady_clock::time_point> lastCheck_;
};

} // namespace hd
