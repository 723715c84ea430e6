#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/upgrades/UpgradeLadder.h"

namespace engine {
class Animator;
class Button;
class NavMeshAgent;
class Text;
}  // namespace engine

class PeopleBasics;

// The hired attendant: walks out to its post in the street, waits there until a group of
// passers-by follows it, leads them back to the gym entrance when the reception queue has
// room, and goes out again. It also owns the speed and capacity rows of its panel.
class Attendent : public engine::Component {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> anim;  // found among the children at creation
    engine::Ref<engine::SceneObject> placeToReturn;
    engine::Ref<engine::SceneObject> streetPosition;
    engine::Ref<PeopleBasics> people;
    int maxQtdofPeopleAttendent = 0;  // group size of one trip
    int qtdPeople = 0;                // its group: followers left from the last trip, then recruits
    float speed = 0.0f;               // added to the agent's speed per speed level
    bool canRecruit = false;          // walking out to its post
    engine::Ref<engine::SceneObject> upgradeUIground;
    engine::Ref<engine::SceneObject> upgradeUIPanel;

    engine::Ref<engine::Button> speedButton;
    engine::Ref<engine::SceneObject> speedUiBallsUpgradeParent;
    int qtdMaxOfSpeed = 0;
    int qtdSpeed = 0;
    int indexUpgradeBallSpeed = 0;
    engine::Ref<engine::Text> speedText;
    int speedPrice = 0;
    int valueToIncreaseAfterBuySpeed = 0;

    engine::Ref<engine::Button> capacityButton;
    engine::Ref<engine::SceneObject> capacityUiBallsUpgradeParent;
    int qtdMaxOfCapacity = 0;
    int qtdCapacity = 0;
    int indexUpgradeBallCapacity = 0;
    engine::Ref<engine::Text> capacityText;
    int capacityPrice = 0;
    int valueToIncreaseAfterBuyCapacity = 0;

    int MaxQtdofPeopleAttendent() const { return maxQtdofPeopleAttendent; }
    void MaxQtdofPeopleAttendent(int value) { maxQtdofPeopleAttendent = value; }
    int QtdPeople() const { return qtdPeople; }
    void QtdPeople(int value) { qtdPeople = value; }

    // Row buttons.
    void BuySpeed();
    void BuyCapacity();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    UpgradeLadder SpeedLadder();
    UpgradeLadder CapacityLadder();
    void Movement();
    void Animation();
    void SelfDestruct();
};
