/*
 * Restores a cache entry from JSON, writes it back and decides from its date and lifetime whether
 * it still counts.
 */
#include "persistence/cache/CachedData.h"

#include "engine/core/Time.h"

namespace Velkor::Services {
namespace json = Velkor::Libs::JSON;

void CachedData::Init(const JSONObjectPtr& obj) {
    Data = obj["data"].Resolve();
    _lifetime = obj["lifetime"].AsLong();
    _date = obj["date"].AsDouble();
    FromCache = true;
    // A single object is wrapped in a one-element array, so GetJSONArray can return it like a
    // list.
    if (Data.IsObject()) {
        auto wrapped = json::JSONArray::Make();
        wrapped->Add(Data);
        Data = wrapped;
    } else if (!Data.IsArray() && !Data.IsNullLike()) {
        // Data stored as JSON text.
        Data = json::JSON::Parse(Data.Value());
    }
}

json::JSONObjectPtr CachedData::ToJSON() const {
    auto obj = json::JSONObject::Make();
    obj["data"] = Data;
    obj["lifetime"] = static_cast<double>(_lifetime);
    obj["date"] = _date;
    return obj;
}

bool CachedData::IsValid() const {
    if (Data.IsNullLike()) return false;
    // A negative lifetime never expires. Otherwise the limit itself is already too late: date 5000
    // with lifetime 1000 is valid at 5999 but not at 6000.
    if (_lifetime < 0) return true;
    double now = static_cast<double>(engine::Time::UtcNowMs());
    return now - _date < static_cast<double>(_lifetime);
}

bool CachedData::IsValid(JSONNodePtr& data) const {
    bool valid = IsValid();
    // An expired entry overwrites the caller's node with null, so old data cannot be left in it.
    data = valid ? Data : JSONNodePtr();
    return valid;
}

json::JSONArrayPtr CachedData::GetJSONArray() const { return Data.IsArray() ? Data.Cast<json::JSONArray>() : json::JSONArrayPtr(); }

}  // namespace Velkor::Services
