#pragma once
// Files from outside (scene data, input scripts) read whole, as the loaders parse them.
#include <string>

namespace hd {

// Reads the regular file at `path` into `text`. A folder or a pipe in its place is refused
// rather than read as garbage or waited on for ever. On failure returns false and, when
// `error` is given, sets it to "PATH: cannot read: REASON".
bool readInputFile(const std::string& path, std::string& text, std::string* error);

} // namespace hd
