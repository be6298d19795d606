// How the host starts a game: the app loaded, its data folder claimed, its services wired.
#include "launcher/host.h"

#include "launcher/exit_codes.h"
#include "launcher/game.h"
#include "launcher/start_trace.h"

#include "base/log.h"
#include "base/message.h"
#include "core/dev_options.h"
#include "core/shared_state.h"
#include "services/settings.h"

#include <chrono>

namespace hd {

namespace {

AdMode adMode(const std::string& name) {
    if (name == "nofill") return AdMode::NoFill;
    if (name == "fail") return AdMode::Fail;
    if (name == "slow") return AdMode::Slow;
    return AdMode::Fill;
}

// --fresh: the folder's store and events go aside (nothing is deleted), so the game starts as
// on a new phone. False, with the reason printed, if they cannot.
bool setAsideForFresh(const std::string& dir) {
    for (const char* name : {"prefs.db", "services.db", "events.jsonl"}) {
        std::string aside, error;
        if (!moveFileAside(dir + "/" + name, "before-fresh", aside, error)) {
            printError("--fresh: cannot set the saved data aside: " + error);
            return false;
        }
    }
    return true;
}

// The data folder a run keeps its store, records and events in, made and locked for it (the
// app holds the lock); `dir` is empty when they are kept in memory. A folder that cannot be
// used is one warning for all three. A folder another game holds is refused headless, where a
// script expects its saves to land, and leaves a window playing on a store in memory.
struct DataFolder {
    std::string dir;
    int exitCode = kExitOk;
};

DataFolder claimDataFolder(App& app, const Options& o, bool window) {
    const std::string dir = dataDirOf(o, window);
    if (dir.empty()) return {};
    const std::string inMemory = "; saved data, scores and events are kept in memory for this run";
    std::string why;
    if (!prepareDataFolder(dir, why)) {
        printError("warning: cannot use the data folder " + dir + " (" + why + ")" + inMemory);
        return {};
    }
    std::unique_ptr<FolderLock> lock;
    switch (FolderLock::take(dir, lock, why)) {
    case FolderLock::Outcome::Held:
        app.services().setFolderLock(std::move(lock));
        return {dir};
    case FolderLock::Outcome::Busy:
        if (!window) {
            printError("another game is using the data folder " + dir +
                       "; one game at a time may play on it");
            return {"", kExitBadInput};
        }
        printError("warning: another game is using the data folder " + dir + inMemory);
        return {};
    case FolderLock::Outcome::Failed:
        break;
    }
    printError("warning: cannot use the data folder " + dir + " (" + why + ")" + inMemory);
    return {};
}

// Headless, the clock moves with the run's own time from its first moment, so a seeded run
// counts down the same way on any machine at any speed.
// A recorded window is wired as its replay will be: on a network that is up unless --offline
// says otherwise, with the clock the recording names.
Wiring wiringOf(const Options& o, bool window, const std::string& dir) {
    Wiring w;
    w.window = window;
    w.cardsWait = window || o.windowCards;
    w.checkNetwork = window && o.record.empty();
    w.dataDir = dir;
    w.ads = adMode(o.ads);
    w.offline = o.offline;
    w.clockTicks = o.clockTicks;
    if (!window && !w.clockTicks)
        w.clockTicks =
            shiftedTicks(localTicks(std::chrono::system_clock::now()), o.clockOffsetSeconds);
    w.clockOffsetSeconds = o.clockOffsetSeconds;
    return w;
}

} // namespace

std::string startScene(const Options& o, bool window) {
    return !o.scene.empty() ? o.scene : window ? "loading" : scenes::EndlessMode;
}

// A recording starts from a new install's saved data, in memory, so it replays on any machine.
std::string dataDirOf(const Options& o, bool window) {
    return o.dataDir.empty() && window && o.record.empty() ? defaultDataDir() : o.dataDir;
}

std::unique_ptr<LocalGameServices> makeGameServices(App& app, const std::string& dir) {
    const GameSettings& s = settings(app);
    LocalGameServices::Config c;
    c.leaderboards = {s.leaderboardId};
    for (const std::string& id : s.achievementIds)
        if (!id.empty()) c.achievements.push_back(id);
    // Asked at each report: the launcher may put another device in after this.
    c.clock = [&app] { return app.services().device().nowTicks(); };
    if (dir.empty()) return std::make_unique<LocalGameServices>(std::move(c));
    return LocalGameServices::open(dir, std::move(c));
}

// Saved data and events in the data folder (or memory), the machine's network and browser in
// a window, the local ad provider. Headless runs and tests keep nothing unless asked to,
// never open a page, and see the network as up unless told it is down.
void Host::wire(Wiring w) {
    App& app = *app_;
    Services& sv = app.services();
    if (!w.dataDir.empty()) {
        if (!w.prefs) {
            w.prefs = PreferenceStore::open(w.dataDir);
            if (!w.prefs->warning().empty()) printError("warning: " + w.prefs->warning());
        }
        sv.setAnalytics(std::make_unique<LocalAnalytics>(w.dataDir + "/events.jsonl"));
    }
    if (w.prefs) sv.setPrefs(std::move(w.prefs));
    std::unique_ptr<LocalGameServices> gs = makeGameServices(app, w.dataDir);
    if (!gs->warning().empty()) printError("warning: " + gs->warning());
    sv.setGameServices(std::move(gs));
    LocalDeviceOptions d;
    d.offline = w.offline;
    d.openForReal = w.window;
    d.checkNetwork = w.checkNetwork;
    d.fixedTicks = w.clockTicks;
    if (d.fixedTicks) d.runningSeconds = [&app] { return app.time().unscaledTime(); };
    d.clockOffsetSeconds = w.clockOffsetSeconds;
#ifdef __EMSCRIPTEN__
    d.canQuit = false; // a page is closed by its player, never by the game
#endif
    sv.setDevice(std::make_unique<LocalDevice>(d));
    auto ads = std::make_unique<LocalAdProvider>(w.ads);
    ads->autoClose = !w.cardsWait;
    sv.setAds(std::move(ads));
}

std::unique_ptr<Host> Host::load(const Options& o, glm::ivec2 screen, bool window, int& exitCode,
                                 InputScript script) {
    // A recorded window loads its scenes in the frames a headless run takes, as its replay will.
    auto host = std::make_unique<Host>(makeGameApp(o.seed, screen, window && o.record.empty()), o,
                                       std::move(script));
    markStart("app");
    App& app = host->app();
    // Each step that fails says why on its own line; the game does not start.
    auto refuse = [&exitCode](int code) {
        exitCode = code;
        return nullptr;
    };
    app.context<DevOptions>().invincible = o.invincible;
    try {
        settings(app) = loadSettings(app.assets().root());
    } catch (const DataError& e) {
        printError(e.what());
        return refuse(kExitBadInput);
    }
    std::string scene = startScene(o, window);
    if (!app.assets().sceneExists(scene)) {
        printError("unknown scene " + quote(scene));
        return refuse(kExitBadInput);
    }
    // A page draws its first frame first and tries the other scenes between the frames after.
#ifdef __EMSCRIPTEN__
    std::vector<std::string>* tryLater = &host->scenesToTry_;
#else
    std::vector<std::string>* tryLater = nullptr;
#endif
    try {
        checkGameScenes(app, scene, tryLater);
    } catch (const DataError& e) {
        printError(e.what());
        return refuse(kExitBadInput);
    }
    // A scene that breaks later (its file changed under the game) is said once, beside the
    // notice on the screen; with --log the log line says it already.
    app.sceneRefused.subscribe([](const std::string& line) {
        if (!log::enabled()) printError("warning: " + line);
    });
    // Locked before --fresh moves anything: the files of a game that is playing stay put.
    DataFolder folder = claimDataFolder(app, o, window);
    if (folder.exitCode) return refuse(folder.exitCode);
    if (o.fresh && !folder.dir.empty() && !setAsideForFresh(folder.dir))
        return refuse(kExitCannotWrite);
    host->wire(wiringOf(o, window, folder.dir));
    if (o.shopPanel) app.context<SharedState>().uiManager.shopNumber = *o.shopPanel;
    try {
        app.loadSceneNow(scene);
    } catch (const DataError& e) {
        printError(e.what());
        return refuse(kExitBadInput);
    }
    // Flags for soak runs and demos win over what the saved data says.
    SharedState& shared = app.context<SharedState>();
    if (o.ownMagnet) shared.buyMagnetPU.purchasedMagnet = 1;
    if (o.ownMultiplier) shared.buyCoinMulPU.purchasedCoinMul = 1;
    exitCode = kExitOk;
    return host;
}

bool Host::tryNextScene() {
    if (scenesToTry_.empty()) return false;
    const std::string name = scenesToTry_.front();
    scenesToTry_.erase(scenesToTry_.begin());
    try {
        app_->checkScene(name);
    } catch (const DataError& e) {
        printError(std::string("warning: ") + e.what());
    }
    return true;
}

} // namespace hd
