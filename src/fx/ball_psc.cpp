#include "fx/ball_psc.h"

#include "fx/follow_ball.h"

namespace hd {

void ballPSC::onFirstFrame() {
    ballPS = gameObject().particles();
    ballPSrenderer = ballPS;
}

void ballPSC::onFrame() {
    if (stopTask == 0) moveToBall(transform(), playerObjT);
    const std::string& c = shared().player.currentColor;
    // White, or no colour yet: the trail keeps the last colour it had.
    const Material* m = c == "blue"     ? &PSmatblue
                        : c == "green"  ? &PSmatgreen
                        : c == "pink"   ? &PSmatpink
                        : c == "yellow" ? &PSmatyellow
                                        : nullptr;
    if (m && ballPSrenderer) ballPSrenderer->material = *m;
}

} // namespace hd
