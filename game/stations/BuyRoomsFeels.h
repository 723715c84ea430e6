#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"

// The buy pad's purchase feedback, kept beside the pad so scenes can wire it freely.
class BuyRoomsFeels : public engine::Component {
public:
    engine::Hook OnBuy;
};
