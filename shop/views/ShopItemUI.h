/*
 * Holds what one shop cell shows and which item it shows, with a bridge for buttons that need a
 * click target of their own. The widget references are public and registered by name, and the
 * drawing methods tolerate unset ones, so cells may carry different sets of widgets. SetItem, or
 * linkedItemId alone, names the item; UpdateUI then draws it, and the virtual methods let a
 * subclass change single steps.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "shop/items/ShopTypes.h"

namespace engine {
class Animator;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace Velkor::ZUL::Shop {

class ShopController;
class ShopItem;

// One cell of the shop: the item's look by status, its lock marker, the "new" badge, the
// roulette highlight and the ad counters.
class ShopItemUI : public engine::Behaviour {
public:
    // {0} is the number of ads watched for the item, {1} the number it needs.
    static inline const std::string AdsTimeFormat = "解锁({0}/{1})";

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Image> previewImage;
    engine::Ref<engine::Text> adsTimeText;
    engine::Ref<engine::Animator> CellItemPreviewAnimation;
    engine::Ref<engine::SceneObject> LockedUIHolder;
    engine::Ref<engine::SceneObject> UnlockedUIHolder;
    engine::Ref<engine::SceneObject> SelectedUIHolder;
    engine::Ref<engine::SceneObject> RewardedLockedUIHolder;
    engine::Ref<engine::SceneObject> MultiRewardedLockedUIHolder;
    engine::Ref<engine::Text> multiRewardedCountText;
    engine::Ref<engine::SceneObject> PremiumLockedUIHolder;
    engine::Ref<engine::SceneObject> VelkorLockedUIHolder;
    engine::Ref<engine::SceneObject> FacebookLockedUIHolder;
    engine::Ref<engine::SceneObject> TwitterLockedUIHolder;
    engine::Ref<engine::SceneObject> InstagramLockedUIHolder;
    engine::Ref<engine::SceneObject> YoutubeLockedUIHolder;
    engine::Ref<engine::SceneObject> notificationUIImage;
    engine::Ref<engine::SceneObject> randomUnlockAnimationIndicator;
    // May be empty: item() then looks linkedItemId up in the controller.
    engine::Ref<ShopItem> _item;
    std::string linkedItemId;
    // Filled on demand by shopController(), so read it through that method.
    engine::Ref<ShopController> _shopController;

    // The badge object, under the name the items use.
    engine::SceneObject* newItemNotificationUI() const { return notificationUIImage.Get(); }

    ShopItem* item();
    void item(ShopItem* value);
    ShopController* shopController();

    void OnEnable() override;
    void OnDisable() override {}
    // BadgeRoutine calls this with the cell's animator and no 3D one.
    virtual void AnimateUnlock(engine::Animator* cell, engine::Animator* object3D);
    virtual void SetItem(ShopItem* value);
    virtual void OnClick();
    virtual void EnableNewItemNotificationUI(bool enable);
    virtual void EnableRandomAnimationIndicator(bool enable);
    virtual void UpdateUI();
    virtual void AutoSetUIForState(ShopItemStatus status, bool forceCreate = false);
    // Null widgets are skipped, so a caller may draw only some.
    virtual void SetUIForState(ShopItemStatus status, engine::Image* image, engine::Text* name,
                               engine::Text* description, bool forceCreate = false);

    bool isVisibleonUI();
    bool SelectItem();
    bool UnlockItem(bool displayNotif = false);
    void SetPreviewImageState(ShopItemStatus status, engine::Image* image);

private:
    void UpdateMarkers(ShopItemStatus status);
    bool FullyOnScreen();
    engine::Routine BadgeRoutine();
    // Set when BadgeRoutine starts, and read by FullyOnScreen.
    engine::Ref<engine::RectTransform> rect_;
};

// Forwards a button's click to its cell.
class ShopItemUIButtonBridge : public engine::Behaviour {
public:
    engine::Ref<ShopItemUI> _shopItemUi;
    void OnClick();
};

}  // namespace Velkor::ZUL::Shop
