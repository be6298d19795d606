#pragma once
// Colour-blind symbols: with the setting on, each of the four colours carries a shape of its
// own, on its bricks, on the ball while it wears the colour, and on the zone guides, so a
// player who cannot tell the colours apart can still match them. The bricks put theirs on
// themselves (ColourBrick); `colourSymbols` marks the ball and the guides.
#include "core/game_behaviour.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hd {

enum class ColourSymbol { Circle, Triangle, Square, Diamond };

inline constexpr ColourSymbol kColourSymbols[4] = {ColourSymbol::Circle, ColourSymbol::Triangle,
                                                   ColourSymbol::Square, ColourSymbol::Diamond};

// The symbol of a colour name ("yellow", "green", "blue", "pink"); none for "white" and any
// other name.
std::optional<ColourSymbol> symbolOf(std::string_view colourName);
// "circle", "triangle", "square", "diamond": the pictures are named after them.
const char* symbolName(ColourSymbol s);
// The pictures: a brick tile with the symbol pressed in, the ball's mark, a zone guide's mark.
std::string brickSymbolPicture(ColourSymbol s);
std::string ballSymbolPicture(ColourSymbol s);
std::string zoneSymbolPicture(ColourSymbol s);

inline bool colourSymbolsOn(const SharedState& s) {
    return s.universalData.colourSymbolsOn == 1;
}

// Marks the ball and the zone guides. Makes nothing while the setting is off, so the run is
// then exactly what it is without it.
class colourSymbols : public GameBehaviour {
public:
    Ref<GameObject> ball;
    Ref<GameObject> greenZone, blueZone, pinkZone, yellowZone;
    static constexpr float kBallMarkSize = 0.26f; // world units; the ball is 0.5 across
    static constexpr float kZoneMarkSize = 1.1f;

    void fields(FieldBinder& f) override {
        f("ball", ball);
        f("greenZone", greenZone);
        f("blueZone", blueZone);
        f("pinkZone", pinkZone);
        f("yellowZone", yellowZone);
    }
    // After the input phase, where the ball took this frame's colour.
    void onFrame() override;

private:
    void markZones();
    void markBall();
    bool zonesMarked_ = false;
    Ref<GameObject> ballMark_;
    std::array<PictureRef, 4> ballPictures_{}; // by symbol
};

} // namespace hd
