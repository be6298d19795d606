// A headless run as `huedrop --headless` plays it, for callgrind to count: after each frame
// named by --marks, callgrind writes out what the frames since the last mark cost, so one
// run gives the cost of each stretch of the descent (scripts/frame-cost reads them). Outside
// callgrind the marks do nothing and it is only the run.
//   huedrop_frame_cost --marks 10000,20000 [huedrop's headless flags]
#include "launcher/game.h"
#include "launcher/host.h"
#include "launcher/options.h"
#include "media/audio.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool readMarks(const std::string& text, std::vector<uint64_t>& out) {
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string part =
            text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char* end = nullptr;
        unsigned long long v = std::strtoull(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0' || v == 0) return false;
        out.push_back(v);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    std::sort(out.begin(), out.end());
    return !out.empty();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args{"--headless"};
    std::vector<uint64_t> marks;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--marks" && i + 1 < argc) {
            if (!readMarks(argv[++i], marks)) {
                hd::printError("--marks: expected frame numbers above 0, split by commas");
                return 2;
            }
            continue;
        }
        args.push_back(a);
    }
    // The run goes on to the last mark unless told otherwise.
    if (!marks.empty() && std::find(args.begin(), args.end(), "--frames") == args.end()) {
        args.push_back("--frames");
        args.push_back(std::to_string(marks.back()));
    }
    hd::Options o;
    std::string error;
    if (!hd::parseOptions(args, o, &error)) {
        hd::printError(error);
        return 2;
    }
    hd::startMaking();
    hd::audio::setDeviceAllowed(false);
    int code = 0;
    std::unique_ptr<hd::Host> host = hd::Host::load(o, o.screen, false, code);
    if (!host) return code;
    std::vector<hd::InputEvent> events;
    size_t next = 0;
    bool more = true;
    while (more) {
        more = host->frame(o.dt, events);
        events.clear();
        if (next < marks.size() && host->frames() == marks[next]) {
            std::string name = "frame " + std::to_string(marks[next++]);
            CALLGRIND_DUMP_STATS_AT(name.c_str());
        }
    }
    if (host->exitCode()) {
        hd::printError(host->error());
        return host->exitCode();
    }
    std::printf("frames %llu\n", static_cast<unsigned long long>(host->frames()));
    return 0;
}
