#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A text label drawn in its object's Widget rectangle.
class Text : public Component {
public:
    std::string text;  // UTF-8
    float fontSize = 28.0f;
    Color color;
    std::string alignment = "center";  // "center", "left" or "right"

    void SetText(const std::string& value) { text = value; }
};

}  // namespace engine
