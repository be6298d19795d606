#pragma once
// The persistent hub: one instance for the life of the app. It loads the saved data, starts
// the outside services, watches the end of each run to prepare its rewards, keeps the
// internet flag and offers the bank, save and ad operations the scenes' controls use.
#include "core/game_behaviour.h"
#include "services/bank.h"

namespace hd {

class universalData : public GameBehaviour {
public:
    bool loadingVar = false;
    TemplateRef saveFailedNotice; // set in the scene: over every screen while saves fail

    void fields(FieldBinder& f) override;
    void handlers(HandlerBinder& h) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;
    void onAppPause(bool paused) override;

    void CollectCoin();
    void Collect2XCoin();
    void ChestCoinAd();
    void SpinUnlockAd();
    void ShowBanner();
    void ShowInterestitial();
    void RequestRewVideo1();
    void SignIn();
    void RecordScore();
    void ShowAchievements();
    void ShowLeaderboard();
    // Reports the depth achievements the best depth has reached.
    static void UnlockAchievement(App& app);
    // Tells the ad service the consent the player has given (opted in or not): at start, and
    // whenever the status changes.
    static void tellConsent(App& app);
    // An interstitial through the ad service.
    static void showInterstitial(App& app);
    // Every counted interstitial rule: when the counter is a multiple of `every`, an
    // interstitial shows and the counter goes back to 1.
    static void countedInterstitial(App& app, int& counter, int every);
    // The ended run's coins and gems, ready for banking, and the best depth raised to it.
    // Every frame while the results are up, and from the very step that puts them up.
    static void takeRunFigures(App& app);

private:
    void BannerAdLoadedEvent();
    void InterestitialAdClosedEvent();
    Routine LoadAdsShowBanner();
    void unsubscribeAll();
    // The run's coins and gems into the bank, with the events of these two flows.
    void bankRun(const Flow& coinFlow, int coins, const Flow& gemFlow, int gems);
    // What the double collect's video pays: twice the coins and the gems once when it was
    // watched, the plain amounts when it could not be shown or was closed early.
    void payDoubled(int coins, int gems);
    void payPlain(int coins, int gems);
    void showSaveNotice();
    bool surviving_ = false;
    Ref<GameObject> saveNotice_;
    unsigned bannerSub_ = 0, closedSub_ = 0;
};

} // namespace hd
