#include "core/left_behind.h"

#include "core/instantiate_box.h"

namespace hd {

void leftBehind::onFrame() {
    GameObject* view = app().mainCamera();
    if (!view || !view->camera()) return;
    float viewTop = view->transform().position().y + view->camera()->orthoSize;
    // The view never rises, so what is wholly above it is gone for good.
    if (transform().position().y - halfHeight > viewTop) app().destroy(gameObject());
}

void fellOutOfShaft::onFrame() {
    const InstantiateBox* shaft = app().findBehaviour<InstantiateBox>();
    if (shaft && transform().position().y < shaft->shaftBottom() - depth)
        app().destroy(gameObject());
}

} // namespace hd
