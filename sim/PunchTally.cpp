/*
 * Keeps a reference to each client on the prop manager's list and counts one punch when such a
 * reference turns empty.
 */
#include "sim/PunchTally.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "game/boosts/PropManager.h"

void PunchTally::Update() {
    const size_t before = tired_.size();
    // Swept before new clients are added, so the drop in size is just the clients gone: 3 held and
    // 1 empty leaves 2 and adds 1.
    tired_.erase(std::remove_if(tired_.begin(), tired_.end(),
                                [](const engine::Ref<engine::SceneObject>& client) {
                                    return client.get() == nullptr;
                                }),
                 tired_.end());
    punched_ += static_cast<int>(before - tired_.size());
    const PropManager* props = PropManager::instance();
    if (props == nullptr) {
        return;
    }
    for (const engine::Ref<engine::SceneObject>& entry : props->npcList) {
        const engine::SceneObject* client = entry.get();
        if (client == nullptr || client->destroying()) {
            continue;
        }
        // A client can stay listed for many frames; held twice, it would count twice.
        const bool known = std::any_of(tired_.begin(), tired_.end(),
                                       [client](const engine::Ref<engine::SceneObject>& seen) {
                                           return seen.get() == client;
                                       });
        if (!known) {
            tired_.push_back(entry);
        }
    }
}
