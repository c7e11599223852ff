/*
 * Keeps an on/off record per log source in an asset, and maps each source to a display name and a
 * lowercase tag. The queries and EnableTag first make sure the list exists, so even a read can
 * fill in the asset. SetTag and GetTag work on the list as it stands.
 */
#include "framework/logging/ConsoleTagEnablerObject.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Velkor::Tools {

namespace {
// Indexed by the numeric value of LogSource, so the order here must follow the enum.
const std::array<std::string, LogSourceCount> kNames = {
    "ABTesting", "Ads", "Analytics", "ChestRoom", "CrossPromotion", "GDPR", "IAP",
    "Notifications", "PatternManager", "PopupsManager", "Sequence", "Shell", "Shop", "Web"};

std::array<std::string, LogSourceCount> LowerNames() {
    std::array<std::string, LogSourceCount> out;
    for (size_t i = 0; i < kNames.size(); ++i) {
        out[i] = kNames[i];
        // The lambda takes unsigned char because std::tolower is undefined for negative char
        // values.
        std::transform(out[i].begin(), out[i].end(), out[i].begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    return out;
}

// The name functions return references, so the fallback must outlive the call.
const std::string kNone;

bool Known(LogSource source) {
    int v = static_cast<int>(source);
    return v >= 0 && v < LogSourceCount;
}

const auto reg = engine::reflect::Register<ConsoleTagEnablerObject, engine::Asset>(
                     "Velkor.Tools.ConsoleTagEnablerObject")
                     .Field("TagsEnabled", &ConsoleTagEnablerObject::TagsEnabled)
                     .Field("CustomFlagKey", &ConsoleTagEnablerObject::CustomFlagKey)
                     .Field("CustomTagsEnabled", &ConsoleTagEnablerObject::CustomTagsEnabled);
}  // namespace

const std::string& LogSourceName(LogSource source) {
    return Known(source) ? kNames[static_cast<size_t>(source)] : kNone;
}

const std::string& LogSourceTag(LogSource source) {
    // Built once, on the first call; "ChestRoom" becomes "chestroom".
    static const auto lower = LowerNames();
    return Known(source) ? lower[static_cast<size_t>(source)] : kNone;
}

void ConsoleTagEnablerObject::EnsureList() {
    if (!TagsEnabled) CreateDictionary();
}

void ConsoleTagEnablerObject::EnableTag(LogSource tag, bool enabled) {
    EnsureList();
    SetTag(tag, enabled);
}

// On an absent list this adds only the one record, and EnsureList will not fill in the rest
// afterwards.
void ConsoleTagEnablerObject::SetTag(LogSource source, bool enabled) {
    if (!TagsEnabled) TagsEnabled.emplace();
    if (TagEnabler* record = GetTag(source)) {
        record->enabled = enabled;
        return;
    }
    TagsEnabled->push_back({source, enabled});
}

// The pointer refers into the vector, so adding a record or rebuilding the list can invalidate it.
TagEnabler* ConsoleTagEnablerObject::GetTag(LogSource source) {
    if (!TagsEnabled) return nullptr;
    for (auto& record : *TagsEnabled)
        if (record.source == source) return &record;
    return nullptr;
}

bool ConsoleTagEnablerObject::IsTagEnabled(LogSource tag) {
    EnsureList();
    const TagEnabler* record = GetTag(tag);
    return record && record->enabled;
}

bool ConsoleTagEnablerObject::AreCustomTagsEnabled() {
    EnsureList();
    return CustomTagsEnabled;
}

std::map<LogSource, bool> ConsoleTagEnablerObject::GetTags() {
    EnsureList();
    std::map<LogSource, bool> out;
    // Should a source appear twice, its last record decides the value here.
    for (const auto& record : *TagsEnabled) out[record.source] = record.enabled;
    return out;
}

void ConsoleTagEnablerObject::SetAllTags(bool enabled) {
    for (int v = 0; v < LogSourceCount; ++v) EnableTag(static_cast<LogSource>(v), enabled);
}

// Replaces an existing list with one record per source, all off, and turns custom tags back on.
void ConsoleTagEnablerObject::CreateDictionary() {
    TagsEnabled.emplace();
    CustomTagsEnabled = true;
    for (int v = 0; v < LogSourceCount; ++v) TagsEnabled->push_back({static_cast<LogSource>(v), false});
}

}  // namespace Velkor::Tools
