#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "framework/containers/OrderedMap.h"

namespace Velkor::Services::ExternalServices::Analytics {

// A parameter value: none (dropped by the normalisation), text, integer, float or bool.
using EventParameter = std::variant<std::monostate, std::string, int, float, bool>;
using EventParameters = Velkor::Tools::OrderedMap<std::string, EventParameter>;
// Events keep the caller's map: the center edits it in place and each provider's copy is
// taken from it only once that provider is ready, so the map is shared with the pending sends.
using EventParametersPtr = std::shared_ptr<EventParameters>;
using ProviderNames = std::vector<std::string>;

// The value as a log line shows it ("null" for none, "True"/"False" for bools).
std::string ParameterText(const EventParameter& value);

}  // namespace Velkor::Services::ExternalServices::Analytics
