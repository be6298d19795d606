#include "core/colour_brick.h"

#include "core/colour_symbols.h"
#include "physics/physics.h"

namespace hd {

void ColourBrick::takeTile() {
    tileSRC = gameObject().sprite();
    setSolid(true);
}

void ColourBrick::TileColorSwitcher() {
    const Color* tints[4] = {&yellow, &green, &blue, &pink};
    if (colorNumber < 0 || colorNumber > 3) return;
    if (tileSRC) {
        tileSRC->color = *tints[colorNumber];
        if (colourSymbolsOn(shared()))
            if (const PictureRef& tile = symbolTile(colorNumber); tile.valid())
                tileSRC->picture = tile;
    }
    gameObject().setTag(kBrickColorTags[colorNumber]);
}

const PictureRef& ColourBrick::symbolTile(int colour) {
    PictureRef& tile = symbolTiles_[colour];
    if (!tile.valid())
        tile = app().pictures().find(brickSymbolPicture(*symbolOf(kBrickColorNames[colour])));
    return tile;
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
