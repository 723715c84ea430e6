#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Sits in a gym room: when the room is shown, lockers may send clients on and the room's
// equipment joins the gym dispatcher's list.
class NewRoomGym : public engine::Component {
public:
    engine::Ref<engine::SceneObject> gymEquipParent;
    engine::Hook OnEnableFeel;

    void OnEnable() override;
};
