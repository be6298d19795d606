// The game in a browser page: the page's animation frames drive the host, one frame each, and
// the data folder is a copy in memory of one kept in the browser's IndexedDB (IDBFS), read in
// before the game opens its stores and written out after each save. The JavaScript half is
// web/pre.js beside this file.
#ifdef __EMSCRIPTEN__
#include "launcher/game.h"
#include "launcher/host.h"
#include "launcher/report.h"
#include "launcher/runs.h"
#include "launcher/start_trace.h"

#include "base/message.h"
#include "media/background.h"
#include "providers/disk_writes.h"
#include "services/saved_data.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>

namespace hd {

namespace {

// Everything the page's frames carry from one to the next: the browser calls back into it, so
// it lives on the heap for as long as the page does.
struct Page {
    Options options;
    Window window;
    std::unique_ptr<Host> host;
    std::vector<InputEvent> events;
    double lastMs = 0; // performance.now() at the previous frame
    bool sawLoading = false, sawHome = false;
};

Page* page = nullptr;

// Between frames the start-up jobs (pictures, sounds) get a few milliseconds each, so the
// page keeps drawing while they are made; whatever a frame needs sooner it makes itself.
constexpr auto kJobsPerFrame = std::chrono::milliseconds(4);

void stop(const std::string& why) {
    if (!why.empty()) printError(why);
    emscripten_cancel_main_loop();
    if (page && page->host) saveIfLoaded(page->host->app());
}

void frame() {
    Page& p = *page;
    Host& host = *p.host;
    App& app = host.app();
    const double start = emscripten_get_now();
    p.events.clear();
    if (!p.window.poll(app, p.events)) return stop("");
    app.input().setScreenSize(p.window.screenSize());
    float dt = p.lastMs > 0 ? static_cast<float>((start - p.lastMs) / 1000.0) : 1.0f / 60.0f;
    p.lastMs = start;
    // A frame after a stall (a tab in the background) must not fling the ball.
    if (dt > 0.1f) dt = 0.1f;
    const bool goOn = host.frame(dt, p.events);
    p.window.present(app);
    const double took = emscripten_get_now() - start;
    // The moments the page's tests measure: the first frame of the loading screen and of Home.
    const std::string state = stateOf(app);
    if (!p.sawLoading) {
        p.sawLoading = true;
        markStart("presented");
        EM_ASM({ Module.huedrop.times.loading = performance.now(); });
    }
    if (!p.sawHome && state == "home") {
        p.sawHome = true;
        EM_ASM({ Module.huedrop.times.home = performance.now(); });
    }
    EM_ASM({ Module.huedrop.frameTook($0); }, took);
    if (host.exitCode()) return stop(host.error());
    if (!goOn) return stop("");
    // The scenes still to be tried come first: the loading screen switches to Home soon.
    if (!host.tryNextScene()) runBackgroundFor(kJobsPerFrame);
}

// The saved data is in: the game starts on it.
void begin() {
    Page& p = *page;
    int code = kExitOk;
    p.host = Host::load(p.options, p.window.screenSize(), true, code);
    if (!p.host) return; // the reason is printed
    markStart("scene");
    // After each save the folder goes out to the browser's storage.
    onDiskWrite([] { EM_ASM({ Module.huedrop.flush(); }); });
    emscripten_set_main_loop(frame, 0, false);
}

} // namespace

int runInPage(const Options& o) {
    startMaking();
    page = new Page;
    page->options = o;
    std::string err;
    if (!page->window.open("Huedrop", {540, 960}, &err)) {
        printError(err);
        return kExitNoMachine;
    }
    markStart("window");
    page->window.setKeyFingers(keyFingers());
    // The data folder is read in from IndexedDB first; the game begins once it is.
    const std::string dir = dataDirOf(o, true);
    EM_ASM({ Module.huedrop.mountSaves(UTF8ToString($0)); }, dir.c_str());
    return kExitOk;
}

} // namespace hd

// What the page calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE void huedrop_begin() {
    hd::begin();
}

// The page was hidden or shown (visibilitychange, pagehide, pageshow): a phone's app pause,
// which saves. It comes straight from the page's event, since a hidden page gets no frames.
EMSCRIPTEN_KEEPALIVE void huedrop_pause(int hidden) {
    if (!hd::page || !hd::page->host) return;
    hd::page->host->app().pause(hidden != 0);
    // The save above, and whatever came since, go out at once: the page may be gone before a
    // write already on its way ends.
    if (hidden) EM_ASM({ Module.huedrop.flush(true); });
}

// The state the page's tests read, as JSON (see web/pre.js).
EMSCRIPTEN_KEEPALIVE const char* huedrop_state() {
    using nlohmann::json;
    hd::Page* p = hd::page;
    json j;
    if (!p || !p->host) {
        j = {{"scene", "starting"}, {"frame", 0}};
    } else {
        hd::App& app = p->host->app();
        hd::RunSummary s = hd::summarise(app);
        j["scene"] = s.state;
        j["ball_colour"] = s.color.empty() ? "white" : s.color;
        j["coins"] = s.bankedCoins;
        j["gems"] = s.bankedGems;
        j["best_depth"] = s.best;
        j["depth"] = s.depth;
        j["frame"] = p->host->frames();
        j["privacy_shown"] = s.consentShown;
    }
    static std::string text; // kept until the next call, for the caller to read
    text = j.dump();
    return text.c_str();
}

} // extern "C"
#endif
