/*
 * Supplies the shared behaviour of providers: empty defaults for the optional calls, a warning for
 * a missing configuration, and a queue of callbacks that wait for initialisation. A concrete
 * provider calls FlushInitCallBacks itself to run that queue.
 */
#include "analytics/providers/IAnalyticsProvider.h"

#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
const auto reg_ = engine::reflect::Register<IAnalyticsProvider, engine::Object>(
    "Velkor.Services.ExternalServices.Analytics.IAnalyticsProvider");
}

// Empty bodies rather than pure virtuals, so a provider overrides only the calls it supports.
void IAnalyticsProvider::SetUserConsent(bool) {}
void IAnalyticsProvider::SetUserProperty(const std::string&, int) {}
void IAnalyticsProvider::SetUserProperty(const std::string&, float) {}
void IAnalyticsProvider::SetUserProperty(const std::string&, const std::string&) {}
void IAnalyticsProvider::SetUserProperty(const std::string&, bool) {}
void IAnalyticsProvider::SaveUserProperties() {}

void IAnalyticsProvider::WarningAboutNullConfig() {
    Velkor::Tools::ShellLog::LogWarning(Velkor::Tools::LogSource::Analytics,
                                        "No AnalyticsConfigTemplate attached to the " + Name() + " provider.");
}

void IAnalyticsProvider::RegisterInitializationCallBack(InitCallBack callBack) {
    if (!IsReady()) {
        // An empty callback is queued as well; the flush skips it.
        initCallBacks.push_back(std::move(callBack));
        return;
    }
    if (callBack) callBack();
}

void IAnalyticsProvider::FlushInitCallBacks() {
    // A callback may register another; index so that growth cannot invalidate the walk.
    for (std::size_t i = 0; i < initCallBacks.size(); ++i) {
        if (initCallBacks[i]) {
            // Runs a copy, since a registration made inside the callback can reallocate the vector
            // and destroy the stored function during its own call.
            InitCallBack callBack = initCallBacks[i];
            callBack();
        }
    }
}

}  // namespace Velkor::Services::ExternalServices::Analytics
