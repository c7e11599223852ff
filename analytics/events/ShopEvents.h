/*
 * Declares the static calls a shop uses to report resources, purchases and unlocks, with short
 * forms for the common cases that fill in a fixed word.
 */
#pragma once
#include <string>

namespace Velkor::Services::ExternalServices::Analytics {

// Resources earned and spent, purchase attempts and results, unlocks.
class ShopEvents {
public:
    static void ResourcesEarned(const std::string& name, float amount, const std::string& itemType,
                                const std::string& itemId);
    static void ResourcesSpent(const std::string& name, float amount, const std::string& itemType,
                               const std::string& itemId);
    // The general form behind the two above. The type is appended to the event name, so callers
    // should keep to a small, fixed set of words.
    static void ResourcesEvents(const std::string& name, float amount, const std::string& itemType,
                                const std::string& itemId, const std::string& transactionType);
    static void TryBuy(const std::string& item);
    static void Bought(const std::string& item);
    static void FailBuy(const std::string& item, const std::string& failReason);
    static void UnlockSkin(const std::string& skinName);
    static void Unlock(const std::string& type, const std::string& name);
};

}  // namespace Velkor::Services::ExternalServices::Analytics
