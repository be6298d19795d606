/*
 * Sends diagnostic lines to standard error; write obeys a process-wide switch that starts off,
 * warn ignores it.
 */
#include "base/log.h"

#include "base/message.h"

#include <cstdio>
#include <string>

namespace hd::log {
namespace {
bool gEnabled = false;
}

void setEnabled(bool on) {
    gEnabled = on;
}
bool enabled() {
    return gEnabled;
}

void write(std::string_view line) {
    if (!gEnabled) return;
    // A string_view need not end in a zero byte, so its length bounds the print.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void warn(std::string_view line) {
    std::string shown = printable(line);
    std::fprintf(stderr, "huedrop: warning: %s\n", shown.c_str());
}

} // namespace hd::log
