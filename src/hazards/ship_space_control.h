#pragma once
// The space ship: flies from side to side across the shaft with a slight tilt drawn anew at
// each side, and drops a freezing missile every 4 seconds. The ball's first touch makes it
// a ghost that vanishes half a second later; once seen, it goes when it leaves the view.
#include "core/game_behaviour.h"

#include <array>
#include <vector>

namespace hd {

class shipSpaceControl : public GameBehaviour {
public:
    float speed = 1; // units per second along its own tilted x axis
    bool hitVRight = false;
    bool hitVleft = true;
    std::vector<PictureRef> shipSprites; // set in the scene: at least 3
    std::vector<Color> shipColor;        // set in the scene: one per look
    int randomShipVal = 0;
    int randDirDegree = 0;
    std::array<int, 6> randomDegreeVal{1, -1, 2, -2, 3, -3};
    TemplateRef freezingMissile;    // set in the scene
    Ref<GameObject> missilePosInst; // set in the scene: the launch point
    float instatiateTimer = kMissileSeconds;
    bool visibilityTest = false;

    static constexpr int kLooks = 3;
    static constexpr float kBound = 2;
    static constexpr float kMissileSeconds = 4;
    static constexpr float kVanishSeconds = 0.5f;

    void fields(FieldBinder& f) override;
    void onCreate() override;
    void onFirstFrame() override { visibilityTest = false; }
    void onPhysicsStep() override;
    void onContactBegin(GameObject& other) override;
    void onBecameVisible() override { visibilityTest = true; }
    void onBecameInvisible() override {
        if (visibilityTest) app().destroy(gameObject());
    }

private:
    void CreateMissileFreezing();
};

} // namespace hd
