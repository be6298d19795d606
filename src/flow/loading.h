#pragma once
// The loading scene: loads a scene by build index in the background and fills the bar.
#include "core/game_behaviour.h"

#include <memory>

namespace hd {

class loading : public GameBehaviour {
public:
    Ref<GameObject> sliderLoad;
    bool loadedStart = false;

    void fields(FieldBinder& f) override { f("sliderLoad", sliderLoad); }
    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void LoadLevel(int sceneIndex);

    // The bar for the platform's progress: full at 0.9, where loading stops until the new
    // scene is switched in.
    static float barValue(float progress);

private:
    Routine LoadAsync(int sceneIndex);
};

} // namespace hd
