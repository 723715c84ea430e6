#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"

// A gym equipment's feedback hooks.
class EquipamentFeels : public engine::Component {
public:
    engine::Hook OnLevelUp;
    engine::Hook OnBuy;
};
