#pragma once
#include <optional>
#include <string>

#include "framework/json/JSON.h"
#include "framework/singletons/AssetSingleton.h"
#include "persistence/staticdata/SerializedDictionary.h"

namespace Velkor::Services {

// The baked data shipped with the build ("ShellData/ShellStaticData"): JSON texts under
// path-like keys, the loaders' fallback when neither the cache nor the network answers.
// Entries set at run time live in memory for the run only.
class ShellStaticData : public Velkor::Tools::AssetSingleton<ShellStaticData> {
public:
    SerializedDictionary<std::string> data;

    // An empty key is never looked up, even when an entry under it exists.
    std::optional<std::string> Get(const std::string& key,
                                   const std::optional<std::string>& defaultValue = std::nullopt) const;
    // The entry parsed as JSON (object, array, or null for an empty text).
    Velkor::Libs::JSON::JSONNodePtr GetJSON(const std::string& key,
                                            const Velkor::Libs::JSON::JSONNodePtr& defaultValue = {}) const;
    // Ignored for an empty key; replaces an existing entry.
    void Set(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void Remove(const std::string& key);
    void OnInit() override {}
};

}  // namespace Velkor::Services
