#pragma once
// The start of the real game binary, headless and in a window, from the moment it is started to
// its first frame, with its parts.
namespace bench {

void startUpOfTheGame();

} // namespace bench
