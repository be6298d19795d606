#pragma once
// What the three kinds of colour brick share: a tint and a tag from the colour number, and
// a collider that is off exactly while the ball wears the brick's colour name.
#include "core/colour_symbols.h"
#include "core/game_behaviour.h"

#include <array>

namespace hd {

class ColourBrick : public GameBehaviour {
public:
    SpriteRenderer* tileSRC = nullptr;
    Color blue{0.24f, 0.55f, 1.00f, 1};
    Color green{0.24f, 0.88f, 0.42f, 1};
    Color pink{1.00f, 0.37f, 0.71f, 1};
    Color yellow = Color::yellow();
    int colorNumber = 0;

    void fields(FieldBinder& f) override {
        f("blue", blue);
        f("green", green);
        f("pink", pink);
        f("yellow", yellow);
        f("colorNumber", colorNumber);
    }

    void TileColorSwitcher();
    void ColorCollisionDetector();

    // Before every step the world takes too, not only once a frame: the ball may have taken
    // a new colour in this frame's input phase, after the bricks' last frame hook.
    void onPhysicsStep() override { followBallColour(); }

protected:
    // The first-frame part every kind shares: find the picture, start solid.
    void takeTile();
    // Both operations, in their per-frame order. Asked by every brick before every step and
    // nearly always with nothing to do: that answer is found here, without a call.
    void followBallColour() {
        if (upToDate()) return;
        TileColorSwitcher();
        ColorCollisionDetector();
    }

private:
    // Nothing either operation reads has changed since they last ran.
    bool upToDate() const {
        const SharedState& s = shared();
        return colorNumber == shownColour_ && colourSymbolsOn(s) == shownSymbols_ && lookedKnown_ &&
               lookedAtBall_ == s.player.currentColor.changes() &&
               lookedAtTag_ == gameObject().tagId();
    }
    void setSolid(bool on) {
        if (!solidKnown_ || solid_ != on) switchColliders(on);
    }
    void switchColliders(bool on);

    // What the colliders were last set to: only this brick switches them.
    bool solidKnown_ = false;
    bool solid_ = true;
    // The colour number and symbols switch the tint, picture and tag were last set from; -1
    // while nothing is shown yet.
    int shownColour_ = -1;
    bool shownSymbols_ = false;
    // The ball's colour changes and the tag the solidity was last worked out from.
    bool lookedKnown_ = false;
    uint32_t lookedAtBall_ = 0;
    Tag lookedAtTag_;
    // With the colour-blind symbols on, the tile of each colour number with its symbol,
    // found the first time it is needed.
    const PictureRef& symbolTile(int colour);
    std::array<PictureRef, 4> symbolTiles_{};
};

} // namespace hd
