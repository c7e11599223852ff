#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"

namespace engine {
class Animator;
class Image;
class SceneObject;
}  // namespace engine
class OriginAdsRect;

namespace Velkor::ZUL::Shop {

class ShopItem;
class SubShopController;

// Now and then after a won level: a closed chest that a rewarded ad opens on a random skin
// of the rewarded page.
class UnlockSkinPopup : public engine::Behaviour {
public:
    static constexpr int ChestOpenFrames = 22;

    engine::Ref<engine::Image> skinImage;
    engine::Ref<engine::Animator> chestAnimator;
    engine::Ref<engine::Animator> popupAnimator;
    // Shown while the pop-up is up, for scenes whose animations do not show it themselves.
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<ShopItem> _unlockedItem;
    engine::Ref<OriginAdsRect> originAdsRect;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void FreeSkinOnShowPopup();
    void OnClickedGetSkin();
    void OnClickedNoThanks();
    void OnTapToContinue();
    void OnWatchedRewarded();
    void ClosePopup();

    bool AdPending() const { return adPending_; }

private:
    void SetPopup(const char* parameter, bool value);
    void SetChestOpen(bool open);
    SubShopController* Shop();
    GameEventSubscriptions subscriptions_;
    bool adPending_ = false;
};

}  // namespace Velkor::ZUL::Shop
