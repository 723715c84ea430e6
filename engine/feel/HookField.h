#pragma once

// How scene files fill a Hook field. Only the sources that register components include
// this, so the headers that declare hooks stay free of the loader.

#include "engine/data/Registry.h"
#include "engine/feel/Hook.h"

namespace engine {

// Lets components register Hook fields: c.field("walkFeel", &Player::walkFeel).
template <>
struct FieldCodec<Hook> {
    static Assign<Hook> Parse(const nlohmann::json& v);
};

}  // namespace engine
