#pragma once

#include "engine/scene/Ref.h"
#include "game/core/SingletonBase.h"

class Attendent;

// The scene's record of the hired attendant, through which passers-by find the one they
// may follow. Empty until the attendant is hired.
class AttendentManager : public SingletonBase<AttendentManager> {
public:
    engine::Ref<::Attendent> attendent;

    ::Attendent* Attendent() const { return attendent.get(); }
    void Attendent(::Attendent* value) { attendent.reset(value); }
};
