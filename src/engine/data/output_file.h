#pragma once
// Every file the game writes (screenshots and reports, later saves and event logs) goes
// through here, so that a failed write never leaves half a file where a whole one was, and
// never deletes anything the game did not create.
#include <cstddef>
#include <string>

namespace hd {

// Writes `size` bytes to `path`.
// - A regular file, or nothing yet: the bytes go to a new file in the same folder, which is
//   synced and then renamed over the target, so a reader sees the old file or the new one and
//   never a mix. A symbolic link stays a link: the file it names is the one replaced. A file
//   that was there keeps its permissions; a new one gets the usual ones (0666 less the umask).
// - Anything else that exists (a device such as /dev/null or /dev/full, a FIFO) is opened as
//   it is and written into; it is never replaced or removed. A folder is an error.
// On failure returns false, leaves what was there untouched and, when `error` is given, sets
// it to one line naming the path and the reason.
bool writeFileSafely(const std::string& path, const void* bytes, size_t size, std::string* error);

// Whether writeFileSafely could write `path` now, asked before a long job whose output it will
// be: the folder takes a new file (one is made there and removed), or the device or FIFO opens
// for writing. Nothing that was there changes. On false, `error` is set as writeFileSafely sets
// it. A disk that fills up meanwhile is only found by the write itself.
bool canWriteFile(const std::string& path, std::string* error);

} // namespace hd
