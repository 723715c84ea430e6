/*
 * Keeps a value inside a range whose bounds may come in either order.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/data/Registry.h"

namespace engine {

void Slider::SetValue(float newValue) {
    // std::clamp needs the lower bound first: with bounds 10 and 0, 15 becomes 10.
    value = std::clamp(newValue, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    if (range == 0.0f) {
        return 0.0f;
    }
    // Reversed bounds work too: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    return std::clamp((value - minValue) / range, 0.0f, 1.0f);
}

}  // namespace engine

using engine::Slider;
PUMPWICK_COMPONENT(Slider, [](auto& c) {
    c.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("fillColor", &Slider::fillColor)
        .field("backColor", &Slider::backColor)
        .op("SetValue", &Slider::SetValue);
});
