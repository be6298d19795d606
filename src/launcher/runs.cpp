#include "launcher/runs.h"

#include "launcher/game.h"
#include "launcher/host.h"
#include "launcher/report.h"
#include "launcher/start_trace.h"

#include "base/message.h"
#include "core/touch_color_switch.h"
#include "data/output_file.h"
#include "providers/device.h"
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

std::vector<KeyFinger> keyFingers() {
    return {{"Q", zoneCentre(ballColor::Green)},
            {"A", zoneCentre(ballColor::Blue)},
            {"P", zoneCentre(ballColor::Yellow)},
            {"L", zoneCentre(ballColor::Pink)}};
}

namespace {

// A recorded run has a clock of its own, from the moment it starts (or the one --clock names)
// and moving with the run's time, which its header names, so the chest and the spin count down
// alike on the replay. Its file is checked first, so a run is not played for nothing: false,
// with the reason said, when it cannot be written.
bool prepareRecording(Options& o) {
    if (o.record.empty()) return true;
    if (!o.clockTicks) {
        o.clockTicks =
            shiftedTicks(localTicks(std::chrono::system_clock::now()), o.clockOffsetSeconds);
        o.clockOffsetSeconds = 0;
    }
    std::string err;
    if (canWriteFile(o.record, &err)) return true;
    printError("record: " + err);
    return false;
}

// The recording whole, its header first; false, with the reason said, when it cannot be written
// (whatever was at its path stays as it was).
bool writeRecording(const Options& o, Host& host, glm::ivec2 screen, bool window) {
    Options run = o;
    run.scene = startScene(o, window);
    run.screen = screen;
    run.frames = host.frames();
    InputScriptWriter head;
    head.header(recordingHeader(run, window));
    head.comment(std::to_string(host.frames()) + " frames " +
                 (window ? "in a window" : "headless") +
                 (o.autoplay ? ", the autoplayer's touches among them" : ""));
    std::string text = head.text() + host.recorded();
    std::string err;
    if (writeFileSafely(o.record, text.data(), text.size(), &err)) return true;
    printError("record: " + err);
    return false;
}

bool writeRunReport(const std::string& where, Host& host,
                    std::chrono::steady_clock::time_point start) {
    RunSummary s = summarise(host.app());
    s.frames = host.frames();
    s.deaths = host.deaths();
    s.deathBy = host.deathBy();
    s.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return writeReport(where, reportJson(s) + "\n");
}

} // namespace

int runHeadless(const Options& given) {
    // Nothing reads a sample here, and a run without a screenshot no pixel: what is never read
    // is never made, and the run does not wait at its end for workers painting what nobody
    // sees.
    if (given.screenshotAt) startPainting();
    audio::setDeviceAllowed(false); // headless runs are silent, whatever the machine has
    Options o = given;
    InputScript script;
    if (!o.inputFile.empty()) {
        std::string err;
        if (!loadInputScript(o.inputFile, script, &err)) {
            printError(err);
            return kExitBadInput;
        }
        // A recording plays as it was recorded.
        if (script.header.line &&
            !applyRecordingHeader(script.header.words,
                                  o.inputFile + ":" + std::to_string(script.header.line), o,
                                  &err)) {
            printError(err);
            return kExitBadInput;
        }
    }
    if (!o.frames) {
        printError("--headless needs --frames N, or an --input recording that gives them "
                   "(huedrop --help shows the usage)");
        return kExitBadInput;
    }
    if (!prepareRecording(o)) return kExitCannotWrite;
    auto start = std::chrono::steady_clock::now();
    int code = kExitOk;
    std::unique_ptr<Host> host = Host::load(o, o.screen, false, code, std::move(script));
    if (!host) return code;
    if (!o.record.empty()) host->startRecording(o.dt);
    markStart("scene");
    std::vector<InputEvent> events; // the script's, which the host adds
    while (host->frame(o.dt, events))
        events.clear();
    bool recorded = o.record.empty() || writeRecording(o, *host, o.screen, false);
    if (host->exitCode()) {
        printError(host->error());
        return host->exitCode();
    }
    if (!o.report.empty() && !writeRunReport(o.report, *host, start)) return kExitCannotWrite;
    markMadeSoFar();
    return recorded ? kExitOk : kExitCannotWrite;
}

int runWindow(const Options& given) {
#ifdef __EMSCRIPTEN__
    return runInPage(given); // a page cannot block in a loop of its own
#endif
    startMaking();
    Options o = given;
    if (!prepareRecording(o)) return kExitCannotWrite;
    Window window;
    std::string err;
    if (!window.open("Huedrop", {540, 960}, &err)) {
        printError(err);
        return kExitNoMachine;
    }
    markStart("window");
    window.setKeyFingers(keyFingers());
    int code = kExitOk;
    const glm::ivec2 screen = window.screenSize();
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Host> host = Host::load(o, screen, true, code);
    if (!host) return code;
    // The window's frames last as long as they take; the recording says how long each was.
    if (!o.record.empty()) host->startRecording(o.dt);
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
            if (!o.record.empty()) writeRecording(o, *host, screen, true);
            printError(host->error());
            return host->exitCode();
        }
    }
    bool written = o.record.empty() || writeRecording(o, *host, screen, true);
    // The report tells the run as the player left it, before the closing save.
    if (!o.report.empty()) written = writeRunReport(o.report, *host, start) && written;
    // Closing the window, the exit panel's confirm or the last frame: what the player has is
    // kept.
    saveIfLoaded(app);
    markMadeSoFar();
    return written ? kExitOk : kExitCannotWrite;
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
