#pragma once
#include <string>

#include "engine/assets/Asset.h"
#include "engine/async/Promise.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "shop/items/ShopTypes.h"

namespace engine {
class Sprite;
}
namespace Velkor::Services::ExternalServices::Analytics {
class AnalyticsCenter;
}

namespace Velkor::ZUL::Shop {

class ShopController;
class ShopItemUI;
struct ShopCategory;

// An item asset holds configuration only; whatever changes in play lives in the shop's
// store under keys made from the id, so an asset can be swapped without losing progress.
class GenericShopItem : public engine::Asset {
public:
    static inline const std::string ItemUnlockedKey = "VelkorShopItemUnlocked-";
    static inline const std::string ItemRemainingrewardedKey = "VelkorShopItemRemainingRewarded-";
    static inline const std::string ShowUnlockNotificationUIKey = "VelkorShopShowUnlockNotificationUI-";

    std::string id;
    std::string itemName;
    std::string description;
    engine::Ref<engine::Sprite> previewImage;
    engine::Color spriteColor = engine::Color::White();
    engine::Color spriteLockedColor = engine::Color::White();
    engine::Color SpriteSelectedColor = engine::Color::White();
    bool useLockedSprite = false;
    engine::Ref<engine::Sprite> lockedSprite;
    bool useSelectedSprite = false;
    engine::Ref<engine::Sprite> selectedSprite;
    int pageIndex = 0;
    ShopItemType type = ShopItemType::Normal;
    ShopItemSocialNetwork socialNetwork = ShopItemSocialNetwork::Velkor;
    int nbRewarded = 2;
    int adsWatchedTimeNeeded = 0;
    std::string categoryName = "Main";

    engine::Ref<ShopItemUI> _shopItemUi;
    engine::Ref<ShopController> _shopController;

    // Derived on every read: the category's selection wins over the stored flag.
    ShopItemStatus status() const;
    // Unlocked and Selected store the unlocked flag; Locked writes nothing.
    void status(ShopItemStatus value);
    ShopItemUI* shopItemUi();
    ShopController* shopController();

    virtual ShopCategory* GetCategory();
    virtual void OnClick();
    virtual bool Unlock(bool displayNotificationUI);
    virtual bool Lock();
    virtual bool CanUnlock() { return true; }
    virtual bool IsUnlocked() const;
    virtual bool Select() = 0;
    virtual void ClickedLocked() = 0;
    virtual void UpdateUI();
    virtual engine::Promise<bool> WatchRewarded(const std::string& source);
    virtual int GetRemainingRewardedToUnlock() const;
    virtual void SetRemainingRewardedToUnlock(int value);

    virtual std::string ToString() const { return id; }

protected:
    Velkor::Services::ExternalServices::Analytics::AnalyticsCenter* Analytics();

private:
    void ReportUnlock();
};

// The kind that draws as a picture; it adds nothing of its own.
class ShopItem2D : public GenericShopItem {};

}  // namespace Velkor::ZUL::Shop
