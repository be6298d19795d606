/*
 * Both marks check one cached flag before anything else, so without tracing neither the clock nor
 * the made moments are read.
 */
#include "launcher/start_trace.h"

#include "launcher/game.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace hd {

namespace {

bool tracing() {
    // Read once, at the first mark; a later change to the environment has no effect.
    static const bool on = std::getenv("HUEDROP_START_TRACE") != nullptr;
    return on;
}

void write(const char* what, std::chrono::steady_clock::time_point at) {
    long long ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    std::fprintf(stderr, "start-trace %s %lld\n", what, ns);
}

} // namespace

void markStart(const char* what) {
    if (tracing()) write(what, std::chrono::steady_clock::now());
}

void markMadeSoFar() {
    if (!tracing()) return;
    MadeMoments m = madeMoments();
    // A moment still empty writes no line.
    if (m.sounds) write("sounds-made", *m.sounds);
    if (m.pictures) write("pictures-made", *m.pictures);
}

} // namespace hd
