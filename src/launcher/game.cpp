#include "launcher/game.h"

#include "base/message.h"
#include "core/pictures.h"
#include "core/register.h"
#include "flow/register.h"
#include "flow/switch_pause_menu.h"
#include "fx/register.h"
#include "fx/sounds.h"
#include "hazards/register.h"
#include "home/register.h"
#include "home/ui_pictures.h"
#include "media/background.h"
#include "media/image.h"
#include "pickups/register.h"
#include "services/register.h"
#include "services/settings.h"
#include "shop/register.h"

#include <algorithm>
#include <cstdlib>

namespace hd {

namespace {

// The pictures and sounds, made once per process and shared by every app. Every name is
// registered with each app at once; whatever reads the pixels or samples first waits for them,
// or makes them itself if no worker has begun. Nothing is made before it is read unless the
// workers are set to it: a headless run reads no pixels and no samples unless it takes a
// screenshot.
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
    // In the order the workers take them.
    std::vector<std::shared_ptr<BackgroundJob>> soundJobs, pictureJobs;
};

const Made& made() {
    static const Made all = [] {
        Made m;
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
            m.soundJobs.push_back(making);
        }
        std::vector<PictureRecipe> recipes = gamePictureRecipes();
        for (PictureRecipe& r : uiPictureRecipes())
            recipes.push_back(std::move(r));
        for (PictureRecipe& r : recipes) {
            m.pictures.push_back(
                {r.name, std::make_shared<Later<Image>>(std::move(r.paint)), r.size});
            m.pictureJobs.push_back(m.pictures.back().painting);
        }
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

} // namespace

void checkGameScenes(App& app, const std::string& start, std::vector<std::string>* later) {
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
        if (name != start) {
            if (later)
                later->push_back(name);
            else
                app.checkScene(name);
        }
}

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
    static const bool started = [] {
        std::vector<std::shared_ptr<BackgroundJob>> jobs = made().soundJobs;
        jobs.insert(jobs.end(), made().pictureJobs.begin(), made().pictureJobs.end());
        runInBackground(jobs);
        return true;
    }();
    (void)started;
}

void startPainting() {
    static const bool started = [] {
        runInBackground(made().pictureJobs);
        return true;
    }();
    (void)started;
}

MadeMoments madeMoments() {
    const Made& m = made();
    return {lastMade(m.sounds, &Made::Sound::making),
            lastMade(m.pictures, &Made::Picture::painting)};
}

std::string stateOf(App& app) {
    const std::string& scene = app.activeSceneName();
    if (scene == "loading") return "loading";
    if (scene == scenes::Home) return "home";
    if (scene == scenes::Shop) return "shop";
    if (scene == scenes::Skin) return "skin";
    return runStateName(app.context<RunFlow>().state);
}

} // namespace hd
