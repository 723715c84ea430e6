#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A picture drawn in its object's Widget rectangle, tinted by color and cut to fillAmount.
class Image : public Component {
public:
    Color color;
    float fillAmount = 1.0f;
    // "horizontal" (from the left), "vertical" (from the bottom) or "radial" (clockwise
    // from the top, as progress rings fill).
    std::string fillMethod = "horizontal";
    // A shape the client knows: "" (plain rectangle), "circle", "ring", "rounded",
    // "arrow", "coin", ...; unknown ids draw as a rectangle.
    std::string picture;
    // Degrees counter-clockwise about the rectangle's centre (an arrow pointing down: 180).
    float rotation = 0.0f;
    // Catches the pointer so pointer areas below it get nothing (a panel over the joystick).
    bool raycastTarget = false;

    // Clamps into [0, 1].
    void SetFillAmount(float amount);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine
