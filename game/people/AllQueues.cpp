/*
 * Lists the objects tagged as queues once, in Start, and finds one by number. Before Start, or
 * when nothing matches, GetQueue returns null.
 */
#include "game/people/AllQueues.h"

#include "engine/data/Registry.h"
#include "game/people/Qmanager.h"

namespace {
constexpr char kQueueTag[] = "Queue";
}

void AllQueues::Start() {
    queues.clear();
    for (engine::SceneObject* queue : world().FindObjectsWithTag(kQueueTag)) {
        queues.emplace_back(queue);
    }
}

Qmanager* AllQueues::GetQueue(int n) const {
    const float id = static_cast<float>(n);
    for (const engine::Ref<engine::SceneObject>& queue : queues) {
        if (engine::SceneObject* object = queue.get()) {
            Qmanager* manager = object->GetComponent<Qmanager>();
            // The comparison is exact, so 2 matches 2.0 but not 2.5; among duplicates the first
            // listed wins.
            if (manager != nullptr && manager->myNumber == id) {
                return manager;
            }
        }
    }
    return nullptr;
}

PUMPWICK_COMPONENT(AllQueues, nullptr);
