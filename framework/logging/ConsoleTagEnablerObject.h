#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "framework/logging/LogSource.h"
#include "framework/logging/OptionalCodec.h"

namespace Velkor::Tools {

struct TagEnabler {
    LogSource source = LogSource::ABTesting;
    bool enabled = false;

    template <class D>
    static void Describe(D& d) {
        d.Field("source", &TagEnabler::source);
        d.Field("enabled", &TagEnabler::enabled);
    }
};

// Which log sources write their information lines. The list stays absent until first
// asked, so an asset made in code or saved without it starts with every source off.
class ConsoleTagEnablerObject : public engine::Asset {
public:
    std::optional<std::vector<TagEnabler>> TagsEnabled;
    std::string CustomFlagKey = "CUSTOM_FLAGS_ENABLED";
    bool CustomTagsEnabled = true;

    void EnableTag(LogSource tag, bool enabled);
    void SetTag(LogSource source, bool enabled = false);
    TagEnabler* GetTag(LogSource source);
    bool IsTagEnabled(LogSource tag);
    bool AreCustomTagsEnabled();
    std::map<LogSource, bool> GetTags();
    void SetAllTags(bool enabled);
    void CreateDictionary();

private:
    void EnsureList();
};

}  // namespace Velkor::Tools
