#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Sits in a reception room: when the room is shown, its desks join the reception
// dispatcher's list.
class NewRoomReception : public engine::Component {
public:
    engine::Ref<engine::SceneObject> receptionDesksParent;
    engine::Hook OnEnableFeel;

    void OnEnable() override;
};
