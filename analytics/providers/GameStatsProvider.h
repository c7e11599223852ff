#pragma once
#include "analytics/providers/IAnalyticsProvider.h"

namespace Velkor::Services::ExternalServices::Analytics {

// Adapts the game-analytics SDK: events become design events (their parameters are not
// sent), transactions become store business events; consent and user properties are ignored.
class GameStatsProvider : public IAnalyticsProvider {
public:
    bool IsReady() const override { return true; }
    std::string Name() const override;
    void Init(AnalyticsConfigTemplate* config) override;
    void SendTransaction(const std::string& productId, const std::string& currencyCode, int quantity,
                         double unitPrice, const std::string& transactionId, const std::string& receipt,
                         const std::string& signature, const std::string& otherInfos) override;
    void SendEvent(const std::string& key, float value, const EventParameters& parameters) override;

    // The SDK takes the price in cents.
    static int AmountInCents(double unitPrice);
};

}  // namespace Velkor::Services::ExternalServices::Analytics
