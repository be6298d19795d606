#pragma once
// The promotion button's picture: the partner game whose store page the button opens, so
// the two always agree (odd plays from home: Brasswick; even: Quenta).
#include "core/game_behaviour.h"

namespace hd {

class partnerIcon : public GameBehaviour {
public:
    PictureRef brasswick, quenta;
    void fields(FieldBinder& f) override {
        f("brasswick", brasswick);
        f("quenta", quenta);
    }
    void onFrame() override {
        if (ImageWidget* im = gameObject().image())
            im->picture = shared().GameLinkrand.iconNo % 2 != 0 ? brasswick : quenta;
    }
};

} // namespace hd
