#include "core/shaft_wall.h"

namespace hd {

// Moving along its own length changes nothing for what touches the wall's side, so a touch
// under way goes on as one touch.
void shaftWall::onPhysicsStep() {
    GameObject* view = app().mainCamera();
    if (!view) return;
    vec3 at = transform().position();
    float y = view->transform().position().y;
    if (at.y != y) transform().setPosition({at.x, y, at.z});
}

} // namespace hd
