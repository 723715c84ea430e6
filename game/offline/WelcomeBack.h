#pragma once

#include <cstdint>
#include <string>

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// Greets a returning player with what the grocery machines earned while the game was
// closed. Every frame it saves the wall-clock second with the frame; at start it measures
// the time since the last saved frame and, when that pays, opens the card. What the card
// offers is saved until it is collected, so a game closed with the card open shows the
// same card next time and nothing is ever paid twice.
class WelcomeBack : public engine::Component {
public:
    engine::Ref<engine::SceneObject> card;  // hidden until there is something to collect
    engine::Ref<engine::Text> awayText;
    engine::Ref<engine::Text> earnedText;
    engine::Ref<engine::Button> collectButton;
    engine::Ref<engine::Button> doubleButton;
    std::string awayPattern = "{0}";       // {0}: how long, from the two patterns below
    std::string hoursPattern = "{0}:{1}";  // {0} hours, {1} minutes
    std::string minutesPattern = "{0}";    // {0} minutes
    std::string earnedPattern = "{0}";     // {0}: the amount
    int minAwaySeconds = 60;
    int maxAwaySeconds = 7200;
    int videoMultiplier = 2;
    // A video whose outcome never arrives pays the single amount after this long.
    float videoAnswerSeconds = 90.0f;
    engine::Hook OnShow;
    engine::Hook OnCollect;

    // The card's buttons.
    void Collect();
    // A rewarded video: watched to the end pays videoMultiplier times the amount; closed
    // early or never answered, the amount once. Without a video the card stays open.
    void CollectDouble();

    bool cardOpen() const { return pendingMoney_ > 0 && !paid_; }
    bool waitingForVideo() const { return waitingForVideo_; }
    int awaySeconds() const { return pendingSeconds_; }
    int earned() const { return pendingMoney_; }
    // What went into the wallet this session (0 until the card is answered).
    int paid() const { return paidMoney_; }

    void Start() override;
    void LateUpdate() override;

private:
    int64_t PayoutsOver(int64_t seconds) const;
    void AddAwayTime(int64_t seconds);
    void ShowCard();
    void Pay(int multiplier);
    void SetButtons(bool interactable);
    void SaveFrameClock();
    engine::Routine PayOnceIfUnanswered();

    int pendingSeconds_ = 0;
    int pendingMoney_ = 0;
    int paidMoney_ = 0;
    bool paid_ = false;
    bool waitingForVideo_ = false;
    int64_t savedSecond_ = INT64_MIN;
};
