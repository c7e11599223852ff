#include "shop/items/ShopItem.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "framework/reflection/FieldTypes.h"
#include "framework/sequences/Sequence.h"
#include "framework/services/ServicesManager.h"
#include "monetization/ads/AdsManager.h"
#include "shop/controller/ShopController.h"
#include "shop/items/ShopStore.h"

namespace Velkor::ZUL::Shop {

namespace {
// The fields are declared on the base; seen from the concrete item they keep their types.
template <class M>
M ShopItem::*Own(M GenericShopItem::*member) {
    return member;
}

// Registered with typed fields, so tooling can copy an item into another by field name.
const auto reg = Velkor::Tools::ReflectedType<ShopItem, ShopItem2D>("Velkor.ZUL.Shop.ShopItem")
                     .Field("id", Own(&GenericShopItem::id))
                     .Field("itemName", Own(&GenericShopItem::itemName))
                     .Field("description", Own(&GenericShopItem::description))
                     .Field("previewImage", Own(&GenericShopItem::previewImage))
                     .Field("spriteColor", Own(&GenericShopItem::spriteColor))
                     .Field("spriteLockedColor", Own(&GenericShopItem::spriteLockedColor))
                     .Field("SpriteSelectedColor", Own(&GenericShopItem::SpriteSelectedColor))
                     .Field("useLockedSprite", Own(&GenericShopItem::useLockedSprite))
                     .Field("lockedSprite", Own(&GenericShopItem::lockedSprite))
                     .Field("useSelectedSprite", Own(&GenericShopItem::useSelectedSprite))
                     .Field("selectedSprite", Own(&GenericShopItem::selectedSprite))
                     .Field("pageIndex", Own(&GenericShopItem::pageIndex))
                     .Field("type", Own(&GenericShopItem::type))
                     .Field("socialNetwork", Own(&GenericShopItem::socialNetwork))
                     .Field("nbRewarded", Own(&GenericShopItem::nbRewarded))
                     .Field("adsWatchedTimeNeeded", Own(&GenericShopItem::adsWatchedTimeNeeded))
                     .Field("categoryName", Own(&GenericShopItem::categoryName));
}  // namespace

bool ShopItem::Unlock(bool displayNotificationUI) { return GenericShopItem::Unlock(displayNotificationUI); }

bool ShopItem::Lock() {
    GenericShopItem::Lock();
    return true;
}

bool ShopItem::Select() {
    ShopController* controller = shopController();
    return controller && controller->SelectItem(this);
}

void ShopItem::ClickedLocked() {
    switch (type) {
        case ShopItemType::Normal:
            if (ShopController* controller = shopController()) controller->ClickedLocked(this);
            break;
        case ShopItemType::Rewarded:
            WatchRewarded([this] { Unlock(false); });
            break;
        case ShopItemType::MultiRewarded:
            WatchRewarded([this] {
                const int remaining = GetRemainingRewardedToUnlock() - 1;
                SetRemainingRewardedToUnlock(remaining);
                if (remaining <= 0) Unlock(false);
            });
            break;
        case ShopItemType::Social: {
            OpenSocial();
            engine::Ref<ShopItem> self(this);
            Velkor::Tools::Sequence::Run(
                [self] {
                    if (self) self->Unlock(true);
                },
                SocialUnlockDelay);
            break;
        }
        case ShopItemType::Premium: break;
    }
}

engine::Promise<bool> ShopItem::WatchRewarded(std::function<void()> onSuccess) {
    namespace Ads = Velkor::Services::Monetization::Ads;
    auto* services = Velkor::Services::ServicesManager::Instance();
    auto* ads = services ? services->GetService<Ads::AdsManager>() : nullptr;
    if (!ads) return engine::Promise<bool>::Resolved(false);
    return ads->DisplayRewarded("shop_" + id, std::move(onSuccess), true);
}

void ShopItem::OpenSocial() {
    const int network = int(socialNetwork);
    const bool known = network >= 0 && network < 5;
    engine::Application::OpenURL("http://" + (known ? SocialAddresses[network] : std::string()));
}

bool ShopItem::IsNewlyUnlocked() const { return ShopStore::GetBool(ShowUnlockNotificationUIKey + id, false); }

engine::Ref<engine::Sprite> ShopItem::GetSpriteFor(ShopItemStatus s) const {
    if (s == ShopItemStatus::Locked && useLockedSprite) return lockedSprite;
    if (s == ShopItemStatus::Selected && useSelectedSprite) return selectedSprite;
    return previewImage;
}

engine::Color ShopItem::GetSpriteColorFor(ShopItemStatus s) const {
    if (s == ShopItemStatus::Locked && useLockedSprite) return spriteLockedColor;
    if (s == ShopItemStatus::Selected && useSelectedSprite) return SpriteSelectedColor;
    return spriteColor;
}

std::string ShopItem::ToString() const {
    const auto* info = engine::reflect::Of(*this);
    std::string text = (info ? info->simpleName : std::string("ShopItem")) + "\n{\n";
    engine::reflect::SaveContext context{[](const engine::Object* o) {
        return o ? engine::reflect::Json(o->Name()) : engine::reflect::Json();
    }};
    if (info)
        for (const auto* field : info->AllFields())
            text += "\t" + field->name + ": " + field->write(*this, context).dump() + "\n";
    return text + "}";
}

}  // namespace Velkor::ZUL::Shop
