#pragma once

#include <string>

// Every key the game keeps in the preference store, and the texts of its presence
// markers. Only the existence of a marker matters, never its text, but the texts are kept
// as the game has always written them so older saves read the same.
namespace SavedKeys {

// Values and counters under fixed keys.
inline constexpr char kMoney[] = "Money";
inline constexpr char kDoneTutorialMoney[] = "DoneTutorialMoney";
inline constexpr char kTutorialDone[] = "TutorialDone";
inline constexpr char kXP[] = "XP";
inline constexpr char kLevel[] = "Level";
inline constexpr char kLeftSide[] = "LeftSide";
inline constexpr char kRightSide[] = "RightSide";
inline constexpr char kIsLocker[] = "IsLocker";
inline constexpr char kIsGrocery[] = "IsGrocery";
inline constexpr char kIsGym[] = "IsGym";
inline constexpr char kBuyedAttendent[] = "BuyedAttendent";
inline constexpr char kAttendentSpeed[] = "AttendentSpeed";
inline constexpr char kAttendentCapacity[] = "AttendentCapacity";
inline constexpr char kVoice[] = "voice";
inline constexpr char kVibration[] = "Vibration";  // 1 on (the default), 0 off
inline constexpr char kCurrentScene[] = "CurrentScene";
inline constexpr char kLogo[] = "Logo";
// The wall clock when the last frame was committed: whole seconds since 1970 (UTC) in
// decimal, as a string since an int would run out in 2038.
inline constexpr char kLastFrameClock[] = "LastFrameClock";
// What the grocery machines earned while the game was closed and the player has not yet
// collected: the seconds of absence counted, and the money. Both 0 once collected.
inline constexpr char kAwayPendingSeconds[] = "AwayPendingSeconds";
inline constexpr char kAwayPendingMoney[] = "AwayPendingMoney";

// Prefixes of indexed keys; join one with an index through IndexedKey. The gym
// equipment's key takes its scene-data `purchasedPref` text as the prefix instead.
inline constexpr char kGroceryPrefix[] = "Grocery";
inline constexpr char kLockerPrefix[] = "Locker";
inline constexpr char kReceptionPrefix[] = "Reception";
inline constexpr char kGymSpeedPrefix[] = "GymSpeed";
inline constexpr char kGymMoneyPrefix[] = "GymMoney";
inline constexpr char kLockerSpeedPrefix[] = "LockerSpeed";
inline constexpr char kLockerCapacityPrefix[] = "LockerCapacity";
inline constexpr char kReceptionSpeedPrefix[] = "ReceptionSpeed";
inline constexpr char kReceptionCapacityPrefix[] = "ReceptionCapacity";
inline constexpr char kReceptionQueuePrefix[] = "ReceptionQueue";

// Texts written under the presence markers.
inline constexpr char kDoneTutorialMoneyMarker[] = "money";  // "DoneTutorialMoney"
inline constexpr char kBuyedAttendentMarker[] = "papa";      // "BuyedAttendent"
inline constexpr char kGroceryMarker[] = "popo";             // "Grocery {0}"
inline constexpr char kGymEquipmentMarker[] = "lulu";        // "{purchasedPref} {index}"
inline constexpr char kLockerMarker[] = "lili";              // "Locker {0}"
inline constexpr char kReceptionMarker[] = "lolo";           // "Reception {0}"

// The prefix, one blank and the index in plain decimal ("GymSpeed" and 3 give
// "GymSpeed 3"; negative indices keep their minus sign).
inline std::string IndexedKey(const std::string& prefix, int index) {
    return prefix + " " + std::to_string(index);
}

// The part of a station's price paid so far: the prefix, one blank and the station's
// own purchase identity, so stations that keep apart in their purchase keys keep apart
// here too ("PaidSoFar IsLocker 2" for the second locker-room pad, "PaidSoFar Grocery 3"
// for grocery machine 3, "PaidSoFar Bench 1" for equipment "Bench" 1). 0 once bought.
inline constexpr char kPaidSoFarPrefix[] = "PaidSoFar";

inline std::string PaidSoFarKey(const std::string& stationIdentity) {
    return std::string(kPaidSoFarPrefix) + " " + stationIdentity;
}

}  // namespace SavedKeys
