#pragma once
#include <functional>
#include <string>
#include <vector>

#include "analytics/center/EventParameters.h"
#include "analytics/providers/AnalyticsConfigTemplate.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Velkor::Services::ExternalServices::Analytics {

// The base of every analytics provider the center creates and feeds. Concrete subclasses
// registered under a "Velkor" type name are created by the center, one each.
class IAnalyticsProvider : public engine::Object {
public:
    using InitCallBack = std::function<void()>;

    virtual bool IsReady() const = 0;
    virtual std::string Name() const = 0;
    virtual void Init(AnalyticsConfigTemplate* config) = 0;
    virtual void SendTransaction(const std::string& productId, const std::string& currencyCode, int quantity,
                                 double unitPrice, const std::string& transactionId, const std::string& receipt,
                                 const std::string& signature, const std::string& otherInfos) = 0;
    virtual void SendEvent(const std::string& key, float value, const EventParameters& parameters) = 0;
    virtual void SetUserConsent(bool consent);
    virtual void SetUserProperty(const std::string& name, int value);
    virtual void SetUserProperty(const std::string& name, float value);
    virtual void SetUserProperty(const std::string& name, const std::string& value);
    virtual void SetUserProperty(const std::string& name, bool value);
    virtual void SaveUserProperties();
    virtual void WarningAboutNullConfig();

    // Runs the callback now when the provider is ready, else once its Init succeeds.
    void RegisterInitializationCallBack(InitCallBack callBack);
    // Runs every queued callback in registration order. The list is kept, so a second
    // flush runs them again.
    void FlushInitCallBacks();

    engine::Ref<AnalyticsConfigTemplate> configuration;

protected:
    std::vector<InitCallBack> initCallBacks;
};

}  // namespace Velkor::Services::ExternalServices::Analytics
