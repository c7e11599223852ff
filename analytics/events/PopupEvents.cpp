/*
 * Reports shown popups as "show popup" events with a name and a location; the rating popup is the
 * same event under the name "rating".
 */
#include "analytics/events/PopupEvents.h"

#include "analytics/events/AnalyticsCenterLookup.h"

namespace Velkor::Services::ExternalServices::Analytics {

void PopupEvents::ShowRatingPopUp(const std::string& location) { ShowPopup("rating", location); }

void PopupEvents::ShowPopup(const std::string& name, const std::string& location) {
    SendGamePlayToCenter("show popup", {{"name", name}, {"location", location}});
}

}  // namespace Velkor::Services::ExternalServices::Analytics
