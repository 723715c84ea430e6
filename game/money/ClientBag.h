#pragma once

#include <glm/vec3.hpp>

#include "engine/data/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

class ClientBehaviour;

// A training figure's money: lays bills one above another at its equipment and keeps the
// running sum the equipment's label shows.
class ClientBag : public engine::Component {
public:
    engine::Ref<ClientBehaviour> clientBehaviour;
    engine::PrefabRef prefabMoney;
    glm::vec3 offSet{0.0f};
    float timeBetweenSpawn = 0.0f;
    int qtdOfMoneydrop = 0;
    int moneyAjust = 0;

    void Start() override;

private:
    engine::Routine StackingMoney();
    void LayBill();
};
