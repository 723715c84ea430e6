/*
 * Enabling requests the big native advertisement alone, without an interstitial; disabling asks
 * for the banner again.
 */
#include "game/boosts/OnShowInters.h"

#include "engine/data/Registry.h"
#include "game/boosts/MineSDKManager.h"

void OnShowInters::OnEnable() {
    MineSDKManager::Instance()->ShowBigNative();
}

void OnShowInters::OnDisable() {
    MineSDKManager::Instance()->ShowBanner(MineSDKManager::kBannerId);
}

PUMPWICK_COMPONENT(OnShowInters, nullptr);
