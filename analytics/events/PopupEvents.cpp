#include "analytics/events/PopupEvents.h"

#include <memory>

#include "analytics/center/AnalyticsCenter.h"
#include "analytics/events/AnalyticsCenterLookup.h"

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
void SendGamePlay(const std::string& name, EventParameters parameters) {
    AnalyticsCenter* center = AnalyticsCenterFromRegistry();
    if (!center) return;
    center->SendGamePlayEvent(name, 1, std::make_shared<EventParameters>(std::move(parameters)));
}
}  // namespace

void PopupEvents::ShowRatingPopUp(const std::string& location) { ShowPopup("rating", location); }

void PopupEvents::ShowPopup(const std::string& name, const std::string& location) {
    SendGamePlay("show popup", {{"name", name}, {"location", location}});
}

}  // namespace Velkor::Services::ExternalServices::Analytics
