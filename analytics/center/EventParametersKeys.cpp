/*
 * Holds the reserved parameter keys, the limit on parameters per event, and the text form of a
 * parameter value. IsReserved and CheckParameterCount serve both the center's rename pass and
 * RenameForbiddenKeys, which moves reserved keys aside without harmonising any key. That pass
 * copies the keys into fixed slots under a lock before it edits the map.
 */
#include "analytics/center/EventParametersKeys.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>

#include "framework/logging/TextForm.h"

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
// The rename pass's own scratch slots, separate from the center's so the two never wait
// on each other.
struct Scratch {
    std::mutex lock;
    std::array<std::string, EventParametersKeys::kMaxParameters> parameterKeys;
};
Scratch& S() {
    static Scratch s;
    return s;
}
}  // namespace

std::string ParameterText(const EventParameter& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(int number) const { return Velkor::Tools::ToText(number); }
        std::string operator()(float number) const { return Velkor::Tools::ToText(number); }
        // bool needs its own overload, or it would convert to a number and no longer read as
        // "True" or "False".
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
    };
    return std::visit(Visitor{}, value);
}

const std::vector<std::string>& EventParametersKeys::eventReservedKeys() {
    static const std::vector<std::string> keys = {MENU, LEVEL, MODE, EVENT_OCC, DEVICE_ID, ID};
    return keys;
}

bool EventParametersKeys::IsReserved(const std::string& key, const std::vector<std::string>& reservedKeys) {
    // The match is exact, so "Menu" is not reserved while "menu" is; the center therefore
    // harmonises a key before asking.
    return std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end();
}

void EventParametersKeys::CheckParameterCount(const EventParameters& parameters) {
    // Exactly 64 parameters pass and 65 throw. Callers run this before filling their 64 slots,
    // which keeps the copy within the array.
    if (parameters.size() > kMaxParameters) {
        throw std::invalid_argument("Destination array was not long enough: an event carries at most " +
                                    std::to_string(kMaxParameters) + " parameters, this one has " +
                                    std::to_string(parameters.size()) + ".");
    }
}

void EventParametersKeys::RenameForbiddenKeys(const std::string& /*eventName*/, EventParameters& parameters,
                                              const std::vector<std::string>& reservedKeys) {
    auto& s = S();
    std::lock_guard guard(s.lock);
    CheckParameterCount(parameters);
    // The count is fixed here, since the map changes during the loop while the copied keys do not.
    const std::size_t n = parameters.size();
    std::size_t slot = 0;
    for (const auto& [key, value] : parameters) s.parameterKeys[slot++] = key;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& key = s.parameterKeys[i];
        const EventParameter* value = parameters.Find(key);
        if (!value || !IsReserved(key, reservedKeys)) continue;
        // "menu" becomes "custom_menu", with an underscore where the center's own pass uses a
        // blank.
        parameters.Set("custom_" + key, *value);
        parameters.Remove(key);
    }
    for (std::size_t i = 0; i < n; ++i) s.parameterKeys[i].clear();
}

}  // namespace Velkor::Services::ExternalServices::Analytics
