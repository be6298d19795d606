#include "launcher/game.h"
#include "launcher/options.h"
#include "platform/log.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    hd::Options options;
    std::string error;
    if (!hd::parseOptions(args, options, &error)) {
        std::fprintf(stderr, "huedrop: %s\n%s\n", error.c_str(), hd::usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n", hd::usage());
        return 0;
    }
    hd::log::setEnabled(options.log);
    return options.headless ? hd::runHeadless(options) : hd::runWindow(options);
}
