#pragma once
// The magnet bubble: whatever enters it starts ten seconds in which coins near the ball fly
// to it, with an icon on the in-run canvas.
#include "core/game_behaviour.h"

namespace hd {

class powerUpMagnet : public GameBehaviour {
public:
    TemplateRef pickUpEffect;
    Ref<GameObject> bubbleBG;
    Ref<GameObject> magnetOBJ;
    TemplateRef magnetSprite; // the on-screen icon
    float puTimer = 0;
    Ref<GameObject> playerEffect;
    Ref<GameObject> inGameCanvas;
    Ref<GameObject> newMagnetSprite;
    Ref<GameObject> newPickUpEffect;
    int countTimer = 10; // whole seconds of magnet left
    bool coroutineStarted = false;

    void fields(FieldBinder& f) override {
        f("pickUpEffect", pickUpEffect);
        f("bubbleBG", bubbleBG);
        f("magnetOBJ", magnetOBJ);
        f("magnetSprite", magnetSprite);
        f("playerEffect", playerEffect);
        f("inGameCanvas", inGameCanvas);
    }
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(GameObject& other) override;

private:
    void PowerStart();
    void PowerOff();
    Routine MagnetPickUp();
};

} // namespace hd
