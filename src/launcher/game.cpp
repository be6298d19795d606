#include "launcher/game.h"

#include "launcher/autoplay.h"

#include "core/ball_death.h"
#include "core/dev_options.h"
#include "core/pictures.h"
#include "core/register.h"
#include "core/shared_state.h"
#include "core/touch_color_switch.h"
#include "fx/register.h"
#include "fx/sounds.h"
#include "hazards/register.h"
#include "pickups/register.h"
#include "platform/image.h"
#include "platform/input_script.h"
#include "platform/log.h"
#include "platform/message.h"
#include "platform/output_file.h"
#include "platform/png.h"
#include "platform/render.h"
#include "platform/window.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/resource.h>

namespace hd {

namespace {

// Pictures are painted once per process and copied into each app.
const std::vector<NamedPicture>& pictures() {
    static const std::vector<NamedPicture> painted = paintGamePictures();
    return painted;
}

// Sounds too: synthesised once, shared by every app.
const std::vector<NamedClip>& sounds() {
    static const std::vector<NamedClip> made = synthGameSounds();
    return made;
}

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// Keys for desktop players: each holds a finger in the middle of one zone.
std::vector<KeyFinger> keyFingers() {
    return {{"Q", zoneCentre(ballColor::Green)},
            {"A", zoneCentre(ballColor::Blue)},
            {"P", zoneCentre(ballColor::Yellow)},
            {"L", zoneCentre(ballColor::Pink)}};
}

struct Loaded {
    std::unique_ptr<App> app;
    int exitCode = 0;
};

Loaded loadGame(const Options& o, glm::ivec2 screen) {
    Loaded l;
    l.app = makeGameApp(o.seed, screen);
    l.app->context<DevOptions>().invincible = o.invincible;
    SharedState& shared = l.app->context<SharedState>();
    if (o.ownMagnet) shared.buyMagnetPU.purchasedMagnet = 1;
    if (o.ownMultiplier) shared.buyCoinMulPU.purchasedCoinMul = 1;
    if (!l.app->assets().sceneExists(o.scene)) {
        printError("unknown scene " + quote(o.scene));
        l.exitCode = kExitBadInput;
        return l;
    }
    try {
        l.app->loadSceneNow(o.scene);
    } catch (const DataError& e) {
        printError(e.what());
        l.exitCode = kExitBadInput;
    }
    return l;
}

// Returns the exit code the run ends with if the screenshot fails, or kExitOk.
int writeScreenshot(App& app, const std::string& path) {
    Image img;
    std::string err;
    if (!renderToImage(app, img, &err)) {
        printError("screenshot: " + err);
        return kExitNoMachine;
    }
    if (!savePng(img, path, &err)) {
        printError("screenshot: " + err);
        return kExitCannotWrite;
    }
    return kExitOk;
}

// Standard output is checked like a file: a report that never arrived is a failed run.
bool writeReport(const std::string& where, const std::string& json) {
    std::string err;
    if (where != "-") {
        if (writeFileSafely(where, json.data(), json.size(), &err)) return true;
        printError("report: " + err);
        return false;
    }
    if (std::fwrite(json.data(), 1, json.size(), stdout) == json.size() && std::fflush(stdout) == 0)
        return true;
    printError(std::string("report: cannot write to standard output: ") + std::strerror(errno));
    return false;
}

} // namespace

std::unique_ptr<App> makeGameApp(uint64_t seed, glm::ivec2 screen) {
    AppConfig cfg;
    // Lets a developer (or a test) point the game at another copy of its data.
    if (const char* dir = std::getenv("HUEDROP_ASSETS_DIR"); dir && *dir) cfg.assetsDir = dir;
    cfg.seed = seed;
    cfg.screen = screen;
    auto app = std::make_unique<App>(cfg);
    registerCoreBehaviours(app->registry());
    registerHazardBehaviours(app->registry());
    registerPickupBehaviours(app->registry());
    registerFxBehaviours(app->registry());
    for (const NamedPicture& p : pictures())
        app->pictures().add(p.name, p.image);
    for (const NamedClip& c : sounds())
        app->clips().add(c.name, c.clip);
    return app;
}

std::string reportJson(const RunSummary& s) {
    std::ostringstream j;
    char buf[64];
    j << "{\"frames\": " << s.frames;
    j << ", \"screen\": [" << s.screen.x << ", " << s.screen.y << "]";
    j << ", \"depth\": " << s.depth;
    j << ", \"color\": " << jsonString(s.color);
    j << ", \"coins\": " << s.coins;
    j << ", \"gems\": " << s.gems;
    j << ", \"deaths\": " << s.deaths;
    j << ", \"death_by\": " << (s.deathBy.empty() ? "null" : jsonString(s.deathBy));
    j << ", \"objects\": " << s.objects;
    j << ", \"chunks\": {";
    for (int k = 0; k < kChunkKinds; ++k)
        j << (k ? ", " : "") << jsonString(kChunkKindNames[k]) << ": " << s.chunks[k];
    j << "}";
    std::snprintf(buf, sizeof buf, "%.3f", s.simSeconds);
    j << ", \"sim_seconds\": " << buf;
    std::snprintf(buf, sizeof buf, "%.1f", s.wallMs);
    j << ", \"wall_ms\": " << buf;
    j << ", \"peak_rss_kb\": " << s.peakRssKb << "}";
    return j.str();
}

int runHeadless(const Options& o) {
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
    Loaded l = loadGame(o, o.screen);
    if (l.exitCode) return l.exitCode;
    App& app = *l.app;
    SharedState& shared = app.context<SharedState>();

    RunSummary s;
    bool wasDead = shared.player.death;
    Autoplay autoplay;
    std::vector<InputEvent> events;
    uint64_t f = 1;
    for (; f <= *o.frames; ++f) {
        events.clear();
        if (const std::vector<InputEvent>* scripted = script.at(f)) events = *scripted;
        if (o.autoplay) autoplay.addTouches(app, events);
        app.frame(o.dt, events);
        if (shared.player.death && !wasDead && ++s.deaths == 1)
            s.deathBy = app.context<DeathLog>().lastCause;
        wasDead = shared.player.death;
        if (o.screenshotAt && *o.screenshotAt == f)
            if (int code = writeScreenshot(app, o.screenshot)) return code;
        // With no run controller to offer a revive, the run ends at the first death; a
        // screenshot still to come is taken first, so the death effect can be looked at.
        bool screenshotPending = o.screenshotAt && *o.screenshotAt > f;
        if (s.deaths > 0 && !screenshotPending) break;
    }
    s.frames = std::min<uint64_t>(f, *o.frames);
    s.screen = app.input().screenSize();
    s.depth = shared.player.blocksCrossed;
    s.color = shared.player.currentColor;
    s.coins = shared.coinCollision.goldCoinCounting;
    s.gems = shared.gemCollision.newGemsCollected;
    s.objects = app.objectCount();
    s.chunks = app.context<LevelStats>().chunksPlaced;
    s.simSeconds = app.time().unscaledTime();
    s.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    s.peakRssKb = peakRssKb();

    if (!o.report.empty() && !writeReport(o.report, reportJson(s) + "\n")) return kExitCannotWrite;
    return kExitOk;
}

int runWindow(const Options& o) {
    Window window;
    std::string err;
    if (!window.open("Huedrop", {540, 960}, &err)) {
        printError(err);
        return kExitNoMachine;
    }
    window.setKeyFingers(keyFingers());
    Loaded l = loadGame(o, window.screenSize());
    if (l.exitCode) return l.exitCode;
    App& app = *l.app;
    auto last = std::chrono::steady_clock::now();
    Autoplay autoplay;
    std::vector<InputEvent> events;
    for (uint64_t f = 1;; ++f) {
        events.clear();
        if (!window.poll(app, events)) break;
        app.input().setScreenSize(window.screenSize());
        if (o.autoplay) autoplay.addTouches(app, events);
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A frame after a stall (a dragged window) must not fling the ball.
        if (dt > 0.1f) dt = 0.1f;
        app.frame(dt, events);
        window.present(app);
        if (o.screenshotAt && *o.screenshotAt == f)
            if (int code = writeScreenshot(app, o.screenshot)) return code;
        if (o.frames && f >= *o.frames) break;
    }
    return kExitOk;
}

} // namespace hd
