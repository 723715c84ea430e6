#pragma once

#include "engine/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A horizontal bar filled from the left in proportion to value within [minValue, maxValue].
class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    Color fillColor;
    Color backColor{40, 40, 40, 255};

    // Clamps into [minValue, maxValue].
    void SetValue(float newValue);
    // value as a fraction 0..1 of the range; 0 when the range is empty.
    float normalizedValue() const;
};

}  // namespace engine
