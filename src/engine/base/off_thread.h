#pragma once
// How work that may run beside the frame thread is launched with std::async. A browser page
// has one thread: there the work waits until its result is first asked for, and runs then.
#include <future>

namespace hd {

inline constexpr std::launch kOffThread =
#ifdef __EMSCRIPTEN__
    std::launch::deferred;
#else
    std::launch::async;
#endif

} // namespace hd
