/*
 * Keeps a station's partial payment as one integer under its own key, honouring it only when the
 * wallet's balance is restored too.
 */
#include "game/stations/PaidSoFar.h"

#include "engine/prefs/PreferenceStore.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"

PaidSoFar::PaidSoFar(const std::string& stationIdentity)
    : key_(SavedKeys::PaidSoFarKey(stationIdentity)) {}

int PaidSoFar::Load(engine::PreferenceStore& prefs) const {
    if (PlayerMoney::RestoresSavedBalance(prefs)) {
        return prefs.GetInt(key_);
    }
    // Writes only when there is something to forget.
    if (prefs.GetInt(key_) != 0) {
        Clear(prefs);
    }
    return 0;
}

void PaidSoFar::Save(engine::PreferenceStore& prefs, int paid) const {
    prefs.SetInt(key_, paid);
}

void PaidSoFar::Clear(engine::PreferenceStore& prefs) const {
    prefs.SetInt(key_, 0);
}
