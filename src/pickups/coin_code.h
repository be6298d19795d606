#pragma once
// A coin's tumble about its own diagonal, and its removal once it has been seen and has left
// the view.
#include "core/game_behaviour.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace hd {

// Where a coin lies gives it an angle of its own, 0..359 degrees: the same coin the same
// angle on every machine, and no draw taken from the level's generator.
inline float tumblePhase(vec3 at) {
    auto ix = static_cast<uint32_t>(std::lround(at.x * 100));
    auto iy = static_cast<uint32_t>(std::lround(at.y * 100));
    uint32_t h = ix * 73856093u ^ iy * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h % 360u);
}

class coinCode : public GameBehaviour {
public:
    float speed = 50; // degrees per second
    vec3 rotationVector{0, 0, 0};
    bool visibilityTest = false;

    void fields(FieldBinder& f) override { f("speed", speed); }
    void onFirstFrame() override {
        rotationVector = {1, 1, 1};
        visibilityTest = false;
        // The coins of a pattern start their tumble at angles of their own, so a row of
        // them never turns in step.
        transform().rotate(rotationVector, tumblePhase(transform().position()));
    }
    // About the diagonal, so the flat picture tumbles instead of turning in the screen's plane.
    // A frame's turn is worked out once for as long as the frames last the same, and waits
    // in the placement until something reads it: most coins are out of sight.
    void onFrame() override {
        float degrees = speed * time().deltaTime();
        if (!turnKnown_ || !sameBits(degrees, turnDegrees_) ||
            !sameBits(rotationVector, turnAxis_)) {
            turnKnown_ = true;
            turn_ = Transform::turnAbout(rotationVector, degrees);
            turnDegrees_ = degrees;
            turnAxis_ = rotationVector;
        }
        transform().tumble(turn_);
    }
    void onBecameVisible() override { visibilityTest = true; }
    void onBecameInvisible() override {
        if (visibilityTest) app().destroy(gameObject());
    }

private:
    template <class T> static bool sameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    // The last frame's turn and what it was made from.
    bool turnKnown_ = false;
    quat turn_{1, 0, 0, 0};
    float turnDegrees_ = 0;
    vec3 turnAxis_{0, 0, 0};
};

} // namespace hd
