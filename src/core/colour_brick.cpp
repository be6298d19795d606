#include "core/colour_brick.h"

#include "physics/physics.h"

namespace hd {

void ColourBrick::takeTile() {
    tileSRC = gameObject().sprite();
    setSolid(true);
}

void ColourBrick::TileColorSwitcher() {
    const Color* tints[4] = {&yellow, &green, &blue, &pink};
    if (colorNumber < 0 || colorNumber > 3) return;
    if (tileSRC) tileSRC->color = *tints[colorNumber];
    gameObject().setTag(kBrickColorTags[colorNumber]);
}

void ColourBrick::ColorCollisionDetector() {
    // Every brick asks before every step: one look at the names, and the colliders only
    // when the answer changes.
    setSolid(!gameObject().compareTag(shared().player.currentColor));
}

void ColourBrick::setSolid(bool on) {
    if (solidKnown_ && solid_ == on) return;
    solidKnown_ = true;
    solid_ = on;
    RigidBody* body = gameObject().body();
    if (!body) return;
    for (auto& c : body->colliders())
        c->setEnabled(on);
}

} // namespace hd
