// The local device: web addresses, the local clock in ticks, the network check and opening
// addresses.
#include "base/log.h"
#include "providers/device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace hd {
namespace {

using namespace std::chrono;

// Checks the local device by table and by direct call: which addresses count as web addresses, how
// clock times become ticks and ISO text, how route tables are read, and how often the network is
// probed. Tests that depend on local time first set the process's time zone through a scoped
// guard, which puts the old one back. The device's behaviour is steered through its options, which
// can fix or shift the clock, replace the network probe or switch the check off.
struct AddressCase {
    const char* url;
    bool web;
};

// The scheme is matched in any letter case and a host is required: a port, a user part or empty
// brackets alone do not count as one. Spaces and control characters are refused wherever they
// stand, including at the very end.
const AddressCase kAddresses[] = {
    {"http://example.com", true},
    {"https://example.com/a/b?c=d#e", true},
    {"HTTPS://Example.com", true},
    {"hTtP://host:8080/", true},
    {"https://user@host", true},
    {"http://[::1]:80/", true},
    {"", false},
    {"http://", false},
    {"https://", false},
    {"http:///path", false},
    {"http://:80", false},
    {"http://user@", false},
    {"http://[]", false},
    {"http:/example.com", false},
    {"httpx://example.com", false},
    {"ftp://example.com", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"example.com", false},
    {" http://example.com", false},
    {"http://exa mple.com", false},
    {"http://example.com/\n", false},
    {"http://example.com/\t", false},
    {"http://example.com/\x7f", false},
};

TEST(Device, WebAddressesAreHttpOrHttpsWithAHostAndNothingToMisread) {
    for (const AddressCase& c : kAddresses)
        EXPECT_EQ(isWebAddress(c.url), c.web) << '"' << c.url << '"';
}

// The process's time zone, set for one test and put back after.
class Zone {
public:
    explicit Zone(const char* tz) {
        // Copied into a string before setenv, because the pointer from getenv may no longer be
        // valid once the variable changes.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again; changing the variable alone need not affect later
        // conversions.
        tzset();
    }
    ~Zone() {
        // A variable that was not set is removed again rather than set to empty, since an empty TZ
        // means UTC and not the system's own zone.
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

struct ClockCase {
    const char* tz; // POSIX rules, so no zone files are needed
    int64_t unixSeconds;
    const char* local;
};

// POSIX offsets are positive to the west, so IST-5:30 is ahead of UTC and EST5 behind it: second 0
// reads 05:30 in the first and 19:00 of the day before in the second. The year 2000 case falls on
// a leap day that exists because 2000 divides by 400.
const ClockCase kClocks[] = {
    {"UTC0", 0, "1970-01-01T00:00:00.000"},
    {"IST-5:30", 0, "1970-01-01T05:30:00.000"},
    {"EST5", 0, "1969-12-31T19:00:00.000"},
    {"UTC0", 951'825'600, "2000-02-29T12:00:00.000"},
    // Summer time is the offset of that moment, not of today.
    {"CET-1CEST,M3.5.0,M10.5.0/3", 1'704'067'200, "2024-01-01T01:00:00.000"},
    {"CET-1CEST,M3.5.0,M10.5.0/3", 1'719'792'000, "2024-07-01T02:00:00.000"},
};

TEST(Device, TicksCountLocalTimeFromTheYearOne) {
    {
        // The inner block ends this zone before the loop sets its own.
        Zone utc("UTC0");
        // A tick is 100 ns. From the first day of year 1 to 1970 there are 719,162 days, times
        // 86,400 seconds, times 10,000,000 ticks. The next check adds 1500 ms, which is 15,000,000
        // ticks.
        EXPECT_EQ(localTicks(system_clock::time_point{}), 621'355'968'000'000'000ull);
        EXPECT_EQ(localTicks(system_clock::time_point{} + milliseconds(1500)),
                  621'355'968'015'000'000ull);
    }
    for (const ClockCase& c : kClocks) {
        Zone zone(c.tz);
        EXPECT_EQ(isoLocalTime(localTicks(system_clock::time_point{} + seconds(c.unixSeconds))),
                  c.local)
            << c.tz << " " << c.unixSeconds;
    }
}

TEST(Device, IsoTimesOfTicksAcrossTheCalendar) {
    struct Case {
        sys_days day;
        milliseconds inDay;
        const char* iso;
    };
    // The cases take in both ends of the four-digit years and the step from 28 February to 1 March
    // in 1900, which divides by 100 but not by 400 and so has no leap day.
    const Case cases[] = {
        {sys_days{year{1} / 1 / 1}, milliseconds(0), "0001-01-01T00:00:00.000"},
        {sys_days{year{1900} / 2 / 28}, hours(23) + minutes(59), "1900-02-28T23:59:00.000"},
        {sys_days{year{1900} / 3 / 1}, milliseconds(1), "1900-03-01T00:00:00.001"},
        {sys_days{year{2024} / 2 / 29}, hours(12) + seconds(34) + milliseconds(999),
         "2024-02-29T12:00:34.999"},
        {sys_days{year{9999} / 12 / 31}, hours(24) - milliseconds(1), "9999-12-31T23:59:59.999"},
    };
    for (const Case& c : cases) {
        // Counted in milliseconds because 64-bit nanoseconds reach only about 292 years either
        // side of 1970.
        auto fromEpoch = duration_cast<milliseconds>(c.day.time_since_epoch()) + c.inDay;
        // The sum is made in signed numbers because days before 1970 count negative. The first day
        // of year 1 is -62,135,596,800,000 ms, which times 10,000 cancels the epoch's ticks
        // exactly and gives 0.
        auto ticks = static_cast<uint64_t>(static_cast<int64_t>(kUnixEpochTicks) +
                                           fromEpoch.count() * 10'000);
        EXPECT_EQ(isoLocalTime(ticks), c.iso);
    }
}

TEST(Device, AFixedClockStandsStillAndAnOffsetMovesTheRealOne) {
    LocalDeviceOptions fixed;
    fixed.fixedTicks = 638'000'000'000'000'000ull;
    fixed.clockOffsetSeconds = 3600; // a fixed clock ignores it
    EXPECT_EQ(LocalDevice(fixed).nowTicks(), 638'000'000'000'000'000ull);

    Zone utc("UTC0");
    // Read once, before the loop, so the later readings run slightly ahead; the tolerance of 2
    // seconds below absorbs that.
    uint64_t now = localTicks(system_clock::now());
    // A day ahead, and the flag's limits either way: far more than the clock's nanoseconds can
    // hold, so the shift is made in ticks.
    for (int64_t shift :
         {int64_t{0}, int64_t{86'400}, int64_t{10'000'000'000}, int64_t{-10'000'000'000}}) {
        LocalDeviceOptions moved;
        moved.clockOffsetSeconds = shift;
        // Both values become doubles before the subtraction, since the unsigned difference would
        // wrap for the negative shift. The rounding at this size is a matter of microseconds.
        double gap =
            (static_cast<double>(LocalDevice(moved).nowTicks()) - static_cast<double>(now)) /
            kTicksPerSecond;
        EXPECT_NEAR(gap, static_cast<double>(shift), 2) << shift;
    }
    // Five seconds after the start moved back by six would be negative, so the result stops at 0.
    // The next line checks the same stop at the upper end.
    EXPECT_EQ(shiftedTicks(5 * kTicksPerSecond, -6), 0u) << "no moment before the year 1";
    EXPECT_EQ(shiftedTicks(UINT64_MAX - 1, 1), UINT64_MAX) << "nor after the last";
}

struct RouteCase {
    const char* name;
    const char* ipv4;
    const char* ipv6;
    bool route;
};

const char* kV4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Defined before the table below because that table keeps a pointer into this string.
const std::string kLoV6 = "00000000000000000000000000000000 00 00000000000000000000000000000000 "
                          "00 00000000000000000000000000000000 ffffffff 00000001 00000000 "
                          "00200200       lo\n";

// The down row differs from the accepted one only in its flags, 0002 against 0003, so it lacks the
// up bit. The rejected row is up but also carries the reject bit 0200. Rows for a local net or a
// link have a destination that is not the default, and malformed rows count as no route.
const RouteCase kRoutes[] = {
    {"Ipv4Default",
     "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
     "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
     "", true},
    {"Ipv4OnlyTheLocalNet", "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", "",
     false},
    {"Ipv4DefaultDown", "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", "",
     false},
    {"Ipv4DefaultRejected", "eth0\t00000000\t00000000\t0201\t0\t0\t100\t00000000\t0\t0\t0\n", "",
     false},
    {"Ipv6Default", "",
     "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
     "fe800000000000000000000000000001 00000400 00000001 00000000 00450003     eth0\n",
     true},
    {"Ipv6OnlyTheKernelsUnreachableOnLo", "", kLoV6.c_str(), false},
    {"Ipv6OnlyALink", "",
     "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
     "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n",
     false},
    {"Nothing", "", "", false},
    {"Garbage", "eth0 zz\n\n", "short line\n", false},
};

TEST(Device, ADefaultRouteIsOneThatIsUpAndLeadsOffTheMachine) {
    for (const RouteCase& c : kRoutes) {
        // The heading is added only when there are rows, so an empty entry tests wholly empty text
        // rather than a table with a heading alone.
        std::string v4 = c.ipv4[0] ? kV4Header + std::string(c.ipv4) : std::string();
        EXPECT_EQ(hasDefaultRoute(v4, c.ipv6), c.route) << c.name;
    }
}

TEST(Device, TheNetworkIsLookedAtAtMostOnceASecond) {
    int looks = 0;
    LocalDeviceOptions o;
    // The probe counts its calls through a reference, so `looks` has to outlive the device; it
    // does, being declared first.
    o.networkProbe = [&looks] {
        ++looks;
        return false;
    };
    LocalDevice device(o);
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_FALSE(device.internetReachable());
    // The hundred calls take far less than a second, so only the first one probes, and a negative
    // answer is cached like any other.
    EXPECT_EQ(looks, 1);

    // The offline option wins even over a probe that reports a network.
    o.offline = true;
    o.networkProbe = [] { return true; };
    EXPECT_FALSE(LocalDevice(o).internetReachable());
    LocalDeviceOptions tests;
    tests.checkNetwork = false;
    EXPECT_TRUE(LocalDevice(tests).internetReachable());
    // The real look at this machine runs (whatever its answer) and is cached.
    LocalDevice machine;
    // The answer depends on the machine, so only the agreement of two calls in a row is checked.
    EXPECT_EQ(machine.internetReachable(), machine.internetReachable());
}

TEST(Device, OnlyWebAddressesAreOpenedAndEachRefusalIsOneEscapedLine) {
    LocalDevice device;
    // The refusals are read from standard error, so logging has to be on while the addresses are
    // opened; it is switched off again afterwards.
    log::setEnabled(true);
    testing::internal::CaptureStderr();
    device.openUrl("https://example.com/game");
    device.openUrl("file:///etc/passwd");
    device.openUrl("http://a\nb");
    device.openUrl("HTTP://example.com");
    std::string said = testing::internal::GetCapturedStderr();
    log::setEnabled(false);
    // Accepted addresses are kept in call order and with their letter case as given.
    EXPECT_EQ(device.opened(),
              (std::vector<std::string>{"https://example.com/game", "HTTP://example.com"}));
    // One line for each of the two refused addresses. If the line break inside the second were
    // printed raw, there would be three.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find("'file:///etc/passwd'"), std::string::npos) << said;
    EXPECT_NE(said.find("'http://a\\nb'"), std::string::npos) << said;
}

} // namespace
} // namespace hd
