#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Sits in a grocery room: when the room is shown, its machines join the grocery
// dispatcher's list.
class NewRoomGrocery : public engine::Component {
public:
    engine::Ref<engine::SceneObject> groceryParent;
    engine::Hook OnEnableFeel;

    void OnEnable() override;
};
