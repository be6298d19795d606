#pragma once
// The shop's video offers: the player picks 200 coins or 2 gems, the shop plays the video and
// grants the pick once it has paid. These only remember the pick. `adMobSS` shows an
// interstitial on request.
#include "core/game_behaviour.h"
#include "services/universal_data.h"

namespace hd {

class addCoinAd : public GameBehaviour {
public:
    void handlers(HandlerBinder& h) override {
        h("AdCoin", [this] { AdCoin(); });
        h("AdGem", [this] { AdGem(); });
    }
    void onFirstFrame() override {
        shared().addCoinAd.coinAddPress = false;
        shared().addCoinAd.gemAddPress = false;
    }
    void AdCoin() { shared().addCoinAd.coinAddPress = true; }
    void AdGem() { shared().addCoinAd.gemAddPress = true; }
};

class adMobSS : public GameBehaviour {
public:
    void handlers(HandlerBinder& h) override {
        h("ShowVideo", [this] { ShowVideo(); });
    }
    void onFirstFrame() override { shared().adMobSS.watchedAd = false; }
    void ShowVideo() { universalData::showInterstitial(app()); }
};

} // namespace hd
