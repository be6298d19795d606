/*
 * Turns the command line into one run and its exit code. Bad options end it first; then help, the
 * events summary and a headless or windowed run are considered in that order, and the first that
 * applies decides.
 */
#include "base/log.h"
#include "launcher/options.h"
#include "launcher/runs.h"
#include "launcher/start_trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    hd::markStart("main");
    std::vector<std::string> args(argv + 1, argv + argc);
    hd::Options options;
    std::string error;
    if (!hd::parseOptions(args, options, &error)) {
        // One line, like every other failure; the usage is a flag away.
        hd::printError(error + " (huedrop --help shows the usage)");
        return hd::kExitBadInput;
    }
    if (options.help) {
        std::printf("%s\n", hd::usage());
        // printf may only fill a buffer, so a failed write can first show here.
        if (std::fflush(stdout) != 0) {
            hd::printError(std::string("cannot write to standard output: ") + std::strerror(errno));
            return hd::kExitCannotWrite;
        }
        return hd::kExitOk;
    }
    hd::log::setEnabled(options.log);
    if (options.eventsSummary) return hd::printEventsSummary(options);
    return options.headless ? hd::runHeadless(options) : hd::runWindow(options);
}
