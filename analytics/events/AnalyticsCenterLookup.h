#pragma once
#include <string>

#include "analytics/center/EventParameters.h"

namespace Velkor::Services::ExternalServices::Analytics {

class AnalyticsCenter;

// The center held by the scene's service registry; null when there is no registry yet or
// it holds no center, in which case the facades send nothing.
AnalyticsCenter* AnalyticsCenterFromRegistry();

// A game-play event with value 1 through the registry's center; nothing without one.
void SendGamePlayToCenter(const std::string& name, EventParameters parameters);

}  // namespace Velkor::Services::ExternalServices::Analytics
