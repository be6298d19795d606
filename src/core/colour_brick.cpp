#include "core/colour_brick.h"

#include "core/colour_symbols.h"
#include "physics/physics.h"

namespace hd {

void ColourBrick::takeTile() {
    tileSRC = gameObject().sprite();
    shownColour_ = -1; // the picture is shown afresh
    setSolid(true);
    lookedKnown_ = false; // and the ball looked at again
}

// Only this brick writes its tint, picture and tag, so once its colour is shown nothing needs
// doing until the colour number or the symbols switch changes: every brick asks before every
// step, and the answer is nearly always "nothing".
void ColourBrick::TileColorSwitcher() {
    if (colorNumber < 0 || colorNumber > 3) return;
    bool symbols = colourSymbolsOn(shared());
    if (colorNumber == shownColour_ && symbols == shownSymbols_) return;
    const Color* tints[4] = {&yellow, &green, &blue, &pink};
    bool shown = true;
    if (tileSRC) {
        tileSRC->color = *tints[colorNumber];
        if (symbols) {
            if (const PictureRef& tile = symbolTile(colorNumber); tile.valid())
                tileSRC->picture = tile;
            else
                shown = false; // looked for again next time
        }
    }
    gameObject().setTag(kBrickColorTags[colorNumber]);
    shownColour_ = shown ? colorNumber : -1;
    shownSymbols_ = symbols;
}

const PictureRef& ColourBrick::symbolTile(int colour) {
    PictureRef& tile = symbolTiles_[colour];
    if (!tile.valid())
        tile = app().pictures().find(brickSymbolPicture(*symbolOf(kBrickColorNames[colour])));
    return tile;
}

void ColourBrick::ColorCollisionDetector() {
    // Every brick asks before every step: the names are compared only when the ball's colour
    // or this brick's tag changed since the last look, and the colliders switched only when
    // the answer changes.
    const ColourName& ball = shared().player.currentColor;
    GameObject& self = gameObject();
    if (lookedKnown_ && lookedAtBall_ == ball.changes() && lookedAtTag_ == self.tagId()) return;
    lookedKnown_ = true;
    lookedAtBall_ = ball.changes();
    lookedAtTag_ = self.tagId();
    setSolid(!self.compareTag(ball.str()));
}

void ColourBrick::switchColliders(bool on) {
    solidKnown_ = true;
    solid_ = on;
    RigidBody* body = gameObject().body();
    if (!body) return;
    for (auto& c : body->colliders())
        c->setEnabled(on);
}

} // namespace hd
