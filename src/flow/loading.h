#pragma once
// The loading scene: loads a scene by build index in the background and fills the bar.
#include "core/game_behaviour.h"

#include <memory>

namespace hd {

class loading : public GameBehaviour {
public:
    Ref<GameObject> sliderLoad;
    bool loadedStart = false;
    // The bar eases towards the load's progress at this many bars a second, and the new scene
    // comes in once the bar is seen full, so a fast load still reads as a filling bar.
    float fillRate = 2.5f;

    void fields(FieldBinder& f) override {
        f("sliderLoad", sliderLoad);
        f("fillRate", fillRate);
    }
    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void LoadLevel(int sceneIndex);

    // The bar for the platform's progress: full at 0.9, where loading stops until the new
    // scene is switched in.
    static float barValue(float progress);

private:
    Routine LoadAsync(int sceneIndex);
    float shown_ = 0;
};

} // namespace hd
