#pragma once
// One side of the shaft as one solid piece. The walls are drawn a chunk at a time, but a ball
// that reaches the place where two drawn pieces meet must still meet one wall: with a
// collider per piece Box2D reports a touch for each piece the ball overlaps there (two pushes
// away, two clicks) and can bump it on the corner between them. So the pieces only draw, and
// a long collider a side, kept level with the view as it goes down, is the wall.
#include "core/game_behaviour.h"

namespace hd {

class shaftWall : public GameBehaviour {
public:
    // Before every world step, so the wall, kept within a few units of the view, reaches
    // about as far up and down from it as its collider is long: past the shaft built below
    // and past where the ball started.
    void onPhysicsStep() override;
};

} // namespace hd
