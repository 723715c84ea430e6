#include "game/stations/ReceptionDesk.h"

#include "engine/Log.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/core/SavedKeys.h"
#include "game/people/AllQueues.h"
#include "game/people/GroceryManager.h"
#include "game/people/LockerManager.h"
#include "game/people/PeopleBasics.h"
#include "game/people/Qmanager.h"
#include "game/stations/Countdown.h"
#include "game/stations/GroceryMachine.h"

namespace {
constexpr int kReceptionQueue = 2;
constexpr int kLockerQueue = 3;
constexpr float kNoLockerRoomRecheck = 3.0f;
constexpr float kFullQueueRecheck = 2.0f;
// The service time is drawn around the desk's base time.
constexpr float kDrawBelow = 2.0f;
constexpr float kDrawAbove = 1.0f;
}  // namespace

void ReceptionDesk::Awake() {
    receptionTimeSlider = FindCountdownBar(receptionTimeCanvas);
    if (hasReceptionist) {
        if (engine::SceneObject* receptionist = receptionistPrefab.get()) {
            receptionist->SetActive(true);
        }
    }
}

// A desk its start hid is shown later by the capacity upgrade; its start step has run
// already, so a desk that now counts as bought takes its bought look here.
void ReceptionDesk::OnEnable() {
    if (started() && (startBought || SavedAsBought())) {
        StartStep();
    }
}

void ReceptionDesk::Start() {
    StartStep();
}

void ReceptionDesk::Update() {
    FillCountdown(receptionTimeSlider, receptionTimeCanvas, _inUse, time().deltaTime);
}

void ReceptionDesk::OnTriggerEnter(engine::Collider& other) {
    PeopleBasics* person = other.gameObject().GetComponent<PeopleBasics>();
    if (person == nullptr) {
        return;
    }
    timeToFinish = random().Range(timeToUpgrade - kDrawBelow, timeToUpgrade + kDrawAbove);
    if (!hasReceptionist || person != people.get()) {
        return;
    }
    _hasPlayer = true;
    if (_inUse) {
        ShowCountdown(receptionTimeCanvas, true);
        if (engine::Slider* slider = receptionTimeSlider.get()) {
            slider->SetValue(0.0f);
        }
        // Off before the routine runs: a service time of 0 or less hands the client off at
        // once, and the hand-off switches the volume back on for the next client.
        SetStationVolume(*this, false);
        StartRoutine(WaitToStart());
    }
}

void ReceptionDesk::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().GetComponent<PeopleBasics>() == nullptr) {
        return;
    }
    _hasPlayer = false;
    ShowCountdown(receptionTimeCanvas, false);
}

// Waits are on the real clock, so registration keeps its pace whatever the game speed.
engine::Routine ReceptionDesk::WaitToStart() {
    while (_time < timeToFinish && CountdownShown(receptionTimeCanvas)) {
        co_await engine::WaitRealSeconds{1.0};
        _time += 1.0f;
    }
    if (_time < timeToFinish) {
        co_return;
    }
    ShowCountdown(receptionTimeCanvas, false);

    LockerManager* lockers = LockerManager::Instance();
    if (lockers == nullptr || !lockers->canGoToLocker) {
        co_await engine::WaitRealSeconds{kNoLockerRoomRecheck};
        StartRoutine(WaitToStart());
        co_return;
    }

    PeopleBasics* client = people.get();
    if (client != nullptr && SendToGrocery(*client)) {
        co_return;
    }

    AllQueues* queues = AllQueues::Instance();
    Qmanager* lockerQueue = queues != nullptr ? queues->GetQueue(kLockerQueue) : nullptr;
    if (lockerQueue != nullptr && lockerQueue->currentSlots < lockerQueue->slots) {
        engine::LogInfo("rec -entrei fila");
        ResetDesk();
        SetStationVolume(*this, true);
        if (client != nullptr) {
            client->GoToNextQueue(kLockerQueue);
        }
        people.reset();
        co_return;
    }

    engine::LogInfo("rec -entrei chamar fila denovo");
    co_await engine::WaitRealSeconds{kFullQueueRecheck};
    StartRoutine(WaitToStart());
}

// Some registered clients shop before changing; true when this one was sent to a machine.
bool ReceptionDesk::SendToGrocery(PeopleBasics& client) {
    GroceryManager* grocery = GroceryManager::Instance();
    const int draw = random().Range(1, 100);
    if (grocery == nullptr || grocery->GetAvaliableGrosseryAmount() < 1 ||
        draw >= chanceToGoGrossery) {
        return false;
    }
    GroceryMachine* machine = grocery->GetAvaliableGrossery();
    if (machine == nullptr) {
        return false;
    }
    engine::LogInfo("rec -doce");
    client.GoToPlace(machine->waypointToChange.get(), kReceptionQueue);
    ResetDesk();
    machine->inUse = true;
    SetStationVolume(*this, true);
    machine->people = &client;
    people.reset();
    return true;
}

// Run at start and after every hand-off, so a bought desk keeps its look and the bar picks up a
// lowered base time.
void ReceptionDesk::StartStep() {
    if (SavedAsBought()) {
        startBought = true;
        ShowBought();
    } else if (startBought) {
        ShowBought();
    } else {
        gameObject().SetActive(false);
    }
    SpanCountdown(receptionTimeSlider, timeToUpgrade);
}

bool ReceptionDesk::SavedAsBought() const {
    return prefs().HasKey(SavedKeys::IndexedKey(SavedKeys::kReceptionPrefix, indexReception));
}

void ReceptionDesk::ShowBought() {
    if (engine::SceneObject* bought = purchasedGraphics.get()) {
        bought->SetActive(true);
    }
    if (engine::SceneObject* unbought = unpurchasedGraphics.get()) {
        unbought->SetActive(false);
    }
}

void ReceptionDesk::ResetDesk() {
    RewindCountdown(_time, receptionTimeSlider);
    StartStep();
    _inUse = false;
}

PUMPWICK_COMPONENT(ReceptionDesk, [](auto& c) {
    c.field("myNumber", &ReceptionDesk::myNumber)
        .field("unpurchasedGraphics", &ReceptionDesk::unpurchasedGraphics)
        .field("purchasedGraphics", &ReceptionDesk::purchasedGraphics)
        .field("receptionistPrefab", &ReceptionDesk::receptionistPrefab)
        .field("hasReceptionist", &ReceptionDesk::hasReceptionist)
        .field("startBought", &ReceptionDesk::startBought)
        .field("waypointForMeet", &ReceptionDesk::waypointForMeet)
        .field("whitePaper", &ReceptionDesk::whitePaper)
        .field("timeToUpgrade", &ReceptionDesk::timeToUpgrade)
        .field("receptionTimeCanvas", &ReceptionDesk::receptionTimeCanvas)
        .field("triggerCollider", &ReceptionDesk::triggerCollider)
        .field("chanceToGoGrossery", &ReceptionDesk::chanceToGoGrossery)
        .field("purchased", &ReceptionDesk::purchased)
        .field("indexReception", &ReceptionDesk::indexReception);
});
