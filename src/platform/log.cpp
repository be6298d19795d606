/*
 * Writes lines to stderr while a process-wide flag, off at start, is on; otherwise drops them.
 */
#include "platform/log.h"

#include <cstdio>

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
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

} // namespace hd::log
