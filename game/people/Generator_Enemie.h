#pragma once

#include <vector>

#include "engine/data/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// A street spawner: sends waves of people toward its street end while the avatar is away.
class Generator_Enemie : public engine::Component {
public:
    int enemiesNumber = 0;            // people per wave
    float generationDistance = 0.0f;  // radius of the spawn area
    float timeToRespawn = 0.0f;       // seconds between waves
    std::vector<engine::PrefabRef> enemiesToGen;
    int rng = 0;  // template picked last
    engine::Ref<engine::SceneObject> player;
    int numberOfLivingEnemies = 0;  // spawned people that have not started yet
    float distancetospawn = 30.0f;  // waves only while the avatar is farther than this
    float timer = 0.0f;
    int myGenNumber = 0;  // street end served: 1 or 2

    float TimeToRespawn() const { return timeToRespawn; }
    void TimeToRespawn(float value) { timeToRespawn = value; }
    // Tops the living count back up to a full wave.
    void respawnall();

    void Start() override;
    void Update() override;

private:
    void SpawnWave();
    void SpawnOne();
};
