/*
 * Finds out which type a std::any holds and hands the typed value to FromObject; an empty any or
 * an unlisted type gives an absent node.
 */
#include "framework/json/JSONFromObject.h"

namespace Velkor::Libs::JSON::detail {

namespace {
template <class... Ts>
bool TryEach(const std::any& o, JSONNodePtr& out) {
    // typeid must match exactly, and || stops at the first hit, so out is set at most once.
    return ((o.type() == typeid(Ts) ? (out = FromObject(std::any_cast<const Ts&>(o)), true) : false) || ...);
}
}  // namespace

JSONNodePtr FromAny(const std::any& o) {
    if (!o.has_value()) {
        return {};
    }
    if (o.type() == typeid(JSONPtr<JSONBasedClass>)) {
        return FromObject(std::any_cast<const JSONPtr<JSONBasedClass>&>(o));
    }
    JSONNodePtr out;
    TryEach<JSONNodePtr, JSONObjectPtr, JSONArrayPtr, JSONStringPtr, JSONNumberPtr, JSONBoolPtr, JSONNullPtr,
            JSONPtr<JSONObjectClass>, bool, int32_t,
            int64_t, long long, float, double, std::string, std::string_view, const char*>(o, out);
    return out;
}

}  // namespace Velkor::Libs::JSON::detail
