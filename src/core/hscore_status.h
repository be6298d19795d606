#pragma once
// The high-score marker: a cheer as the ball passes into it, unless sound effects are off.
#include "core/game_behaviour.h"

namespace hd {

class hscoreStatus : public GameBehaviour {
public:
    ClipRef hScoreClip;
    Ref<GameObject> hScoreSource; // the object whose audio source plays it

    void fields(FieldBinder& f) override {
        f("hScoreClip", hScoreClip);
        f("hScoreSource", hScoreSource);
    }
    void onFirstFrame() override;
    void onTriggerEnter(GameObject& other) override;

private:
    AudioSource* source() const;
};

// Puts its object where the ball would set a new best depth: on the square after the best
// one. Hidden until there is a best depth to beat.
class bestDepthLine : public GameBehaviour {
public:
    float squareY = 0; // where a chunk's square sits, from the chunk's middle

    void fields(FieldBinder& f) override { f("squareY", squareY); }
    void onFirstFrame() override;
};

} // namespace hd
