#include "launcher/runs.h"

#include "launcher/game.h"
#include "launcher/host.h"
#include "launcher/report.h"
#include "launcher/start_trace.h"

#include "base/message.h"
#include "core/touch_color_switch.h"
#include "screen/window.h"
#include "services/events_summary.h"
#include "services/saved_data.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace hd {

namespace {

// Keys for desktop players: each holds a finger in the middle of one zone.
std::vector<KeyFinger> keyFingers() {
    return {{"Q", zoneCentre(ballColor::Green)},
            {"A", zoneCentre(ballColor::Blue)},
            {"P", zoneCentre(ballColor::Yellow)},
            {"L", zoneCentre(ballColor::Pink)}};
}

} // namespace

int runHeadless(const Options& o) {
    // Nothing reads a sample here, and a run without a screenshot no pixel: what is never read
    // is never made, and the run does not wait at its end for workers painting what nobody
    // sees.
    if (o.screenshotAt) startPainting();
    audio::setDeviceAllowed(false); // headless runs are silent, whatever the machine has
    InputScript script;
    if (!o.inputFile.empty()) {
        std::string err;
        if (!loadInputScript(o.inputFile, script, &err)) {
            printError(err);
            return kExitBadInput;
        }
    }
    auto start = std::chrono::steady_clock::now();
    int code = kExitOk;
    std::unique_ptr<Host> host = Host::load(o, o.screen, false, code, std::move(script));
    if (!host) return code;
    markStart("scene");
    std::vector<InputEvent> events; // the script's, which the host adds
    while (host->frame(o.dt, events))
        events.clear();
    if (host->exitCode()) {
        printError(host->error());
        return host->exitCode();
    }

    RunSummary s = summarise(host->app());
    s.frames = host->frames();
    s.deaths = host->deaths();
    s.deathBy = host->deathBy();
    s.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!o.report.empty() && !writeReport(o.report, reportJson(s) + "\n")) return kExitCannotWrite;
    markMadeSoFar();
    return kExitOk;
}

int runWindow(const Options& o) {
    startMaking();
    Window window;
    std::string err;
    if (!window.open("Huedrop", {540, 960}, &err)) {
        printError(err);
        return kExitNoMachine;
    }
    markStart("window");
    window.setKeyFingers(keyFingers());
    int code = kExitOk;
    std::unique_ptr<Host> host = Host::load(o, window.screenSize(), true, code);
    if (!host) return code;
    App& app = host->app();
    markStart("scene");
    auto last = std::chrono::steady_clock::now();
    std::vector<InputEvent> events;
    for (bool goOn = true; goOn;) {
        events.clear();
        if (!window.poll(app, events)) break;
        app.input().setScreenSize(window.screenSize());
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A frame after a stall (a dragged window) must not fling the ball.
        if (dt > 0.1f) dt = 0.1f;
        goOn = host->frame(dt, events);
        window.present(app);
        if (host->frames() == 1) markStart("presented");
        if (host->exitCode()) {
            printError(host->error());
            return host->exitCode();
        }
    }
    // Closing the window, the exit panel's confirm or the last frame: what the player has is
    // kept.
    saveIfLoaded(app);
    markMadeSoFar();
    return kExitOk;
}

int printEventsSummary(const Options& o) {
    std::string file = dataDirOf(o, true) + "/events.jsonl";
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        std::printf("%s: no events yet\n", printable(file).c_str());
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!std::filesystem::is_regular_file(status) || !in) {
            printError("cannot read " + file + (in ? ": not a file" : ""));
            return kExitBadInput;
        }
        std::string text = formatSummary(summariseEvents(in), printable(file));
        if (in.bad()) {
            printError("cannot read " + file);
            return kExitBadInput;
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        printError(std::string("cannot write to standard output: ") + std::strerror(errno));
        return kExitCannotWrite;
    }
    return kExitOk;
}

} // namespace hd
