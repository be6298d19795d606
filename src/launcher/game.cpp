#include "launcher/game.h"

#include "launcher/autoplay.h"
#include "launcher/start_trace.h"

#include "base/log.h"
#include "base/message.h"
#include "core/ball_death.h"
#include "core/dev_options.h"
#include "core/pictures.h"
#include "core/register.h"
#include "core/shared_state.h"
#include "core/touch_color_switch.h"
#include "data/input_script.h"
#include "data/output_file.h"
#include "flow/register.h"
#include "flow/switch_pause_menu.h"
#include "fx/register.h"
#include "fx/sounds.h"
#include "hazards/register.h"
#include "home/register.h"
#include "home/ui_pictures.h"
#include "media/background.h"
#include "media/image.h"
#include "media/png.h"
#include "pickups/register.h"
#include "screen/render.h"
#include "screen/taps.h"
#include "screen/window.h"
#include "services/events_summary.h"
#include "services/register.h"
#include "services/saved_data.h"
#include "services/settings.h"
#include "shop/register.h"
#include "shop/timed_reward.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace hd {

namespace {

// The pictures and sounds, made once per process on the workers and shared by every app. Every
// name is registered with each app at once; whatever reads the pixels or samples first waits
// for them, or makes them itself if no worker has begun.
struct Made {
    struct Picture {
        std::string name;
        std::shared_ptr<Later<Image>> painting;
        std::optional<glm::ivec2> size;
    };
    struct Sound {
        std::string name;
        std::shared_ptr<Later<AudioClip>> clip; // as registered
        std::shared_ptr<Later<AudioClip>> making;
    };
    std::vector<Picture> pictures;
    std::vector<Sound> sounds;
};

const Made& made() {
    static const Made all = [] {
        Made m;
        std::vector<std::shared_ptr<BackgroundJob>> jobs;
        // The sounds first: a run plays them from its first frames, and how long each lasts is
        // part of the run. The pictures wait for a window to draw them.
        for (const SoundRecipe& r : gameSoundRecipes()) {
            auto making = std::make_shared<Later<AudioClip>>(r.make);
            // Where its length is known, a clip stands ready at once and only its samples are
            // waited for: a run reads lengths, a sound device reads samples.
            if (r.samples)
                m.sounds.push_back(
                    {r.name,
                     Later<AudioClip>::ready(AudioClip::madeLater(r.samples, kSoundRate, making)),
                     making});
            else
                m.sounds.push_back({r.name, making, making});
            jobs.push_back(making);
        }
        std::vector<PictureRecipe> recipes = gamePictureRecipes();
        for (PictureRecipe& r : uiPictureRecipes())
            recipes.push_back(std::move(r));
        for (PictureRecipe& r : recipes) {
            m.pictures.push_back(
                {r.name, std::make_shared<Later<Image>>(std::move(r.paint)), r.size});
            jobs.push_back(m.pictures.back().painting);
        }
        runInBackground(jobs);
        return m;
    }();
    return all;
}

template <class Items, class Job>
std::optional<std::chrono::steady_clock::time_point> lastMade(const Items& items, Job job) {
    std::chrono::steady_clock::time_point last{};
    for (const auto& item : items) {
        const BackgroundJob& j = *(item.*job);
        if (!j.done()) return std::nullopt;
        last = std::max(last, j.doneAt());
    }
    return last;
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

} // namespace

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

namespace {

AdMode adMode(const std::string& name) {
    if (name == "nofill") return AdMode::NoFill;
    if (name == "fail") return AdMode::Fail;
    if (name == "slow") return AdMode::Slow;
    return AdMode::Fill;
}

// The data folder a run keeps its store and events in; empty for a store in memory.
std::string dataDirOf(const Options& o, bool window) {
    return o.dataDir.empty() && window ? defaultDataDir() : o.dataDir;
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

// The outside world of this run: saved data and events in the data folder (`dir`, empty for
// memory), this machine's network and browser, the local ad provider. Headless runs keep
// nothing unless asked to, never open a page, and see the network as up unless told it is
// down.
void installServices(App& app, const Options& o, bool window, const std::string& dir) {
    Services& sv = app.services();
    if (!dir.empty()) {
        std::unique_ptr<PreferenceStore> prefs = PreferenceStore::open(dir);
        if (!prefs->warning().empty()) printError("warning: " + prefs->warning());
        sv.setPrefs(std::move(prefs));
        sv.setAnalytics(std::make_unique<LocalAnalytics>(dir + "/events.jsonl"));
    }
    std::unique_ptr<LocalGameServices> gs = makeGameServices(app, dir);
    if (!gs->warning().empty()) printError("warning: " + gs->warning());
    sv.setGameServices(std::move(gs));
    LocalDeviceOptions d;
    d.offline = o.offline;
    d.openForReal = window;
    d.checkNetwork = window;
    // Headless, the clock moves with the run's own time from its first moment, so a seeded
    // run counts down the same way on any machine at any speed.
    d.fixedTicks = o.clockTicks;
    if (!window && !d.fixedTicks)
        d.fixedTicks =
            shiftedTicks(localTicks(std::chrono::system_clock::now()), o.clockOffsetSeconds);
    if (d.fixedTicks) d.runningSeconds = [&app] { return app.time().unscaledTime(); };
    d.clockOffsetSeconds = o.clockOffsetSeconds;
    sv.setDevice(std::make_unique<LocalDevice>(d));
    auto ads = std::make_unique<LocalAdProvider>(adMode(o.ads));
    ads->autoClose = !window;
    sv.setAds(std::move(ads));
}

} // namespace

void checkGameScenes(App& app, const std::string& start) {
    // The scene asked for speaks first; the others are read on workers while the frame thread
    // builds those before them.
    Assets& assets = app.assets();
    assets.scene(start);
    std::vector<std::string> names = assets.buildScenes();
    if (names.size() < 2 || names[1] != scenes::Home)
        throw DataError(assets.root() + "/scenes/build.json: [1]: the loading screen opens '" +
                        scenes::Home + "' by this index, the list has " +
                        (names.size() < 2 ? "none" : quote(names[1])));
    for (const char* byName : {scenes::Home, scenes::EndlessMode, scenes::Shop, scenes::Skin})
        names.push_back(byName);
    assets.readAhead(names);
    for (const std::string& name : names)
        if (name != start) app.checkScene(name);
}

namespace {

Loaded loadGame(const Options& o, glm::ivec2 screen, bool window) {
    Loaded l;
    l.app = makeGameApp(o.seed, screen, window);
    markStart("app");
    App& app = *l.app;
    app.context<DevOptions>().invincible = o.invincible;
    try {
        settings(app) = loadSettings(app.assets().root());
    } catch (const DataError& e) {
        printError(e.what());
        l.exitCode = kExitBadInput;
        return l;
    }
    std::string scene = !o.scene.empty() ? o.scene : window ? "loading" : scenes::EndlessMode;
    if (!app.assets().sceneExists(scene)) {
        printError("unknown scene " + quote(scene));
        l.exitCode = kExitBadInput;
        return l;
    }
    try {
        checkGameScenes(app, scene);
    } catch (const DataError& e) {
        printError(e.what());
        l.exitCode = kExitBadInput;
        return l;
    }
    // A scene that breaks later (its file changed under the game) is said once, beside the
    // notice on the screen; with --log the log line says it already.
    app.sceneRefused.subscribe([](const std::string& line) {
        if (!log::enabled()) printError("warning: " + line);
    });
    // Locked before --fresh moves anything: the files of a game that is playing stay put.
    DataFolder folder = claimDataFolder(app, o, window);
    if (folder.exitCode) {
        l.exitCode = folder.exitCode;
        return l;
    }
    if (o.fresh && !folder.dir.empty() && !setAsideForFresh(folder.dir)) {
        l.exitCode = kExitCannotWrite;
        return l;
    }
    installServices(app, o, window, folder.dir);
    if (o.shopPanel) app.context<SharedState>().uiManager.shopNumber = *o.shopPanel;
    try {
        app.loadSceneNow(scene);
    } catch (const DataError& e) {
        printError(e.what());
        l.exitCode = kExitBadInput;
        return l;
    }
    // Flags for soak runs and demos win over what the saved data says.
    SharedState& shared = app.context<SharedState>();
    if (o.ownMagnet) shared.buyMagnetPU.purchasedMagnet = 1;
    if (o.ownMultiplier) shared.buyCoinMulPU.purchasedCoinMul = 1;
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

std::unique_ptr<App> makeGameApp(uint64_t seed, glm::ivec2 screen, bool window) {
    AppConfig cfg;
    cfg.fixedLoadFrames = !window;
    // Lets a developer (or a test) point the game at another copy of its data.
    if (const char* dir = std::getenv("HUEDROP_ASSETS_DIR"); dir && *dir) cfg.assetsDir = dir;
    cfg.seed = seed;
    cfg.screen = screen;
    auto app = std::make_unique<App>(cfg);
    registerCoreBehaviours(app->registry());
    registerHazardBehaviours(app->registry());
    registerPickupBehaviours(app->registry());
    registerFxBehaviours(app->registry());
    registerFlowBehaviours(app->registry());
    registerHomeBehaviours(app->registry());
    registerServiceBehaviours(app->registry());
    registerShopBehaviours(app->registry());
    const Made& m = made();
    for (const Made::Picture& p : m.pictures)
        app->pictures().add(p.name, p.painting, p.size);
    for (const Made::Sound& c : m.sounds)
        app->clips().add(c.name, c.clip);
    return app;
}

void startMaking() {
    made();
}

MadeMoments madeMoments() {
    const Made& m = made();
    return {lastMade(m.sounds, &Made::Sound::making),
            lastMade(m.pictures, &Made::Picture::painting)};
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
    j << ", \"scene\": " << jsonString(s.scene);
    j << ", \"state\": " << jsonString(s.state);
    j << ", \"runs\": " << s.runs;
    j << ", \"best\": " << s.best;
    j << ", \"banked\": {\"coins\": " << s.bankedCoins << ", \"gems\": " << s.bankedGems << "}";
    j << ", \"ads\": {";
    bool first = true;
    for (const auto& [kind, n] : s.ads) {
        j << (first ? "" : ", ") << jsonString(kind) << ": " << n;
        first = false;
    }
    j << "}";
    j << ", \"saves\": " << s.saves;
    j << ", \"saves_failed\": " << s.savesFailed;
    j << ", \"opened\": [";
    for (size_t i = 0; i < s.opened.size(); ++i)
        j << (i ? ", " : "") << jsonString(s.opened[i]);
    j << "]";
    j << ", \"shop\": {\"panel\": " << s.shopPanel << ", \"owned\": [";
    for (size_t i = 0; i < s.powerUps.size(); ++i)
        j << (i ? ", " : "") << jsonString(s.powerUps[i]);
    j << "]}";
    std::snprintf(buf, sizeof buf, "%.3f", s.chestSeconds);
    j << ", \"timers\": {\"chest\": " << buf;
    std::snprintf(buf, sizeof buf, "%.3f", s.spinSeconds);
    j << ", \"spin\": " << buf << "}";
    j << ", \"skins\": {\"owned\": [";
    for (size_t i = 0; i < s.skinsOwned.size(); ++i)
        j << (i ? ", " : "") << s.skinsOwned[i];
    j << "], \"worn\": " << s.skinWorn << "}";
    j << ", \"tutorial\": " << (s.tutorial < 0 ? std::string("null") : std::to_string(s.tutorial));
    j << ", \"prompts\": {\"consent\": " << (s.consentShown ? "true" : "false")
      << ", \"rating\": " << (s.ratingShown ? "true" : "false") << "}";
    j << ", \"achievements\": [";
    for (size_t i = 0; i < s.achievements.size(); ++i)
        j << (i ? ", " : "") << jsonString(s.achievements[i]);
    j << "]";
    j << ", \"events\": {";
    first = true;
    for (const auto& [kind, n] : s.events) {
        j << (first ? "" : ", ") << jsonString(kind) << ": " << n;
        first = false;
    }
    j << "}";
    std::snprintf(buf, sizeof buf, "%.3f", s.simSeconds);
    j << ", \"sim_seconds\": " << buf;
    std::snprintf(buf, sizeof buf, "%.1f", s.wallMs);
    j << ", \"wall_ms\": " << buf;
    j << ", \"peak_rss_kb\": " << s.peakRssKb << "}";
    return j.str();
}

bool AdHost::frame(App& app, float dt, std::vector<InputEvent>& events) {
    LocalAdProvider* ads = app.services().localAds();
    if (!ads) return true;
    if (ads->cardShown()) ads->handleTouches(events, app.input().screenSize());
    ads->update(dt);
    bool shown = ads->cardShown();
    if (shown != covered_) {
        covered_ = shown;
        app.pause(shown);
        if (!shown) {
            std::vector<InputEvent> lifts;
            for (const Touch& t : app.input().held()) {
                InputEvent up;
                up.action = TouchAction::Up;
                up.finger = t.fingerId;
                up.position = t.position;
                lifts.push_back(up);
            }
            events.insert(events.begin(), lifts.begin(), lifts.end());
        }
    }
    return !shown;
}

std::string stateOf(App& app) {
    const std::string& scene = app.activeSceneName();
    if (scene == "loading") return "loading";
    if (scene == scenes::Home) return "home";
    if (scene == scenes::Shop) return "shop";
    if (scene == scenes::Skin) return "skin";
    return runStateName(app.context<RunFlow>().state);
}

namespace {

// Deaths counted as they happen, with the cause of the latest.
class DeathCounter {
public:
    void look(App& app, RunSummary& s) {
        bool dead = app.context<SharedState>().player.death;
        if (dead && !wasDead_) {
            ++s.deaths;
            s.deathBy = app.context<DeathLog>().lastCause;
        }
        wasDead_ = dead;
    }

private:
    bool wasDead_ = false;
};

void summarise(App& app, RunSummary& s) {
    SharedState& shared = app.context<SharedState>();
    s.screen = app.input().screenSize();
    s.depth = shared.player.blocksCrossed;
    s.color = shared.player.currentColor;
    s.coins = shared.coinCollision.goldCoinCounting;
    s.gems = shared.gemCollision.newGemsCollected;
    s.objects = app.objectCount();
    s.chunks = app.context<LevelStats>().chunksPlaced;
    s.simSeconds = app.time().unscaledTime();
    s.scene = app.activeSceneName();
    s.state = stateOf(app);
    s.runs = app.context<RunFlow>().runs;
    s.best = shared.universalData.scoreHighest;
    s.bankedCoins = shared.universalData.coinCollected;
    s.bankedGems = shared.universalData.gemsCollected;
    if (LocalAdProvider* ads = app.services().localAds()) s.ads = ads->shown();
    s.saves = app.services().prefs().commits();
    s.savesFailed = app.services().prefs().failures();
    s.opened = app.services().device().opened();
    s.shopPanel = shared.uiManager.shopNumber;
    s.powerUps.clear();
    if (shared.buyMagnetPU.purchasedMagnet == 1) s.powerUps.push_back("magnet");
    if (shared.buyCoinMulPU.purchasedCoinMul == 1) s.powerUps.push_back("multiplier");
    s.chestSeconds = chestSecondsLeft(app);
    s.spinSeconds = spinSecondsLeft(app);
    for (int n = 0; n < static_cast<int>(shared.universalData.buy.size()); ++n)
        if (shared.universalData.buy[n] == 1) s.skinsOwned.push_back(n);
    s.skinWorn = shared.universalData.skinPlayerNo;
    s.tutorial = app.context<RunFlow>().tutorialRow;
    s.consentShown = app.find("ConsentPanel") != nullptr;
    s.ratingShown = app.find("RatingPanel") != nullptr;
    if (auto* an = dynamic_cast<LocalAnalytics*>(&app.services().analytics()))
        s.events = an->counts();
    if (LocalGameServices* gs = app.services().localGameServices()) s.achievements = gs->unlocked();
    s.peakRssKb = peakRssKb();
}

} // namespace

int runHeadless(const Options& o) {
    startMaking();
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
    Loaded l = loadGame(o, o.screen, false);
    if (l.exitCode) return l.exitCode;
    App& app = *l.app;
    markStart("scene");

    RunSummary s;
    DeathCounter deaths;
    AdHost adHost;
    Autoplay autoplay(o.revive);
    ScriptTaps taps;
    std::vector<InputEvent> events;
    uint64_t f = 1;
    for (; f <= *o.frames; ++f) {
        events.clear();
        if (const std::vector<InputEvent>* scripted = script.at(f)) events = *scripted;
        std::string err;
        if (!taps.events(app, script, f, events, &err)) {
            printError(err);
            return kExitBadInput;
        }
        if (const std::vector<AppEvent>* ev = script.appEventsAt(f))
            for (AppEvent e : *ev)
                app.pause(e == AppEvent::Pause);
        if (o.autoplay) autoplay.addTouches(app, events);
        if (adHost.frame(app, o.dt, events) && !app.paused()) app.frame(o.dt, events);
        if (f == 1) markStart("first-frame");
        deaths.look(app, s);
        if (o.screenshotAt && *o.screenshotAt == f)
            if (int code = writeScreenshot(app, o.screenshot)) return code;
        if (app.services().device().quitRequested()) break;
    }
    s.frames = std::min<uint64_t>(f, *o.frames);
    summarise(app, s);
    s.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    if (!o.report.empty() && !writeReport(o.report, reportJson(s) + "\n")) return kExitCannotWrite;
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
    Loaded l = loadGame(o, window.screenSize(), true);
    if (l.exitCode) return l.exitCode;
    App& app = *l.app;
    markStart("scene");
    auto last = std::chrono::steady_clock::now();
    Autoplay autoplay(o.revive);
    AdHost adHost;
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
        if (adHost.frame(app, dt, events) && !app.paused()) app.frame(dt, events);
        if (f == 1) markStart("first-frame");
        window.present(app);
        if (f == 1) markStart("presented");
        if (o.screenshotAt && *o.screenshotAt == f)
            if (int code = writeScreenshot(app, o.screenshot)) return code;
        if (app.services().device().quitRequested()) break;
        if (o.frames && f >= *o.frames) break;
    }
    // Closing the window, the exit panel's confirm or the last frame: what the player has is
    // kept.
    saveIfLoaded(app);
    markMadeSoFar();
    return kExitOk;
}

} // namespace hd
