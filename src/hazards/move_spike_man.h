#pragma once
// The spike man: walks back and forth across the shaft at a slow pace, turning back once past
// x = 2 or x = -2, and hides the ball that enters its trigger area.
#include "core/game_behaviour.h"

namespace hd {

class moveSpikeMan : public GameBehaviour {
public:
    float speed = 0; // units per second; whatever the scene says, 0.5 from the first frame
    Ref<GameObject> playerObj;

    static constexpr float kBound = 2;
    static constexpr float kWalkSpeed = 0.5f;

    void fields(FieldBinder& f) override { f("speed", speed); }
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(GameObject& other) override;
};

} // namespace hd
