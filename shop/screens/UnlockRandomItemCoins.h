#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace Velkor::ZUL::Shop {

// The shop's coin button: one random skin of the page shown for coins, at a price that
// climbs the ladder with every purchase and then stays on its last rung.
class UnlockRandomItemCoins : public engine::Behaviour {
public:
    static inline const std::string SkinPricesIndexKey = "SkinPricesIndex";

    engine::Ref<engine::Text> unlockButtonText;
    std::vector<int> skinPrices;
    engine::Ref<engine::Text> _notEnoughText;
    engine::Ref<engine::SceneObject> _notificationCanvas;

    static int SkinPricesIndex();
    static void SkinPricesIndex(int value);
    int SkinPrice() const;

    void Start() override;
    void OnEnable() override;
    void UpdateUIOnShow();
    void UpdateNotificationCanvas();
    void OnClickedUnlockItem();
    void CoinNotEnough();

private:
    void ShowPrice();
};

}  // namespace Velkor::ZUL::Shop
