#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/SingletonBase.h"

class Qmanager;

// Finds a queue by its id among the queues shown when the scene started.
class AllQueues : public SingletonBase<AllQueues> {
public:
    std::vector<engine::Ref<engine::SceneObject>> queues;

    // The queue whose id is n, or null.
    Qmanager* GetQueue(int n) const;

    void Start() override;
};
