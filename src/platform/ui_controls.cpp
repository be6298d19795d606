/*
 * Gives a slider's value as a fraction of its range, beside UiInput methods with empty or null
 * results.
 */
#include "platform/ui_controls.h"

#include "platform/app.h"

namespace hd {

float Slider::normalized() const {
    // Written negated so a NaN bound also gives 0.
    if (!(maxValue > minValue)) return 0;
    float u = (value - minValue) / (maxValue - minValue);
    return u < 0 ? 0 : (u > 1 ? 1 : u);
}

void UiInput::route(App&, Input&) {}

GameObject* UiInput::findShownControl(App&, const std::string&) const {
    return nullptr;
}

void UiInput::press(App&, GameObject&) {}

} // namespace hd
