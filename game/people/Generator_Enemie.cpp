/*
 * Keeps a stretch of street populated by spawning people around itself in waves. Start spawns the
 * first wave, Update times the later ones, and respawnall forces one at once; all three go through
 * SpawnWave, which calls SpawnOne for each missing person. numberOfLivingEnemies ties them
 * together: this class only raises it, so another wave needs something else to lower it.
 */
#include "game/people/Generator_Enemie.h"

#include <glm/geometric.hpp>

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "game/people/PeopleBasics.h"
#include "game/player/PlayerTag.h"

void Generator_Enemie::Start() {
    player.reset(world().FindWithTag(kPlayerTag));
    // The first wave comes whatever the avatar's distance.
    SpawnWave();
}

void Generator_Enemie::Update() {
    // With no avatar found the distance test is skipped and waves keep coming.
    if (engine::SceneObject* avatar = player.get()) {
        const float distance =
            glm::distance(avatar->transform().position(), transform().position());
        if (distance <= distancetospawn) {
            return;
        }
    }
    if (numberOfLivingEnemies >= enemiesNumber) {
        return;
    }
    // The timer stands still, without being reset, while the avatar is near or the count is full,
    // and goes on from where it stopped.
    timer += time().deltaTime;
    if (timer >= timeToRespawn) {
        SpawnWave();
        timer = 0.0f;
    }
}

void Generator_Enemie::respawnall() {
    SpawnWave();
}

void Generator_Enemie::SpawnWave() {
    // With 5 wanted and 2 counted, 3 are spawned; a count at or above the target spawns none.
    const int count = enemiesNumber - numberOfLivingEnemies;
    for (int i = 0; i < count; ++i) {
        SpawnOne();
    }
}

void Generator_Enemie::SpawnOne() {
    if (enemiesToGen.empty()) {
        return;
    }
    // People stand on the street's floor, whatever height the spawner has.
    const glm::vec3 offset = random().InsideUnitSphere() * generationDistance;
    const glm::vec3 origin = transform().position();
    const glm::vec3 position(origin.x + offset.x, 0.0f, origin.z + offset.z);

    rng = random().Range(0, static_cast<int>(enemiesToGen.size()));
    const engine::PrefabRef& chosen = enemiesToGen[static_cast<size_t>(rng)];
    // An empty template slot uses up its turn, so the wave comes out one person short and the
    // count stays as it was.
    if (!chosen) {
        return;
    }
    engine::SceneObject* copy = chosen->Instantiate(world(), position, transform().rotation());
    if (PeopleBasics* people = copy->GetComponentInChildren<PeopleBasics>(true)) {
        people->myGen.reset(this);
    }
    numberOfLivingEnemies += 1;
}

PUMPWICK_COMPONENT(Generator_Enemie, [](auto& c) {
    c.field("enemiesNumber", &Generator_Enemie::enemiesNumber)
        .field("generationDistance", &Generator_Enemie::generationDistance)
        .field("timeToRespawn", &Generator_Enemie::timeToRespawn)
        .field("enemiesToGen", &Generator_Enemie::enemiesToGen)
        .field("distancetospawn", &Generator_Enemie::distancetospawn)
        .field("myGenNumber", &Generator_Enemie::myGenNumber)
        .op("respawnall", &Generator_Enemie::respawnall);
});
