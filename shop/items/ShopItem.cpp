/*
 * Gives the shop's item its behaviour: the response to a click while locked, the picture for a
 * status, and conversion to other kinds or to text. ClickedLocked branches on the type: the
 * controller handles a Normal item, the two rewarded kinds act when the ads service runs their
 * callback, a Social item unlocks after a delay, and a Premium item does nothing. Selection goes
 * through the controller, and unlocking ends in GenericShopItem. ToType and ToString both walk the
 * reflected public fields, so a field missing from that list is neither copied nor printed.
 */
#include "shop/items/ShopItem.h"

#include <set>
#include <vector>

#include "engine/core/Application.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "framework/reflection/FieldTypes.h"
#include "framework/reflection/IntrospectionExtensions.h"
#include "framework/sequences/Sequence.h"
#include "framework/services/ServicesManager.h"
#include "monetization/ads/AdsManager.h"
#include "shop/controller/ShopController.h"
#include "shop/items/ShopStore.h"

namespace Velkor::ZUL::Shop {

namespace {
using Velkor::Tools::BindingFlags;
// Nothing reads this constant; its initialiser registers the type during static initialisation.
const auto reg = Velkor::Tools::ReflectedType<ShopItem, ShopItem2D>("Velkor.ZUL.Shop.ShopItem");

constexpr BindingFlags FieldFlags = BindingFlags::INSTANCE | BindingFlags::STATIC | BindingFlags::PUBLIC;

std::vector<Velkor::Tools::ClassFieldsData> PublicFields(const ShopItem& item) {
    return Velkor::Tools::IntrospectionExtensions::GetPublicFields(&item, FieldFlags, {});
}
}  // namespace

bool ShopItem::Unlock(bool displayNotificationUI) { return GenericShopItem::Unlock(displayNotificationUI); }

// Reports true whatever the base call returns.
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
            // The lambda selects the callback overload. The unlock happens in the callback, so the
            // returned promise is not needed here.
            WatchRewarded([this] { Unlock(false); });
            break;
        case ShopItemType::MultiRewarded:
            WatchRewarded([this] {
                // The count is read when the reward arrives, not at the click. With 2 remaining,
                // the first reward stores 1 and the item stays locked; the second stores 0 and
                // unlocks it.
                const int remaining = GetRemainingRewardedToUnlock() - 1;
                SetRemainingRewardedToUnlock(remaining);
                if (remaining <= 0) Unlock(false);
            });
            break;
        case ShopItemType::Social: {
            OpenSocial();
            // The unlock waits only for the delay, not for an answer from the opened page, so the
            // reference is tested again when the delay ends.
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
    // Without the ads service the promise resolves to false at once and onSuccess never runs, so
    // the item stays locked.
    if (!ads) return engine::Promise<bool>::Resolved(false);
    return ads->DisplayRewarded("shop_" + id, std::move(onSuccess), true);
}

void ShopItem::OpenSocial() {
    const int network = int(socialNetwork);
    // The enum value indexes SocialAddresses, so the bound must follow that array's size of 5.
    const bool known = network >= 0 && network < 5;
    engine::Application::OpenURL("http://" + (known ? SocialAddresses[network] : std::string()));
}

bool ShopItem::IsNewlyUnlocked() const { return ShopStore::GetBool(ShowUnlockNotificationUIKey + id, false); }

engine::Ref<engine::Sprite> ShopItem::GetSpriteFor(ShopItemStatus s) const {
    // The flag decides, not the sprite: with useLockedSprite set and lockedSprite empty, the
    // result is empty and does not fall back to previewImage.
    if (s == ShopItemStatus::Locked && useLockedSprite) return lockedSprite;
    if (s == ShopItemStatus::Selected && useSelectedSprite) return selectedSprite;
    return previewImage;
}

engine::Color ShopItem::GetSpriteColorFor(ShopItemStatus s) const {
    // Tests the same flags as GetSpriteFor, so picture and colour change together;
    // spriteLockedColor has no effect while useLockedSprite is off.
    if (s == ShopItemStatus::Locked && useLockedSprite) return spriteLockedColor;
    if (s == ShopItemStatus::Selected && useSelectedSprite) return SpriteSelectedColor;
    return spriteColor;
}

std::string ShopItem::NotSupported(const std::string& target) {
    return "Converting type \"ShopItem\" to type \"" + target + "\" is not supported.";
}

std::unique_ptr<ShopItem> ShopItem::ToType(const engine::reflect::TypeInfo& conversionType) const {
    const auto* own = engine::reflect::Of<ShopItem>();
    std::unique_ptr<engine::Object> made;
    if (own && conversionType.IsSubclassOf(*own)) made = conversionType.Create();
    // Casting a null pointer gives null, so a refused target and a failed creation both end in the
    // throw below, while made still owns whatever was created.
    auto* copy = dynamic_cast<ShopItem*>(made.get());
    if (!copy) throw Velkor::Tools::InvalidCastError(NotSupported(conversionType.simpleName));
    made.release();
    // Ownership has just left made, so result takes it before the copying starts. A field listed
    // twice is simply set twice to the same value.
    std::unique_ptr<ShopItem> result(copy);
    // A field the target kind lacks is skipped: SetFieldValue finds none and sets nothing.
    for (const auto& field : PublicFields(*this))
        Velkor::Tools::IntrospectionExtensions::SetFieldValue(*result, field.name, field.GetValue(), FieldFlags);
    return result;
}

// Being [[noreturn]], it lets the conversions below have a return type without returning anything.
void ShopItem::NoPlainValue(const char* kind) {
    throw NotImplementedError(std::string("A shop item has no ") + kind + " value");
}

Velkor::Tools::ValueKind ShopItem::GetTypeCode() const { NoPlainValue("type code"); }
bool ShopItem::ToBoolean() const { NoPlainValue("boolean"); }
char ShopItem::ToChar() const { NoPlainValue("character"); }
int8_t ShopItem::ToSByte() const { NoPlainValue("signed byte"); }
uint8_t ShopItem::ToByte() const { NoPlainValue("byte"); }
int16_t ShopItem::ToInt16() const { NoPlainValue("16-bit integer"); }
uint16_t ShopItem::ToUInt16() const { NoPlainValue("unsigned 16-bit integer"); }
int32_t ShopItem::ToInt32() const { NoPlainValue("32-bit integer"); }
uint32_t ShopItem::ToUInt32() const { NoPlainValue("unsigned 32-bit integer"); }
int64_t ShopItem::ToInt64() const { NoPlainValue("64-bit integer"); }
uint64_t ShopItem::ToUInt64() const { NoPlainValue("unsigned 64-bit integer"); }
float ShopItem::ToSingle() const { NoPlainValue("single-precision number"); }
double ShopItem::ToDouble() const { NoPlainValue("double-precision number"); }
long double ShopItem::ToDecimal() const { NoPlainValue("decimal number"); }
std::chrono::system_clock::time_point ShopItem::ToDateTime() const { NoPlainValue("date"); }
std::string ShopItem::ToString(const std::locale&) const { NoPlainValue("formatted text"); }

std::string ShopItem::ToString() const {
    const auto* info = engine::reflect::Of(*this);
    std::string text = (info ? info->simpleName : std::string("ShopItem")) + "\n{\n";
    // The field lookup lists an inherited field again at each level that sees it; the text
    // shows each field once.
    std::set<std::string> shown;
    // insert reports false for a name already seen, so the first entry listed under a name is the
    // one printed.
    for (const auto& field : PublicFields(*this))
        if (shown.insert(field.name).second) text += "\t" + field.ToString() + "\n";
    return text + "}";
}

}  // namespace Velkor::ZUL::Shop
