#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Object;
class Sprite;
class Template;
}  // namespace engine

enum class ShopItemStatus { Locked = 0, Unlocked = 1, Selected = 2 };

// What the game asks of one skin of the shop. The shop's items implement it beside their
// asset base, so the game names no shop type.
class SkinItem {
public:
    virtual ~SkinItem() = default;
    virtual std::string Id() const = 0;
    // True when the skin is (or already was) unlocked; false when it cannot be unlocked.
    virtual bool Unlock(bool displayNotificationUI) = 0;
    virtual engine::Ref<engine::Sprite> GetSpriteFor(ShopItemStatus status) const = 0;
    // The model the ball wears with this skin; none for skins without one.
    virtual engine::Template* BallModelTemplate() const { return nullptr; }
};

// What the game asks of the skin shop. The shop's controller (the registry's
// "SubShopController" service, a scene component) implements it; the game and the shop meet
// only here, so game/ builds and plays without the shop.
class SkinShop {
public:
    virtual ~SkinShop() = default;
    virtual bool IsOpen() const = 0;
    virtual bool HasUnlockableSkinsLeft(int pageIndex) const = 0;
    // A random locked skin of the page, or null when none is left.
    virtual SkinItem* GetRandomUnlockableSkin(int pageIndex) = 0;
    virtual bool HasRewardedSkinsLeft() const = 0;
    // The ball's questions: a skin by id, the main category's selection, and the selection's
    // changes (the handler gets the new id; the token removes it).
    virtual SkinItem* GetSkin(const std::string&) { return nullptr; }
    virtual SkinItem* GetSelectedSkin() { return nullptr; }
    // Every skin, in the shop's order.
    virtual std::vector<SkinItem*> AllSkins() { return {}; }
    virtual int SubscribeItemSelected(std::function<void(const std::string&)>) { return 0; }
    virtual void UnsubscribeItemSelected(int) {}

    // The shop service, or null without a shop.
    static SkinShop* Service();
    // A skin held as an object handle (the item is an asset), read back as the game's view of it.
    static SkinItem* ItemOf(const engine::Ref<engine::Object>& item);
    static engine::Ref<engine::Object> HandleOf(SkinItem* item);
};
