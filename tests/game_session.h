#pragma once
// A whole game in a test: the real scenes, settings and local services, driven through the
// real touch path (taps land on controls by name, as a player's finger would).
#include "core/ball_death.h"
#include "core/shared_state.h"
#include "flow/switch_pause_menu.h"
#include "launcher/game.h"
#include "launcher/host.h"
#include "services/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <optional>

namespace hd::test {

struct SessionOptions {
    AdMode ads = AdMode::Fill;
    bool offline = false;
    std::unique_ptr<PreferenceStore> prefs; // memory when null
    // The wall clock starts here and moves with the game's time; the real clock when unset.
    std::optional<uint64_t> clock;
    std::optional<int> shopPanel; // the shop's panel, set before the scene opens
    // A player who has answered the consent prompt already, unless this is the first launch.
    bool firstLaunch = false;
    // Saved data, records and events in this folder, as a player's game keeps them; the
    // store in memory when empty (unless prefs is given).
    std::string dataDir;
    // What the bank holds in the saved data when the game starts.
    int coins = 0, gems = 0;
};

inline SessionOptions withAds(AdMode ads) {
    SessionOptions o;
    o.ads = ads;
    return o;
}

class Session {
public:
    // Wired as a headless run is, but on the clock and the store the options give.
    explicit Session(const std::string& scene, SessionOptions o = {})
        : host(makeGameApp(1, {540, 960})), app(&host.app()) {
        settings(*app) = loadSettings(app->assets().root());
        Wiring w;
        w.ads = o.ads;
        w.offline = o.offline;
        w.clockTicks = o.clock;
        w.dataDir = o.dataDir;
        w.prefs = std::move(o.prefs);
        host.wire(std::move(w));
        PreferenceStore& p = app->services().prefs();
        if (!o.firstLaunch && !p.hasKey("GDPRPanel")) p.setInt("GDPRPanel", 1);
        if (o.coins) p.setInt("CoinKey", o.coins);
        if (o.gems) p.setInt("GemKey", o.gems);
        if (o.shopPanel) s().uiManager.shopNumber = *o.shopPanel;
        app->loadSceneNow(scene);
    }

    SharedState& s() { return app->context<SharedState>(); }
    LocalAdProvider& ads() { return *app->services().localAds(); }
    const LocalAnalytics& analytics() {
        return static_cast<const LocalAnalytics&>(app->services().analytics());
    }
    LocalGameServices& gameServices() { return *app->services().localGameServices(); }
    std::string state() { return stateOf(*app); }
    int shownAds(const std::string& kind) {
        auto it = ads().shown().find(kind);
        return it == ads().shown().end() ? 0 : it->second;
    }

    // Frames through the host, as the game's loops run them; whether the game asked to stop
    // (a quit) is for the test to look at.
    void step(int n = 1, std::vector<InputEvent> first = {}) {
        for (int i = 0; i < n; ++i) {
            std::vector<InputEvent> ev = i == 0 ? std::move(first) : std::vector<InputEvent>{};
            host.frame(kFrame, ev);
        }
    }
    // Until pred holds, at most n frames; false if it never did.
    template <class P> bool stepUntil(P pred, int n = 2000) {
        for (int i = 0; i < n; ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }
    bool shown(const std::string& name) { return app->find(name) != nullptr; }
    bool canTap(const std::string& name) {
        return app->uiInput().findShownControl(*app, name) != nullptr;
    }
    // A finger down on the control's middle this frame and up the next.
    void tap(const std::string& name) {
        GameObject* c = app->uiInput().findShownControl(*app, name);
        ASSERT_NE(c, nullptr) << "no shown control " << name << " in " << app->activeSceneName()
                              << " (" << state() << ")";
        vec2 lo, hi;
        ASSERT_TRUE(uiScreenRect(*c, app->input().screenSize(), lo, hi));
        vec2 at = (lo + hi) * 0.5f;
        step(1, {touch(TouchAction::Down, 77, at.x, at.y)});
        step(1, {touch(TouchAction::Up, 77, at.x, at.y)});
    }
    void escape() {
        InputEvent e;
        e.kind = InputEvent::Kind::Escape;
        step(1, {e});
    }
    // The ball dies where it is, as a hazard kills it.
    void kill() {
        GameObject* ball = app->findWithTag(tags::Player);
        ASSERT_NE(ball, nullptr);
        if (killBall(*app, *ball, "test")) s().player.death = true;
    }
    // Lets the revive offer's countdown run out; the results panel is then up.
    void dieAndWaitForResults() {
        kill();
        ASSERT_TRUE(stepUntil([&] { return state() == "gameOver"; }, 400)) << state();
        step(); // the hub hears of it on the next frame
    }

    Host host;
    App* app;
};

} // namespace hd::test
