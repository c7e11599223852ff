/*
 * Turns shop actions into gameplay events by handing a name and a few parameters to
 * SendGamePlayToCenter. It keeps no state, so the calls can come in any order. Earned and spent
 * resources share ResourcesEvents, and skins go through Unlock.
 */
#include "analytics/events/ShopEvents.h"

#include "analytics/events/AnalyticsCenterLookup.h"

namespace Velkor::Services::ExternalServices::Analytics {

void ShopEvents::ResourcesEarned(const std::string& name, float amount, const std::string& itemType,
                                 const std::string& itemId) {
    ResourcesEvents(name, amount, itemType, itemId, "earned");
}

void ShopEvents::ResourcesSpent(const std::string& name, float amount, const std::string& itemType,
                                const std::string& itemId) {
    ResourcesEvents(name, amount, itemType, itemId, "spent");
}

// The transaction type becomes part of the event name, not a parameter: "earned" gives "resources
// earned". Another type therefore creates another event.
void ShopEvents::ResourcesEvents(const std::string& name, float amount, const std::string& itemType,
                                 const std::string& itemId, const std::string& transactionType) {
    SendGamePlayToCenter("resources " + transactionType,
                 {{"name", name}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}});
}

void ShopEvents::TryBuy(const std::string& item) { SendGamePlayToCenter("try buy", {{"item", item}}); }
void ShopEvents::Bought(const std::string& item) { SendGamePlayToCenter("buy", {{"item", item}}); }

// The reason is passed on as given, beside the item, under the separate event name "error buy".
void ShopEvents::FailBuy(const std::string& item, const std::string& failReason) {
    SendGamePlayToCenter("error buy", {{"item", item}, {"reason", failReason}});
}

void ShopEvents::UnlockSkin(const std::string& skinName) { Unlock("skin", skinName); }

void ShopEvents::Unlock(const std::string& type, const std::string& name) {
    SendGamePlayToCenter("unlock", {{"type", type}, {"name", name}});
}

}  // namespace Velkor::Services::ExternalServices::Analytics
