#pragma once
// The coin multiplier bubble: whatever enters it makes coins count twice for ten seconds,
// with an icon on the in-run canvas.
#include "core/game_behaviour.h"

namespace hd {

class doubleCoinPower : public GameBehaviour {
public:
    TemplateRef pickUpEffect;
    Ref<GameObject> newPickUpEffect;
    Ref<GameObject> bubbleBG;
    Ref<GameObject> coin2X;
    TemplateRef coin2XSprite; // the on-screen icon
    Ref<GameObject> newCoin2XSprite;
    Ref<GameObject> inGameCanvas;
    int countTimer = 10; // whole seconds of doubling left
    bool coroutineStarted = false;

    void fields(FieldBinder& f) override {
        f("pickUpEffect", pickUpEffect);
        f("bubbleBG", bubbleBG);
        f("coin2X", coin2X);
        f("coin2XSprite", coin2XSprite);
        f("inGameCanvas", inGameCanvas);
    }
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(GameObject& other) override;

private:
    void PowerStart();
    void PowerOff();
    Routine CoinMultiplierPickUp();
};

} // namespace hd
