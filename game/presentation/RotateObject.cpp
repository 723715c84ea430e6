#include "game/presentation/RotateObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/data/Registry.h"

void RotateObject::Start() {
    getvalues();
}

void RotateObject::Update() {
    rotate();
}

void RotateObject::getvalues() {
    if (X) {
        xvalue = 1.0f;
    }
    if (Y) {
        yvalue = 1.0f;
    }
    if (Z) {
        zvalue = 1.0f;
    }
}

// Turns about the object's own axes: z first, then x, then y, as Euler angles compose. An
// axis with no factor turns by nothing and is left out: a bill spins about y alone, and
// thousands of them spin each frame.
void RotateObject::rotate() {
    const float step = speed * time().deltaTime;
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    if (yvalue != 0.0f) {
        turn = glm::angleAxis(glm::radians(yvalue * step), glm::vec3(0, 1, 0));
    }
    if (xvalue != 0.0f) {
        turn = turn * glm::angleAxis(glm::radians(xvalue * step), glm::vec3(1, 0, 0));
    }
    if (zvalue != 0.0f) {
        turn = turn * glm::angleAxis(glm::radians(zvalue * step), glm::vec3(0, 0, 1));
    }
    transform().SetLocalRotation(glm::normalize(transform().localRotation() * turn));
}

PUMPWICK_COMPONENT(RotateObject, [](auto& c) {
    c.field("X", &RotateObject::X)
        .field("Y", &RotateObject::Y)
        .field("Z", &RotateObject::Z)
        .field("speed", &RotateObject::speed)
        .field("timer", &RotateObject::timer)
        .field("xvalue", &RotateObject::xvalue)
        .field("yvalue", &RotateObject::yvalue)
        .field("zvalue", &RotateObject::zvalue)
        .op("getvalues", &RotateObject::getvalues);
});
