#include "core/shaft_wall.h"

#include <cmath>

namespace hd {

// How far the view may go before the wall follows it. Every move of the wall has Box2D look
// again for all it might touch along its whole length, the shaft's bricks, saws and coins
// for a hundred units each way, so it follows in steps of this, not every world step; its
// collider is long enough that it still reaches far past the view at either end.
constexpr float kSlack = 10;

// Moving along its own length changes nothing for what touches the wall's side, so a touch
// under way goes on as one touch.
void shaftWall::onPhysicsStep() {
    GameObject* view = app().mainCamera();
    if (!view) return;
    vec3 at = transform().position();
    float y = view->transform().position().y;
    if (std::abs(at.y - y) > kSlack) transform().setPosition({at.x, y, at.z});
}

} // namespace hd
