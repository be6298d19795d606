#include "core/left_behind.h"

namespace hd {

void leftBehind::onFrame() {
    GameObject* view = app().mainCamera();
    if (!view || !view->camera()) return;
    float viewTop = view->transform().position().y + view->camera()->orthoSize;
    // The view never rises, so what is wholly above it is gone for good.
    if (transform().position().y - halfHeight > viewTop) app().destroy(gameObject());
}

void fellOutOfShaft::onFrame() {
    GameObject* view = app().mainCamera();
    if (!view || !view->camera()) return;
    float viewBottom = view->transform().position().y - view->camera()->orthoSize;
    if (transform().position().y < viewBottom - depth) app().destroy(gameObject());
}

} // namespace hd
