/*
 * Registers the two roulette buttons and puts a rewarded ad in front of the second. Its tap asks
 * for the ad, and a watched one leads through OnRewardedWatched to the base class's roulette.
 */
#include "shop/skins/SubUnlockRandomItemButton.h"

#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"
#include "monetization/channel/ChannelAdsManager.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg =
    engine::reflect::Register<SubUnlockRandomItemButton, UnlockRandomItemButton>("SubUnlockRandomItemButton");
const auto regRewarded = engine::reflect::Register<SubUnlockRandomRewardedItemButton, SubUnlockRandomItemButton>(
                             "SubUnlockRandomRewardedItemButton")
                             .Method("Onclick", &SubUnlockRandomRewardedItemButton::Onclick)
                             .Method("OnRewardedWatched", &SubUnlockRandomRewardedItemButton::OnRewardedWatched);
}  // namespace

void SubUnlockRandomRewardedItemButton::UpdateButtonState() { UnlockRandomItemButton::UpdateButtonState(); }

// The ad facade calls its completion unconditionally, so one is always given; the reward
// is what leads on to the roulette.
void SubUnlockRandomRewardedItemButton::Onclick() {
    // With nothing left to win, no ad is requested.
    if (GetUnlockableItems().empty()) return;
    engine::Ref<SubUnlockRandomRewardedItemButton> self(this);
    ChannelAdsManager::showRewarded("", [self](bool watched) {
        if (watched && self) self->OnRewardedWatched();
    });
}

void SubUnlockRandomRewardedItemButton::OnRewardedLoaded(const std::string&) { UpdateButtonState(); }

void SubUnlockRandomRewardedItemButton::OnRewardedWatched() {
    GameEvents::OnRewardedWatched.Raise();
    // The base version is named on purpose: a plain Onclick() would come back to this class's
    // override and ask for another ad.
    UnlockRandomItemButton::Onclick();
}

}  // namespace Velkor::ZUL::Shop
