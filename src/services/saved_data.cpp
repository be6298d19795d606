#include "services/saved_data.h"

#include "core/shared_state.h"
#include "platform/app.h"

namespace hd {

void LoadData(App& app) {
    SharedState& s = app.context<SharedState>();
    PreferenceStore& p = app.services().prefs();
    auto& u = s.universalData;
    u.coinCollected = p.getInt("CoinKey", 0);
    u.scoreHighest = p.getInt("ScoreKey", 0);
    u.gemsCollected = p.getInt("GemKey", 0);
    s.buyMagnetPU.purchasedMagnet = p.getInt("MagnetPU", 0);
    s.buyCoinMulPU.purchasedCoinMul = p.getInt("CoinMulPU", 0);
    u.audioOff = p.getInt("AudioStat", 0);
    u.musicOff = p.getInt("MusicStat", 0);
    s.displayData.serviceOptIn = p.getInt("OptInShown", 0);
    u.skinPlayerNo = p.getInt("SkinNumber", 0);
    u.collectButtPressed = p.getInt("CollectButtPress", 1);
    u.playPressedNo = p.getInt("PlayPress", 1);
    u.restartPressedNo = p.getInt("RestartPress", 1);
    u.playFirst = p.getInt("PlayFirst", 0);
    u.touchHelperOn = p.getInt("TouchHelperOn", 1);
    u.GDPRon = p.getInt("GDPRon", 0);
    u.swipeTutNo = p.getInt("swipeTut", 0);
    u.GDPRPanelnumber = p.getInt("GDPRPanel", 0);
    // The settings show the consent section unless the store says otherwise: a player who
    // accepted must be able to withdraw.
    u.reqGDPR = p.getInt("ReqGDPR", 1);
    u.noTimePlayed = p.getInt("TimePlayed", 0);
    // The owned skins too, so the game knows them before the skin shop first opens.
    u.buy[0] = 1;
    for (int n = 1; n < static_cast<int>(u.buy.size()); ++n)
        u.buy[n] = p.getInt(kSkinKeys[n], 0);
    app.context<SavedDataState>().loaded = true;
}

bool SaveData(App& app) {
    SharedState& s = app.context<SharedState>();
    PreferenceStore& p = app.services().prefs();
    const auto& u = s.universalData;
    return p.transaction([&] {
        p.setInt("CoinKey", u.coinCollected);
        p.setInt("ScoreKey", u.scoreHighest);
        p.setInt("GemKey", u.gemsCollected);
        p.setInt("MagnetPU", s.buyMagnetPU.purchasedMagnet);
        p.setInt("CoinMulPU", s.buyCoinMulPU.purchasedCoinMul);
        p.setInt("AudioStat", u.audioOff);
        p.setInt("MusicStat", u.musicOff);
        p.setInt("OptInShown", s.displayData.serviceOptIn);
        p.setInt("CollectButtPress", u.collectButtPressed);
        p.setInt("PlayPress", u.playPressedNo);
        p.setInt("RestartPress", u.restartPressedNo);
        p.setInt("PlayFirst", u.playFirst);
        p.setInt("TouchHelperOn", u.touchHelperOn);
        p.setInt("GDPRon", u.GDPRon);
        p.setInt("swipeTut", u.swipeTutNo);
        p.setInt("ReqGDPR", u.reqGDPR);
        p.setInt("TimePlayed", u.noTimePlayed);
    });
}

void DeleteData(App& app) {
    SharedState& s = app.context<SharedState>();
    auto& u = s.universalData;
    u.coinCollected = 0;
    s.scoreManager.scoreObtained = 0;
    u.scoreHighest = 0;
    u.gemsCollected = 0;
    s.buyMagnetPU.purchasedMagnet = 0;
    s.buyCoinMulPU.purchasedCoinMul = 0;
    u.audioOff = 0;
    u.musicOff = 0;
    u.playFirst = 0;
    u.touchHelperOn = 0;
    PreferenceStore& p = app.services().prefs();
    // One transaction: a reset that is cut short leaves the old progress, never half of it.
    p.transaction([&] {
        for (const char* key : {"CoinKey", "ScoreKey", "GemKey", "MagnetPU", "CoinMulPU",
                                "AudioStat", "MusicStat", "PlayFirst", "TouchHelperOn"})
            p.setInt(key, 0);
    });
    u.resetPressed = true;
}

bool saveWith(App& app, const std::function<void(PreferenceStore&)>& extra) {
    PreferenceStore& p = app.services().prefs();
    // The save inside joins this transaction: its commit is the one that counts.
    return p.transaction([&] {
        extra(p);
        SaveData(app);
    });
}

void saveIfLoaded(App& app) {
    if (app.context<SavedDataState>().loaded) SaveData(app);
}

} // namespace hd
