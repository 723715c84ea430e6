#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

// The money counter on screen.
class SinglePlayerMoneyManager : public engine::Component {
public:
    engine::Ref<engine::Text> moneyText;
    engine::Hook AddMoney;  // after every update of the label, gains and losses alike

    void UpdateMoneyText(int newValue);
    void NotEnoughMoney();
};
