#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class ReceptionDesk;

// Sits in a locker room: when the room is shown, the reception may send clients on and
// the room's lockers join the locker dispatcher's list.
class NewRoomLocker : public engine::Component {
public:
    engine::Ref<engine::SceneObject> lockersParent;
    engine::Hook OnEnableFeel;
    engine::Ref<ReceptionDesk> receptionDesk;

    void OnEnable() override;
};
