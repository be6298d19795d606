/*
 * Presses leave their choice in the shared state before asking for a scene, since that state
 * outlives this object and the incoming scene can read it. Shop, free coins, spin and free ad all
 * load the Shop scene and differ by the shopNumber they set: 1, -2, -3 and -1. Starting a run goes
 * through a delayed call to EndlessModeSwitch, which leaves a one-time subscription to reset the
 * run's state after the load.
 */
#include "flow/scene_switcher.h"

#include "home/link_website.h"
#include "services/universal_data.h"

#include <memory>

namespace hd {

void sceneSwitcher::handlers(HandlerBinder& h) {
    h("SwitchSceneToX", [this] { SwitchSceneToX(); });
    h("EndlessModeSwitch", [this] { EndlessModeSwitch(); });
    h("SwitchToShop", [this] { SwitchToShop(); });
    h("SwitchToFreeCoin", [this] { SwitchToFreeCoin(); });
    h("SwitchToSpin", [this] { SwitchToSpin(); });
    h("SwitchToFreeAd", [this] { SwitchToFreeAd(); });
    h("SwitchToPromo", [this] { SwitchToPromo(); });
    h("SwitchToSkin", [this] { SwitchToSkin(); });
}

void sceneSwitcher::SwitchSceneToX() {
    invoke("EndlessModeSwitch", 0.01f);
}

void sceneSwitcher::EndlessModeSwitch() {
    SharedState& s = shared();
    // Stays true across the load; the subscription below clears it once a scene is in.
    s.switchPauseMenu.gameIsRestarted = true;
    auto& u = s.universalData;
    u.playPressedNo += 1;
    u.noTimePlayed += 1;
    s.GameLinkrand.iconNo += 1;
    app().loadScene(scenes::EndlessMode);
    // This behaviour is gone by the time the run's scene is in: the subscription touches only
    // class-level state and removes itself.
    App* a = &app();
    app().sceneLoaded.subscribeOnce([a](const std::string&) {
        SharedState& st = a->context<SharedState>();
        st.switchPauseMenu.gameIsRestarted = false;
        st.coinCollision.goldCoinCounting = 0;
    });
    // The count passed already includes this press: a stored 3 arrives as 4.
    universalData::countedInterstitial(app(), u.playPressedNo, 4);
}

void sceneSwitcher::SwitchToShop() {
    shared().universalData.noTimePlayed += 1;
    shared().uiManager.shopNumber = 1;
    app().loadScene(scenes::Shop);
}

void sceneSwitcher::SwitchToFreeCoin() {
    shared().universalData.noTimePlayed += 1;
    shared().uiManager.shopNumber = -2;
    shared().chestCoin.sceneStat = false;
    app().loadScene(scenes::Shop);
}

void sceneSwitcher::SwitchToSpin() {
    shared().universalData.noTimePlayed += 1;
    shared().uiManager.shopNumber = -3;
    shared().spinUnlock.sceneStatSpin = false;
    app().loadScene(scenes::Shop);
}

void sceneSwitcher::SwitchToFreeAd() {
    // Counts as two, where the other ways into the shop add one.
    shared().universalData.noTimePlayed += 2;
    shared().uiManager.shopNumber = -1;
    app().loadScene(scenes::Shop);
}

void sceneSwitcher::SwitchToPromo() {
    shared().universalData.noTimePlayed += 2;
    app().services().device().openUrl(GameLinkrand::promotedPage(app()));
    // The current scene stays loaded here, so this value waits in the shared state until something
    // reads or replaces it.
    shared().uiManager.shopNumber = 0;
}

void sceneSwitcher::SwitchToSkin() {
    shared().universalData.noTimePlayed += 1;
    app().loadScene(scenes::Skin);
}

} // namespace hd
