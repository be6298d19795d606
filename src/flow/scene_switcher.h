#pragma once
// The home screen's way out: starting a run, opening the shop on a chosen panel or the skin
// shop, or a partner game's store page; each switch moves the counters behind interstitials
// and the rating prompt.
#include "core/game_behaviour.h"

namespace hd {

class sceneSwitcher : public GameBehaviour {
public:
    void handlers(HandlerBinder& h) override;

    void SwitchSceneToX();
    void EndlessModeSwitch();
    void SwitchToShop();
    void SwitchToFreeCoin();
    void SwitchToSpin();
    void SwitchToFreeAd();
    void SwitchToPromo();
    void SwitchToSkin();
};

} // namespace hd
