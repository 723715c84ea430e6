#include "game/stations/Locker.h"

#include "engine/Log.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/core/SavedKeys.h"
#include "game/people/AllQueues.h"
#include "game/people/GymRoomManager.h"
#include "game/people/PeopleAnimFeel.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleBehaviour.h"
#include "game/people/Qmanager.h"
#include "game/stations/Countdown.h"
#include "game/stations/GymEquipment.h"

namespace {
constexpr int kLockerQueue = 3;
constexpr int kGymQueue = 4;
constexpr float kRecheck = 2.0f;
}  // namespace

void Locker::Awake() {
    lockerTimeSlider = FindCountdownBar(lockerTimeCanvas);
}

// A locker its start hid is shown later by the capacity upgrade; its start step has run
// already, so a locker that now counts as bought takes it up here (its bar then matches a
// change time lowered while it was hidden).
void Locker::OnEnable() {
    if (started() && (startBought || SavedAsBought())) {
        StartStep();
    }
}

void Locker::Start() {
    StartStep();
}

void Locker::Update() {
    FillCountdown(lockerTimeSlider, lockerTimeCanvas, people && inUse, time().deltaTime);
}

void Locker::OnTriggerEnter(engine::Collider& other) {
    PeopleBasics* person = other.gameObject().GetComponent<PeopleBasics>();
    if (person == nullptr || person != people.get()) {
        return;
    }
    ShowCountdown(lockerTimeCanvas, true);
    inUse = true;
    // Off before the routine runs: a change time of 0 or less sends the client on at once,
    // and the hand-off switches the volume back on for the next client.
    SetStationVolume(*this, false);
    StartRoutine(WaitToStart());
}

void Locker::OnTriggerExit(engine::Collider& other) {
    PeopleBasics* person = other.gameObject().GetComponent<PeopleBasics>();
    if (person != nullptr && person == people.get()) {
        ShowCountdown(lockerTimeCanvas, false);
    }
}

// Waits are on the real clock, so changing keeps its pace whatever the game speed.
engine::Routine Locker::WaitToStart() {
    while (_time < timeToFinish && CountdownShown(lockerTimeCanvas)) {
        co_await engine::WaitRealSeconds{1.0};
        _time += 1.0f;
    }
    if (_time < timeToFinish) {
        co_return;
    }
    ShowCountdown(lockerTimeCanvas, false);
    PeopleBasics* client = people.get();
    if (client != nullptr) {
        DressInGymClothes(*client);
    }

    GymRoomManager* gym = GymRoomManager::Instance();
    if (gym == nullptr || !gym->canGoGym) {
        co_await engine::WaitRealSeconds{kRecheck};
        StartRoutine(WaitToStart());
        co_return;
    }

    if (client != nullptr && SendToEquipment(*client)) {
        co_return;
    }

    AllQueues* queues = AllQueues::Instance();
    Qmanager* gymQueue = queues != nullptr ? queues->GetQueue(kGymQueue) : nullptr;
    if (gymQueue != nullptr && gymQueue->currentSlots < gymQueue->slots) {
        engine::LogInfo("fui pra fila");
        ResetLocker();
        if (client != nullptr) {
            client->GoToNextQueue(kGymQueue);
        }
        SetStationVolume(*this, true);
        ShowCountdown(lockerTimeCanvas, false);
        people.reset();
        co_return;
    }

    co_await engine::WaitRealSeconds{kRecheck};
    engine::LogInfo("verifiquei fila");
    StartRoutine(WaitToStart());
}

// Free equipment comes before the gym queue; true when the client was sent to one.
bool Locker::SendToEquipment(PeopleBasics& client) {
    GymRoomManager* gym = GymRoomManager::Instance();
    if (gym->GetAvaliableGymEquipamentAmount() < 1) {
        return false;
    }
    GymEquipment* equipment = gym->GetAvaliableGymEquipament();
    if (equipment == nullptr) {
        return false;
    }
    // The client last stood in the locker queue, which closes up behind it.
    client.GoToPlace(equipment->waypointToUse.get(), kLockerQueue);
    ResetLocker();
    equipment->inUse = true;
    equipment->people = &client;
    SetStationVolume(*this, true);
    ShowCountdown(lockerTimeCanvas, false);
    people.reset();
    return true;
}

// The gym clothes bring their own animator, which the walking animation must now drive.
void Locker::DressInGymClothes(PeopleBasics& client) {
    client.ChangeClothes(true);
    PeopleBehaviour* hub = client.GetComponent<PeopleBehaviour>();
    PeopleAnimFeel* animFeel = hub != nullptr ? hub->PeopleAnimFeel() : nullptr;
    if (animFeel != nullptr) {
        animFeel->PeopleAnim(animFeel->gameObject().GetComponentInChildren<engine::Animator>());
    }
}

// Run at start and after every hand-off, so the bar picks up a lowered change time.
void Locker::StartStep() {
    if (SavedAsBought()) {
        startBought = true;
    }
    gameObject().SetActive(startBought);
    SpanCountdown(lockerTimeSlider, timeToFinish);
}

bool Locker::SavedAsBought() const {
    return prefs().HasKey(SavedKeys::IndexedKey(SavedKeys::kLockerPrefix, indexLocker));
}

void Locker::ResetLocker() {
    RewindCountdown(_time, lockerTimeSlider);
    StartStep();
    inUse = false;
}

PUMPWICK_COMPONENT(Locker, [](auto& c) {
    c.field("myNumber", &Locker::myNumber)
        .field("finishChange", &Locker::finishChange)
        .field("waypointToChange", &Locker::waypointToChange)
        .field("unpurchasedGraphics", &Locker::unpurchasedGraphics)
        .field("purchasedGraphics", &Locker::purchasedGraphics)
        .field("startBought", &Locker::startBought)
        .field("timeToFinish", &Locker::timeToFinish)
        .field("lockerTimeCanvas", &Locker::lockerTimeCanvas)
        .field("purchased", &Locker::purchased)
        .field("indexLocker", &Locker::indexLocker);
});
