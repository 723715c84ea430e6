#include "game/stations/PaidSoFar.h"

#include "engine/prefs/PreferenceStore.h"
#include "game/core/SavedKeys.h"

PaidSoFar::PaidSoFar(const std::string& stationIdentity)
    : key_(SavedKeys::PaidSoFarKey(stationIdentity)) {}

int PaidSoFar::Load(const engine::PreferenceStore& prefs) const {
    return prefs.GetInt(key_);
}

void PaidSoFar::Save(engine::PreferenceStore& prefs, int paid) const {
    prefs.SetInt(key_, paid);
}

void PaidSoFar::Clear(engine::PreferenceStore& prefs) const {
    prefs.SetInt(key_, 0);
}
