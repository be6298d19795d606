#pragma once
// The ball: turns the chosen colour number into its tint and colour name, is pushed away
// from the last wall it touched, counts squares and reports its death.
#include "core/game_behaviour.h"

namespace hd {

class player : public GameBehaviour {
public:
    RigidBody* rb2d = nullptr;
    float speed = 15;
    bool touched_right = false;
    bool touched_left = true; // so the first push is to the right
    SpriteRenderer* src = nullptr;
    Color white = Color::white();
    Color blue{0.20f, 0.55f, 1.00f, 1};
    Color green{0.25f, 0.90f, 0.35f, 1};
    Color pink{1.00f, 0.35f, 0.70f, 1};
    Color yellow = Color::yellow();
    int pColorNumber = 0;
    std::vector<PictureRef> playerSkin;

    void fields(FieldBinder& f) override {
        f("speed", speed);
        f("white", white);
        f("blue", blue);
        f("green", green);
        f("pink", pink);
        f("yellow", yellow);
        f("playerSkin", playerSkin);
    }

    void onCreate() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    // Every frame, once the colour controls have read the touches: the ball wears a colour in
    // the frame its finger went down, and the bricks' next physics step sees it.
    void onLateInput() override;
    void onContactBegin(GameObject& other) override;
    void onTriggerEnter(GameObject& other) override;
    void onDestroy() override;
};

} // namespace hd
