#pragma once

#include <string>

namespace engine {
class PreferenceStore;
}

// The part of a station's price already paid, kept in the preference store so that a
// half-paid station resumes its remaining price after a restart instead of asking for
// the whole price again. Gym equipment and grocery machines use it as room pads do.
// It only counts at a start that also brings back the wallet's saved balance: before the
// tutorial is finished the wallet starts over, with what was paid back in it.
class PaidSoFar {
public:
    PaidSoFar() = default;
    // The station names itself by its own purchase identity ("IsLocker 2").
    explicit PaidSoFar(const std::string& stationIdentity);

    const std::string& key() const { return key_; }

    // The amount paid so far; 0 when nothing was saved. At a start where the wallet begins
    // again from its starting money the amount is 0 and the saved one is forgotten, so it
    // cannot come back once the tutorial is finished.
    int Load(engine::PreferenceStore& prefs) const;
    // Written after every bill, so no bill is lost and none is charged twice.
    void Save(engine::PreferenceStore& prefs, int paid) const;
    // Written on purchase: a bought station owes nothing.
    void Clear(engine::PreferenceStore& prefs) const;

private:
    std::string key_;
};
