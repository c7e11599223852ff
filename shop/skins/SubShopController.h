#pragma once
#include <string>
#include <vector>

#include "framework/services/IService.h"
#include "game/basics/SkinShop.h"
#include "shop/controller/ShopController.h"

namespace Velkor::ZUL::Shop {

class SubShopItem;

// The game's shop: the registry's synchronous shop service, the ball's source of skins and
// the only way the rest of the game reaches the shop.
class SubShopController : public ShopController, public Velkor::Services::IService, public SkinShop {
public:
    static constexpr int RewardedPage = 1;

    Velkor::Services::ServiceStatus Init() override;
    void Reset() override {}

    bool IsOpen() const override { return isOpen_; }
    void OpenShop() override;
    void OpenShopOnPage(int page) override;
    void CloseShop() override;
    void OnShopPageChangeEvent(int i) override;

    SubShopItem* GetSubShopItem(const std::string& id) const;
    std::vector<SubShopItem*> GetAllSubShopItem() const;
    bool HasUnlockableSkinsLeft(int pageIndex) const override;
    bool HasRewardedSkinsLeft() const override { return HasUnlockableSkinsLeft(RewardedPage); }
    ShopItem* GetRandomUnlockableSkinItem(int pageIndex) const;
    SkinItem* GetRandomUnlockableSkin(int pageIndex) override;
    ShopItem* UnlockRandomSkin(int pageIndex);
    void UnlockAllShopItemsPerPage(int pageIndex);
    // The debug panel's skin actions: every skin unlocked with its badge; every skin but
    // the list's first locked again, each category back on its default skin.
    void UnlockAllSkins();
    void LockAllItemsButFirst();

    SkinItem* GetSkin(const std::string& id) override;
    SkinItem* GetSelectedSkin() override;
    std::vector<SkinItem*> AllSkins() override;
    int SubscribeItemSelected(std::function<void(const std::string&)> handler) override;
    void UnsubscribeItemSelected(int token) override;

private:
    std::vector<ShopItem*> LockedOf(int pageIndex) const;
    engine::Routine UpdateCellSizes();
    bool isOpen_ = false;
};

}  // namespace Velkor::ZUL::Shop
