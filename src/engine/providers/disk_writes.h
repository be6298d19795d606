#pragma once
// Word that something reached the data folder: a transaction committed, an event line written.
// Where the folder is a copy in memory (a browser page keeps the real one in IndexedDB), the
// listener copies it out; elsewhere nobody listens. Frame thread only.
#include <functional>

namespace hd {

// The one listener of the process; an empty function stops listening.
void onDiskWrite(std::function<void()> listener);
void diskWritten();

} // namespace hd
