#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render/Texture.h"
#include "framework/reflection/ValueType.h"
#include "shop/items/GenericShopItem.h"

namespace Velkor::ZUL::Shop {

// A conversion an item does not offer at all (as opposed to one refused for its target).
struct NotImplementedError : std::logic_error {
    using std::logic_error::logic_error;
};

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

    // The standard conversions of a value, for tooling (nothing in play converts items).
    // Into ShopItem or a kind derived from it: a new item asset of that kind with every field
    // the two share copied by name. Any other target throws InvalidCastError.
    std::unique_ptr<ShopItem> ToType(const engine::reflect::TypeInfo& conversionType) const;
    template <class T>
    std::unique_ptr<ShopItem> ToType() const {
        if (const auto* type = engine::reflect::Of<T>()) return ToType(*type);
        throw Velkor::Tools::InvalidCastError(NotSupported(Velkor::Tools::SimpleTypeName<T>()));
    }
    // An item is no plain value: each of these throws NotImplementedError.
    Velkor::Tools::ValueKind GetTypeCode() const;
    bool ToBoolean() const;
    char ToChar() const;
    int8_t ToSByte() const;
    uint8_t ToByte() const;
    int16_t ToInt16() const;
    uint16_t ToUInt16() const;
    int32_t ToInt32() const;
    uint32_t ToUInt32() const;
    int64_t ToInt64() const;
    uint64_t ToUInt64() const;
    float ToSingle() const;
    double ToDouble() const;
    long double ToDecimal() const;
    std::chrono::system_clock::time_point ToDateTime() const;
    std::string ToString(const std::locale& format) const;

    // The addresses social items open (without "http://"); settings, so a build can change them.
    static inline std::string SocialAddresses[5] = {"www.velkor-games.example", "facebook.example/velkorgames",
                                                    "twitter.example/velkorgames", "instagram.example/velkorgames",
                                                    "www.velkor-games.example"};
    static constexpr float SocialUnlockDelay = 0.5f;

private:
    static std::string NotSupported(const std::string& target);
    [[noreturn]] static void NoPlainValue(const char* kind);
};

}  // namespace Velkor::ZUL::Shop
