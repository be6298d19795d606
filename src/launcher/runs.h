#pragma once
// The ways the game runs from the command line. Each returns the process exit code.
#include "launcher/exit_codes.h"
#include "launcher/options.h"

namespace hd {

int runHeadless(const Options& o);
int runWindow(const Options& o);
// --events-summary: the data folder's events, summed up on standard output.
int printEventsSummary(const Options& o);

} // namespace hd
