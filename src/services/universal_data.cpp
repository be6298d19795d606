#include "services/universal_data.h"

#include "base/log.h"
#include "services/bank.h"
#include "services/rewarded_videos.h"
#include "services/saved_data.h"
#include "services/settings.h"
#include "world/routine.h"

#include <algorithm>
#include <cstdint>

namespace hd {

void universalData::fields(FieldBinder& f) {
    f("saveFailedNotice", saveFailedNotice);
}

void universalData::handlers(HandlerBinder& h) {
    h("SaveData", [this] { hd::SaveData(app()); });
    h("DeleteData", [this] { hd::DeleteData(app()); });
    h("CollectCoin", [this] { CollectCoin(); });
    h("Collect2XCoin", [this] { Collect2XCoin(); });
    h("ChestCoinAd", [this] { ChestCoinAd(); });
    h("SpinUnlockAd", [this] { SpinUnlockAd(); });
    h("ShowInterestitial", [this] { ShowInterestitial(); });
    h("RequestRewVideo1", [this] { RequestRewVideo1(); });
    h("RecordScore", [this] { RecordScore(); });
    h("ShowAchievements", [this] { ShowAchievements(); });
    h("ShowLeaderboard", [this] { ShowLeaderboard(); });
}

void universalData::onCreate() {
    // A hub placed in a scene that is entered again gives way to the one that lives on.
    for (universalData* other : app().findBehaviours<universalData>())
        if (other != this && other->surviving_) {
            app().destroy(gameObject());
            return;
        }
    surviving_ = true;
    app().dontDestroyOnLoad(gameObject());
    // Loaded here rather than on the first frame, so no behaviour of the first scene can read
    // a shared value before the saved one is in it.
    if (!loadingVar) {
        LoadData(app());
        loadingVar = true;
    }
}

void universalData::onFirstFrame() {
    if (!surviving_) return;
    AdService& ads = app().services().ads();
    // The stored answer goes to the ad service before it starts serving.
    tellConsent(app());
    ads.init(settings(app()).adAppKey);
    ads.validateIntegration();
    ShowBanner();
    auto& u = shared().universalData;
    u.resetPressed = false;
    u.internetOff = false;
    u.x2AdWatched = false;
    GameServices& gs = app().services().gameServices();
    gs.activate();
    SignIn();
    startRoutine(LoadAdsShowBanner());
    Analytics& an = app().services().analytics();
    an.setCustomUserId(settings(app()).analyticsUserId);
    an.initialize();
}

void universalData::onFrame() {
    if (!surviving_) return;
    SharedState& s = shared();
    auto& u = s.universalData;
    if (s.switchPauseMenu.gameOver) takeRunFigures(app());
    bool home = app().activeSceneName() == scenes::Home;
    s.chestCoin.visibility = s.chestCoin.sceneStat = home;
    s.spinUnlock.visibilitySpin = s.spinUnlock.sceneStatSpin = home;
    u.internetOff = !app().services().device().internetReachable();
    showSaveNotice();
}

// Progress that cannot be written is lost when the app ends: the player is told on every
// screen until a save gets through (the store tries again with each one).
void universalData::showSaveNotice() {
    bool failing = app().services().prefs().failing();
    GameObject* shown = saveNotice_.get();
    if (failing && !shown && saveFailedNotice) {
        if (GameObject* made = app().instantiate(saveFailedNotice, {0, 0, 0}))
            saveNotice_ = made->ref();
    } else if (!failing && shown) {
        app().destroy(*shown);
    }
}

void universalData::takeRunFigures(App& app) {
    SharedState& s = app.context<SharedState>();
    auto& u = s.universalData;
    u.newCoinsAdded = s.scoreManager.totalCoinCollected;
    u.newGemsCollected = s.scoreManager.newGemsCollected;
    if (u.scoreHighest < s.scoreManager.scoreObtained)
        u.scoreHighest = s.scoreManager.scoreObtained;
}

void universalData::tellConsent(App& app) {
    app.services().ads().setConsent(app.context<SharedState>().universalData.GDPRon == 1);
}

void universalData::unsubscribeAll() {
    AdService& ads = app().services().ads();
    if (bannerSub_) ads.bannerLoaded.unsubscribe(bannerSub_);
    if (closedSub_) ads.interstitialClosed.unsubscribe(closedSub_);
    bannerSub_ = closedSub_ = 0;
}

void universalData::onDestroy() {
    unsubscribeAll();
}

void universalData::onAppPause(bool paused) {
    if (!surviving_) return;
    app().services().ads().onApplicationPause(paused);
    // A phone may end a paused app without a word: what the player has is kept now.
    if (paused) saveIfLoaded(app());
}

void universalData::CollectCoin() {
    auto& u = shared().universalData;
    u.collectButtPressed += 1;
    u.noTimePlayed += 1;
    bankRun(flows::collectCoins, u.newCoinsAdded, flows::collectGems, u.newGemsCollected);
}

void universalData::Collect2XCoin() {
    auto& u = shared().universalData;
    if (u.collectButtPressed > 0) u.collectButtPressed -= 1;
    RequestRewVideo1();
    u.noTimePlayed += 2;
}

void universalData::RequestRewVideo1() {
    // The amounts this request pays are the ones of the run it was asked for.
    int coins = shared().universalData.newCoinsAdded;
    int gems = shared().universalData.newGemsCollected;
    // The run's own coins and gems were earned by playing: a video that cannot be shown, or
    // one closed before its end, still banks them once; only the doubling needs the video.
    auto plain = [this, coins, gems] { payPlain(coins, gems); };
    unsigned asked = app().context<RewardedVideos>().request(
        app(), [this, coins, gems] { payDoubled(coins, gems); }, plain, plain);
    // No video while another is on its way: as one that cannot be shown, it banks the run once.
    if (!asked) payPlain(coins, gems);
}

void universalData::bankRun(const Flow& coinFlow, int coins, const Flow& gemFlow, int gems) {
    // Both land in one save: a kill between them can never keep the coins and lose the gems.
    app().services().prefs().transaction([&] {
        Bank::earn(app(), Currency::Coins, coins, coinFlow);
        Bank::earn(app(), Currency::Gems, gems, gemFlow);
    });
}

void universalData::payDoubled(int coins, int gems) {
    shared().universalData.x2AdWatched = true;
    bankRun(flows::doubledCoins, static_cast<int>(std::min<int64_t>(2LL * coins, kBankMax)),
            flows::doubledGems, gems);
}

void universalData::payPlain(int coins, int gems) {
    shared().universalData.x2AdWatched = false;
    bankRun(flows::plainCoins, coins, flows::plainGems, gems);
}

void universalData::ChestCoinAd() {
    countedInterstitial(app(), shared().chestCoin.noOfRewards, 4);
}

void universalData::SpinUnlockAd() {
    countedInterstitial(app(), shared().spinUnlock.noOfRewards, 4);
}

void universalData::ShowBanner() {
    AdService& ads = app().services().ads();
    if (bannerSub_) ads.bannerLoaded.unsubscribe(bannerSub_);
    bannerSub_ =
        ads.bannerLoaded.subscribe([this] { BannerAdLoadedEvent(); }, gameObject().liveness());
    ads.loadBanner();
}

void universalData::BannerAdLoadedEvent() {
    AdService& ads = app().services().ads();
    ads.displayBanner();
    ads.bannerLoaded.unsubscribe(bannerSub_);
    bannerSub_ = 0;
}

Routine universalData::LoadAdsShowBanner() {
    co_await wait(10.0f);
    AdService& ads = app().services().ads();
    if (closedSub_) ads.interstitialClosed.unsubscribe(closedSub_);
    closedSub_ = ads.interstitialClosed.subscribe([this] { InterestitialAdClosedEvent(); },
                                                  gameObject().liveness());
    ads.loadInterstitial();
}

void universalData::InterestitialAdClosedEvent() {
    AdService& ads = app().services().ads();
    ads.interstitialClosed.unsubscribe(closedSub_);
    closedSub_ = 0;
    startRoutine(LoadAdsShowBanner());
}

void universalData::ShowInterestitial() {
    showInterstitial(app());
}

void universalData::showInterstitial(App& app) {
    app.services().ads().showInterstitial();
}

void universalData::countedInterstitial(App& app, int& counter, int every) {
    if (counter % every != 0) return;
    showInterstitial(app);
    counter = 1;
}

void universalData::SignIn() {
    app().services().gameServices().signIn();
}

void universalData::RecordScore() {
    app().services().gameServices().reportScore(
        settings(app()).leaderboardId, static_cast<int64_t>(shared().universalData.scoreHighest));
}

void universalData::UnlockAchievement(App& app) {
    int best = app.context<SharedState>().universalData.scoreHighest;
    const GameSettings& s = settings(app);
    for (size_t i = 0; i < kAchievementDepths.size(); ++i)
        if (best >= kAchievementDepths[i] && !s.achievementIds[i].empty())
            app.services().gameServices().reportProgress(s.achievementIds[i], 100.0);
}

void universalData::ShowAchievements() {
    app().services().gameServices().showAchievements();
}

void universalData::ShowLeaderboard() {
    app().services().gameServices().showLeaderboard();
}

} // namespace hd
