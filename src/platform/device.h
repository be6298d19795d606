#pragma once
// What the game asks of the device: the wall clock, network reachability, opening a web
// address, quitting. The local device does it for this machine; headless runs only record
// what they were asked to open.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hd {

// Local time as 100-nanosecond ticks since 00:00 on 1 January of the year 1.
constexpr uint64_t kTicksPerSecond = 10'000'000;

class Device {
public:
    virtual ~Device() = default;
    virtual uint64_t nowTicks() const = 0;
    virtual bool internetReachable() = 0;
    // Opens only a non-empty http or https address; anything else is logged and dropped.
    // Every accepted address is recorded in opened().
    virtual void openUrl(const std::string& url) = 0;

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    std::vector<std::string> opened_;

private:
    bool quitRequested_ = false;
};

// True for a non-empty http:// or https:// address without spaces or control characters.
bool isWebAddress(const std::string& url);

struct LocalDeviceOptions {
    bool offline = false;               // reachability forced off
    bool openForReal = false;           // a window run: hand addresses to the desktop (SDL)
    bool checkNetwork = true;           // false: always reachable unless offline (tests)
    std::optional<uint64_t> fixedTicks; // the clock stands still at this moment
    int64_t clockOffsetSeconds = 0;     // added to the real clock
};

class LocalDevice : public Device {
public:
    explicit LocalDevice(LocalDeviceOptions o = {}) : o_(o) {}
    uint64_t nowTicks() const override;
    bool internetReachable() override; // a real check of the machine, at most once a second
    void openUrl(const std::string& url) override;

private:
    LocalDeviceOptions o_;
    bool lastAnswer_ = true;
    int64_t lastCheckMs_ = -1'000'000;
};

} // namespace hd
