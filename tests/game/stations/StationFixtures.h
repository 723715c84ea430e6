#pragma once

#include <string>
#include <type_traits>

#include <glm/vec3.hpp>

#include "GameFixtures.h"
#include "engine/data/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/money/MagnetMoney.h"
#include "game/people/AllQueues.h"
#include "game/people/GroceryManager.h"
#include "game/people/GymRoomManager.h"
#include "game/people/LockerManager.h"
#include "game/people/PeopleAnimFeel.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleBehaviour.h"
#include "game/people/PeopleManager.h"
#include "game/people/Qmanager.h"
#include "game/people/ReceptionManager.h"
#include "game/stations/BuyRooms.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"

// Small pieces the station tests build their worlds from: a paying avatar, buy pads, the
// bill template, people, queues, dispatchers, desks and lockers. Header only, so the scenario
// program can use it as well.
namespace station_fixtures {

// Frames of exactly one physics step, so "the next step" is the next frame.
constexpr float kStep = 0.02f;
// Where the avatar waits when it stands on no pad.
const glm::vec3 kAway{50.0f, 0.0f, 50.0f};

// The flying bill, worth `value`: the wallet's bill template and every pad's thrown copy.
inline engine::PrefabRef BillTemplate(int value) {
    return engine::Prefab::FromCode("bill", [value](engine::SceneObject& root) {
        root.AddComponent<MagnetMoney>()->moneyToGive = value;
    });
}

// An avatar with wallet, level and a body pads can feel, standing away from every pad.
inline testing_support::Avatar BuildPayingAvatar(engine::World& world, int money,
                                                 const engine::PrefabRef& bill) {
    testing_support::AvatarOptions options;
    options.startingMoney = money;
    options.withLevel = true;
    options.show = false;
    testing_support::Avatar avatar = testing_support::BuildAvatar(world, options);
    avatar.object->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
    avatar.object->transform().SetPosition(kAway);
    avatar.money->moneyPrefab = bill;
    avatar.money->moneySpawnPoint =
        world.CreateObject("moneySpawnPoint", &avatar.object->transform());
    avatar.object->SetActive(true);
    return avatar;
}

struct PadSetup {
    int price = 100;
    float startTime = 0.1f;
    float timeToThrow = 0.1f;
    int levelOfPlayerNeeded = 0;
    bool isReception = false;
    bool leftSide = false;
    bool isLocker = false;
    bool isGrocery = false;
    bool isGym = false;
    int index = 1;
    bool withRoom = true;
    glm::vec3 position{0.0f};
};

struct Pad {
    BuyRooms* pad = nullptr;
    engine::BoxCollider* volume = nullptr;
    engine::Text* label = nullptr;
    engine::Slider* slider = nullptr;
    engine::SceneObject* room = nullptr;  // hidden until bought; null without a room
    engine::SceneObject* props = nullptr;
    engine::SceneObject* gated = nullptr;  // desactiveUntilLevel
};

// A pad of the given kind, shown at once; its room, when it has one, starts hidden.
inline Pad BuildPad(engine::World& world, const PadSetup& setup, const engine::PrefabRef& bill) {
    Pad built;
    engine::SceneObject* object = world.CreateObject("pad");
    object->SetActive(false);
    object->transform().SetPosition(setup.position);
    built.volume = object->AddComponent<engine::BoxCollider>();
    built.volume->isTrigger = true;
    built.volume->size = glm::vec3(2.0f);
    built.pad = object->AddComponent<BuyRooms>();
    built.label = world.CreateObject("label", &object->transform())->AddComponent<engine::Text>();
    built.slider =
        world.CreateObject("slider", &object->transform())->AddComponent<engine::Slider>();
    built.props = world.CreateObject("props", &object->transform());
    built.gated = world.CreateObject("gated");
    if (setup.withRoom) {
        built.room = world.CreateObject("room");
        built.room->SetActive(false);
    }
    BuyRooms& pad = *built.pad;
    pad.roomToUnlock = built.room;
    pad.propsToGone = built.props;
    pad.price = setup.price;
    pad.priceSlider = built.slider;
    pad.priceText = built.label;
    pad.startTime = setup.startTime;
    pad.timeToThrow = setup.timeToThrow;
    pad.levelOfPlayerNeeded = setup.levelOfPlayerNeeded;
    pad.desactiveUntilLevel = built.gated;
    pad.throwedPrefab = bill;
    pad.isReception = setup.isReception;
    pad.leftSide = setup.leftSide;
    pad.isLocker = setup.isLocker;
    pad.isGrocery = setup.isGrocery;
    pad.isGym = setup.isGym;
    pad.index = setup.index;
    object->SetActive(true);
    return built;
}

inline void StandOn(const testing_support::Avatar& avatar, const Pad& pad) {
    avatar.object->transform().SetPosition(pad.pad->transform().position());
}

inline void StepOff(const testing_support::Avatar& avatar) {
    avatar.object->transform().SetPosition(kAway);
}

// The scene singletons stations talk to. Queues are added with BuildQueue before the
// first frame (the queue registry collects them at its start).
struct Dispatchers {
    AllQueues* queues = nullptr;
    PeopleManager* people = nullptr;
    ReceptionManager* reception = nullptr;
    LockerManager* lockers = nullptr;
    GymRoomManager* gym = nullptr;
    GroceryManager* grocery = nullptr;
};

inline Dispatchers BuildDispatchers(engine::World& world) {
    Dispatchers built;
    built.queues = world.CreateObject("AllQueues")->AddComponent<AllQueues>();
    built.people = world.CreateObject("PeopleManager")->AddComponent<PeopleManager>();
    built.reception = world.CreateObject("ReceptionManager")->AddComponent<ReceptionManager>();
    built.lockers = world.CreateObject("LockerManager")->AddComponent<LockerManager>();
    built.gym = world.CreateObject("GymRoomManager")->AddComponent<GymRoomManager>();
    built.grocery = world.CreateObject("GroceryManager")->AddComponent<GroceryManager>();
    return built;
}

// A queue of the given id whose spots run along x from `start`.
inline Qmanager* BuildQueue(engine::World& world, int id, int slots,
                            const glm::vec3& start = glm::vec3(0.0f, 0.0f, -40.0f)) {
    engine::SceneObject* object = world.CreateObject("queue " + std::to_string(id));
    object->SetActive(false);
    object->SetTag("Queue");
    engine::SceneObject* marker = world.CreateObject("tail");
    marker->transform().SetPosition(start + glm::vec3(0.0f, 0.0f, -10.0f * id));
    Qmanager* queue = object->AddComponent<Qmanager>();
    queue->myNumber = static_cast<float>(id);
    queue->myPos = marker;
    queue->myDir = glm::vec3(1.0f, 0.0f, 0.0f);
    queue->slots = slots;
    object->SetActive(true);
    return queue;
}

// A person inside the gym (no longer recruitable) with street and gym clothes; people
// have no navigation agent here, so tests move them by hand.
struct Person {
    PeopleBasics* basics = nullptr;
    engine::SceneObject* gymClothes = nullptr;
    engine::SceneObject* streetClothes = nullptr;
};

inline Person BuildPerson(engine::World& world, const glm::vec3& position = kAway) {
    Person built;
    engine::SceneObject* object = world.CreateObject("person");
    object->SetActive(false);
    object->transform().SetPosition(position);
    object->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
    built.basics = object->AddComponent<PeopleBasics>();
    built.basics->canIFollow = false;
    built.basics->runOnce = false;
    built.basics->runOnceT = false;
    built.basics->inStreet = false;
    built.streetClothes = world.CreateObject("street clothes", &object->transform());
    built.gymClothes = world.CreateObject("gym clothes", &object->transform());
    built.gymClothes->SetActive(false);
    built.basics->gymClothesPrefab = built.gymClothes;
    built.basics->normalClothesPrefab = built.streetClothes;
    PeopleAnimFeel* anim = object->AddComponent<PeopleAnimFeel>();
    PeopleBehaviour* hub = object->AddComponent<PeopleBehaviour>();
    hub->peopleBasics = built.basics;
    hub->peopleAnimFeel = anim;
    built.basics->peopleAnimFeel = anim;
    object->SetActive(true);
    return built;
}

inline void MoveTo(const Person& person, const engine::Component& place) {
    person.basics->transform().SetPosition(place.transform().position());
}

// A progress display: a canvas, hidden, with its bar inside.
inline engine::Canvas* BuildDisplay(engine::World& world, engine::SceneObject& station) {
    engine::SceneObject* object = world.CreateObject("display", &station.transform());
    engine::Canvas* canvas = object->AddComponent<engine::Canvas>();
    world.CreateObject("bar", &object->transform())->AddComponent<engine::Slider>();
    object->SetActive(false);
    return canvas;
}

struct DeskSetup {
    float timeToUpgrade = 5.0f;
    int chanceToGoGrossery = 0;
    bool hasReceptionist = true;
    bool startBought = true;
    int indexReception = 1;
    glm::vec3 position{0.0f, 0.0f, 10.0f};
};

struct Desk {
    ReceptionDesk* desk = nullptr;
    engine::BoxCollider* volume = nullptr;
    engine::SceneObject* purchasedGraphics = nullptr;
    engine::SceneObject* unpurchasedGraphics = nullptr;
};

// A desk, shown at once unless a parent is given (it then shows with its parent).
inline Desk BuildDesk(engine::World& world, const DeskSetup& setup,
                      engine::Transform* parent = nullptr) {
    Desk built;
    engine::SceneObject* object = world.CreateObject("desk", parent);
    object->SetActive(false);
    object->transform().SetPosition(setup.position);
    built.volume = object->AddComponent<engine::BoxCollider>();
    built.volume->isTrigger = true;
    built.desk = object->AddComponent<ReceptionDesk>();
    built.purchasedGraphics = world.CreateObject("bought look", &object->transform());
    built.purchasedGraphics->SetActive(false);
    built.unpurchasedGraphics = world.CreateObject("unbought look", &object->transform());
    ReceptionDesk& desk = *built.desk;
    desk.purchasedGraphics = built.purchasedGraphics;
    desk.unpurchasedGraphics = built.unpurchasedGraphics;
    desk.receptionistPrefab = world.CreateObject("receptionist", &object->transform());
    desk.hasReceptionist = setup.hasReceptionist;
    desk.startBought = setup.startBought;
    desk.waypointForMeet = world.CreateObject("meet", &object->transform());
    desk.timeToUpgrade = setup.timeToUpgrade;
    desk.receptionTimeCanvas = BuildDisplay(world, *object);
    desk.chanceToGoGrossery = setup.chanceToGoGrossery;
    desk.indexReception = setup.indexReception;
    object->SetActive(true);
    return built;
}

struct LockerSetup {
    float timeToFinish = 4.0f;
    bool startBought = true;
    int indexLocker = 1;
    glm::vec3 position{10.0f, 0.0f, 10.0f};
};

inline Locker* BuildLocker(engine::World& world, const LockerSetup& setup,
                           engine::Transform* parent = nullptr) {
    engine::SceneObject* object = world.CreateObject("locker", parent);
    object->SetActive(false);
    object->transform().SetPosition(setup.position);
    object->AddComponent<engine::BoxCollider>()->isTrigger = true;
    Locker* locker = object->AddComponent<Locker>();
    locker->waypointToChange = world.CreateObject("change", &object->transform());
    locker->startBought = setup.startBought;
    locker->timeToFinish = setup.timeToFinish;
    locker->lockerTimeCanvas = BuildDisplay(world, *object);
    locker->indexLocker = setup.indexLocker;
    object->SetActive(true);
    return locker;
}

// What a dispatcher does when it hands a person to a station.
template <class Station>
void Assign(Station& station, const Person& person) {
    station.people = person.basics;
    if constexpr (std::is_same_v<Station, ReceptionDesk>) {
        station._inUse = true;
    } else {
        station.inUse = true;
    }
}

}  // namespace station_fixtures
