#pragma once

// Making a component known to scene files, and using what they hand it, in one include.
// The JSON reading itself stays in the loader.
//
// Registering, in the component's own source:
//   PUMPWICK_COMPONENT(Pad, [](auto& c) {
//       c.field("price", &Pad::price)      // a field scene files may set
//        .op("Buy", &Pad::Buy);            // an operation a button or hook may call
//   });
//
// Field types scene files can fill
//   bool, int, float, std::string          true, 3, 1.5, "text"
//   glm::vec2, glm::vec3, engine::Color    [x, y], [x, y, z], [r, g, b, a]
//   engine::Ref<SceneObject>, Ref<T>       "@id", "@id/child", "@id:Class"
//   engine::PrefabRef                      "#template"
//   engine::BoundCall                      "@id:Class.Operation"
//   engine::Hook                           a list of actions (its codec comes with this page)
//   std::vector<any of these>              a list
//
// Using them
//   prefab->Instantiate(world, position, rotation)   a copy of a template
//   prefab->Prototype<T>()                 the template's own T, to read its values
//   call.Invoke()                          runs a bound operation (no-op when unbound)

#include "engine/data/Call.h"
#include "engine/data/Prefab.h"
#include "engine/data/Registry.h"
#include "engine/feel/HookField.h"
