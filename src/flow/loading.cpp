/*
 * The first active frame starts a coroutine that loads scene 1 and, frame by frame until the
 * operation is done, copies its progress to the slider.
 */
#include "flow/loading.h"

#include "world/routine.h"

#include <algorithm>

namespace hd {

void loading::handlers(HandlerBinder& h) {
    h("LoadHome", [this] { LoadLevel(1); });
}

void loading::onFirstFrame() {
    if (loadedStart) return;
    startRoutine(LoadAsync(1));
    loadedStart = true;
}

void loading::LoadLevel(int sceneIndex) {
    startRoutine(LoadAsync(sceneIndex));
}

float loading::barValue(float progress) {
    // Progress 0.45 gives 0.5; from 0.9 up the result stays 1.
    return std::clamp(progress / 0.9f, 0.0f, 1.0f);
}

Routine loading::LoadAsync(int sceneIndex) {
    std::shared_ptr<SceneLoadOperation> op = app().loadSceneAsync(sceneIndex);
    while (!op->isDone()) {
        // Looked up anew on each pass, so the load carries on without a bar when the object or its
        // slider is missing.
        if (GameObject* s = sliderLoad.get())
            if (Slider* bar = s->slider()) bar->value = barValue(op->progress());
        co_await nextFrame();
    }
}

} // namespace hd
