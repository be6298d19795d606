#pragma once
// The ways the game runs from the command line. Each returns the process exit code.
#include "launcher/exit_codes.h"
#include "launcher/options.h"
#include "screen/window.h"

#include <vector>

namespace hd {

int runHeadless(const Options& o);
// The game in a window; in a browser it hands the page's frames to the game and returns at
// once, the page going on with the game after that.
int runWindow(const Options& o);
// In a browser: the game on the page's canvas, its saves in the browser's storage. Returns at
// once; the page's animation frames play it.
int runInPage(const Options& o);
// Keys for desktop players: each holds a finger in the middle of one zone.
std::vector<KeyFinger> keyFingers();
// --events-summary: the data folder's events, summed up on standard output.
int printEventsSummary(const Options& o);

} // namespace hd
