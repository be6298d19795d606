#include "core/colour_symbols.h"

#include <utility>

namespace hd {

std::optional<ColourSymbol> symbolOf(std::string_view colourName) {
    // Shapes that stay apart at a glance and at the size of a brick tile: round, pointed,
    // square and turned.
    if (colourName == "yellow") return ColourSymbol::Circle;
    if (colourName == "green") return ColourSymbol::Triangle;
    if (colourName == "blue") return ColourSymbol::Square;
    if (colourName == "pink") return ColourSymbol::Diamond;
    return std::nullopt;
}

const char* symbolName(ColourSymbol s) {
    switch (s) {
    case ColourSymbol::Circle:
        return "circle";
    case ColourSymbol::Triangle:
        return "triangle";
    case ColourSymbol::Square:
        return "square";
    case ColourSymbol::Diamond:
        return "diamond";
    }
    return "circle";
}

std::string brickSymbolPicture(ColourSymbol s) {
    return std::string("brick_") + symbolName(s);
}

std::string ballSymbolPicture(ColourSymbol s) {
    return std::string("symbol_") + symbolName(s);
}

std::string zoneSymbolPicture(ColourSymbol s) {
    return std::string("zone_symbol_") + symbolName(s);
}

void colourSymbols::onFrame() {
    if (!colourSymbolsOn(shared())) return;
    if (!zonesMarked_) markZones();
    markBall();
}

// Each guide gets its zone's symbol in the guide's own colour, just above the guide's own
// sprite and so still under every brick.
void colourSymbols::markZones() {
    zonesMarked_ = true;
    const std::pair<Ref<GameObject>*, const char*> zones[] = {
        {&greenZone, "green"}, {&blueZone, "blue"}, {&pinkZone, "pink"}, {&yellowZone, "yellow"}};
    for (auto [zone, colour] : zones) {
        GameObject* z = zone->get();
        const SpriteRenderer* guide = z ? z->sprite() : nullptr;
        if (!guide) continue;
        GameObject& mark = app().createObject("ZoneSymbol", z);
        SpriteRenderer& s = mark.addSprite();
        s.picture = app().pictures().find(zoneSymbolPicture(*symbolOf(colour)));
        s.size = vec2(kZoneMarkSize);
        s.color = guide->color;
        s.order = guide->order;
    }
}

// The ball's mark rides on it, one step above it, showing the symbol of the colour it wears
// and nothing while it is white.
void colourSymbols::markBall() {
    GameObject* b = ball.get();
    if (!b) return;
    GameObject* mark = ballMark_.get();
    if (!mark) {
        mark = &app().createObject("BallSymbol", b);
        SpriteRenderer& s = mark->addSprite();
        s.size = vec2(kBallMarkSize);
        s.order = b->sprite() ? b->sprite()->order + 1 : 11;
        ballMark_ = mark->ref();
        for (ColourSymbol sym : kColourSymbols)
            ballPictures_[static_cast<int>(sym)] = app().pictures().find(ballSymbolPicture(sym));
    }
    SpriteRenderer& s = *mark->sprite();
    std::optional<ColourSymbol> sym = symbolOf(shared().player.currentColor);
    s.setVisible(sym.has_value());
    if (sym) s.picture = ballPictures_[static_cast<int>(*sym)];
}

} // namespace hd
