#pragma once
#include <functional>
#include <string>

#include "engine/render/Texture.h"
#include "shop/items/GenericShopItem.h"

namespace Velkor::ZUL::Shop {

// The concrete item of the shop, and what the game sees of a skin.
class ShopItem : public ShopItem2D, public SkinItem {
public:
    bool Unlock(bool displayNotificationUI) override;
    bool Lock() override;
    bool Select() override;
    void ClickedLocked() override;
    std::string ToString() const override;

    using GenericShopItem::WatchRewarded;
    // The ads service keeps onSuccess for the item's location and runs it on the reward.
    engine::Promise<bool> WatchRewarded(std::function<void()> onSuccess);
    void OpenSocial();
    bool IsNewlyUnlocked() const;

    engine::Ref<engine::Sprite> GetSpriteFor(ShopItemStatus status) const override;
    engine::Ref<engine::Sprite> GetSprite() const { return GetSpriteFor(status()); }
    engine::Color GetSpriteColorFor(ShopItemStatus status) const;
    engine::Color GetSpriteColor() const { return GetSpriteColorFor(status()); }
    bool ShouldEnable2DImageFor(ShopItemStatus status) const { return bool(GetSpriteFor(status)); }
    bool ShouldEnable2DImage() const { return ShouldEnable2DImageFor(status()); }

    std::string Id() const override { return id; }

    // The addresses social items open (without "http://"); settings, so a build can change them.
    static inline std::string SocialAddresses[5] = {"www.velkor-games.example", "facebook.example/velkorgames",
                                                    "twitter.example/velkorgames", "instagram.example/velkorgames",
                                                    "www.velkor-games.example"};
    static constexpr float SocialUnlockDelay = 0.5f;
};

}  // namespace Velkor::ZUL::Shop
