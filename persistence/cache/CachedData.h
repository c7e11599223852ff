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

    // The array's elements as records of T. Elements that are not yet records of T (read
    // from the store, or cached as plain JSON in this run) are converted once and replace
    // their element, so every later read hands out the same record objects.
    template <class T>
    std::optional<std::vector<Velkor::Libs::JSON::JSONPtr<T>>> ConvertToList() {
        JSONArrayPtr array = GetJSONArray();
        if (array.IsAbsent()) return std::nullopt;
        std::vector<Velkor::Libs::JSON::JSONPtr<T>> out;
        for (int i = 0; i < array.Count(); ++i) out.push_back(RecordAt<T>(array, i));
        FromCache = false;
        return out;
    }

    template <class T>
    Velkor::Libs::JSON::JSONPtr<T> Extract(const std::optional<std::string>& id) {
        JSONArrayPtr array = GetJSONArray();
        if (array.IsAbsent() || array.Count() == 0) return nullptr;
        if (array->Get(0).IsNullLike()) return nullptr;
        return RecordAt<T>(array, 0, id);
    }

private:
    template <class T>
    static Velkor::Libs::JSON::JSONPtr<T> RecordAt(const JSONArrayPtr& array, int i, const std::optional<std::string>& id = {}) {
        JSONNodePtr item = array->Get(i);
        if (auto record = item.template Cast<T>()) return record;
        auto record = Velkor::Tools::Extensions::JSONExtensions::ConvertInto<T>(item.AsObject(), id);
        array->Set(i, JSONNodePtr(record));
        return record;
    }
};

}  // namespace Velkor::Services
