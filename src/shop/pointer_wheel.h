#pragma once
// The wheel's pointer flicks as each sector edge passes under it and settles back, so a spin
// reads as a spin even in the corner of an eye. It only looks: the prize is the wheel's.
#include "core/game_behaviour.h"

#include <cmath>

namespace hd {

class pointerWheel : public GameBehaviour {
public:
    Ref<GameObject> wheel;
    float flick = 16; // degrees the pointer is thrown by a passing edge
    void fields(FieldBinder& f) override {
        f("wheel", wheel);
        f("flick", flick);
    }
    void onFirstFrame() override { edge_ = edgeUnder(); }
    void onFrame() override {
        int edge = edgeUnder();
        if (edge != edge_) kick_ = 1;
        edge_ = edge;
        // Back to rest in about a tenth of a second of game time.
        kick_ *= std::exp(-time().deltaTime() * 22.0f);
        transform().setLocalRotation(rotationZ(-flick * kick_));
    }

private:
    // Which eighth of a turn (sector edges half a sector off the top) sits under the pointer.
    int edgeUnder() const {
        GameObject* w = wheel.get();
        if (!w) return 0;
        vec3 x = w->transform().localRotation() * vec3(1, 0, 0);
        float degrees = glm::degrees(std::atan2(x.y, x.x)) + 22.5f;
        return static_cast<int>(std::floor(degrees / 45.0f));
    }
    int edge_ = 0;
    float kick_ = 0;
};

} // namespace hd
