/*
 * Makes HookTrigger loadable from scene files, with its actions as a field and Invoke as an op.
 */
#include "engine/feel/HookTrigger.h"

#include "engine/data/Registry.h"
#include "engine/feel/HookField.h"

namespace engine {

PUMPWICK_COMPONENT(HookTrigger, [](auto& c) {
    c.field("actions", &HookTrigger::actions).op("Invoke", &HookTrigger::Invoke);
})

}  // namespace engine
