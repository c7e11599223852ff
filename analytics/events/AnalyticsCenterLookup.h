#pragma once

namespace Velkor::Services::ExternalServices::Analytics {

class AnalyticsCenter;

// The center held by the scene's service registry; null when there is no registry yet or
// it holds no center, in which case the facades send nothing.
AnalyticsCenter* AnalyticsCenterFromRegistry();

}  // namespace Velkor::Services::ExternalServices::Analytics
