#pragma once
// The moments of a start, for the start-up benchmark. With HUEDROP_START_TRACE set in the
// environment, each mark writes one line to standard error, "start-trace WHAT NANOSECONDS", the
// moment on the steady clock (the system's monotonic one, the same in every process), so the
// process that started this one can tell how long after its start each moment came. Unset, a
// mark costs one look at a flag.
namespace hd {

void markStart(const char* what);
// The moments the last sound and the last picture were made, for those all made by now.
void markMadeSoFar();

} // namespace hd
