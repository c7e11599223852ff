#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/extensions/JSONExtensions.h"
#include "framework/json/JSON.h"
#include "framework/json/JSONBasedClass.h"

namespace Velkor::Services {

// The cache envelope: a JSON array with the time it was written and how long it lives.
// Stored as {"data":[...],"lifetime":<ms>,"date":<unix ms>}.
class CachedData : public Velkor::Libs::JSON::JSONBasedClass {
public:
    using JSONNodePtr = Velkor::Libs::JSON::JSONNodePtr;
    using JSONArrayPtr = Velkor::Libs::JSON::JSONArrayPtr;
    using JSONObjectPtr = Velkor::Libs::JSON::JSONObjectPtr;

    JSONNodePtr Data;
    int64_t _lifetime = 0;  // negative: never expires
    double _date = 0;
    bool FromCache = false;  // read from the store; its elements are still plain objects

    CachedData() = default;
    CachedData(JSONNodePtr data, int64_t lifetime, double date)
        : Data(std::move(data)), _lifetime(lifetime), _date(date) {}

    using JSONBasedClass::Init;
    void Init(const JSONObjectPtr& json) override;
    JSONObjectPtr ToJSON() const override;

    bool IsValid() const;
    bool IsValid(JSONNodePtr& data) const;
    JSONArrayPtr GetJSONArray() const;

    // The array's elements as records of T: converted once after a read from the store
    // (the records replace the plain objects), the same records afterwards.
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> ConvertToList() {
        using Ext = Velkor::Tools::Extensions::JSONExtensions;
        JSONArrayPtr array = GetJSONArray();
        if (array.IsAbsent()) return std::nullopt;
        std::vector<std::shared_ptr<T>> out;
        if (FromCache) {
            // The records replace the plain objects, so later reads share them.
            if (auto converted = Ext::ConvertIntoList<T>(array)) out = *converted;
        } else {
            out = Ext::SetIntoList<T>(array);
        }
        FromCache = false;
        return out;
    }

    template <class T>
    std::shared_ptr<T> Extract(const std::optional<std::string>& id) {
        JSONArrayPtr array = GetJSONArray();
        if (array.IsAbsent() || array.Count() == 0) return nullptr;
        auto first = array->Get(0);
        std::shared_ptr<T> record;
        if (FromCache) {
            record = Velkor::Tools::Extensions::JSONExtensions::ConvertInto<T>(first.AsObject(), id);
        } else {
            record = std::dynamic_pointer_cast<T>(first.shared());
            if (!record && !first.IsNullLike()) throw std::bad_cast();
        }
        if (record) array->Set(0, JSONNodePtr(record));
        return record;
    }
};

}  // namespace Velkor::Services
