/*
 * Enabling asks for two advertisements in turn, and either is dropped alone when the service has
 * none ready.
 */
#include "game/boosts/OnShowBigNative.h"

#include "engine/data/Registry.h"
#include "game/boosts/MineSDKManager.h"

void OnShowBigNative::OnEnable() {
    MineSDKManager::Instance()->ShowBigNative();
    MineSDKManager::Instance()->ShowInters();
}

void OnShowBigNative::OnDisable() {
    MineSDKManager::Instance()->ShowBanner(MineSDKManager::kBannerId);
}

PUMPWICK_COMPONENT(OnShowBigNative, nullptr);
