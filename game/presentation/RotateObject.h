#pragma once

#include "engine/scene/Component.h"

// Spins its object about its own axes at a steady rate.
class RotateObject : public engine::Component {
public:
    bool X = false;
    bool Y = false;
    bool Z = false;
    float speed = 0.0f;  // degrees per second
    float timer = 0.0f;
    float xvalue = 0.0f;  // factor of each axis; a chosen axis takes 1 at start
    float yvalue = 0.0f;
    float zvalue = 0.0f;

    // A chosen axis spins at full speed; the others keep their scene factors.
    void getvalues();
    // One frame's turn.
    void rotate();

    void Start() override;
    void Update() override;
};
