/*
 * A file-level reference to the kept instance lets Awake drop later copies and lets Start launch
 * the delayed request.
 */
#include "game/boosts/SignInAtStart.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "game/boosts/MineSDKManager.h"

namespace {

constexpr float kSignInDelay = 0.5f;

engine::Ref<SignInAtStart> keptStarter;

}  // namespace

void SignInAtStart::Awake() {
    if (keptStarter.get() != nullptr) {
        world().Destroy(&gameObject());
        return;
    }
    keptStarter.reset(this);
    world().DontDestroyOnLoad(&gameObject());
}

void SignInAtStart::Start() {
    // Only the kept instance launches the routine, so a copy whose start still ran would ask for
    // nothing.
    if (keptStarter.get() == this) {
        StartRoutine(SignInSoon());
    }
}

engine::Routine SignInAtStart::SignInSoon() {
    co_await engine::WaitSeconds{kSignInDelay};
    MineSDKManager::Instance()->SignIn();
}

PUMPWICK_COMPONENT(SignInAtStart, nullptr);
