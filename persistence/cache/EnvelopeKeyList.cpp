#include "persistence/cache/EnvelopeKeyList.h"

#include <algorithm>

#include "framework/json/JSON.h"

namespace Velkor::Services {
namespace json = Velkor::Libs::JSON;

namespace {
const std::string kFirstSegmentName = "key_for_keys";

std::vector<std::string> ParseSegment(const std::optional<std::string>& text) {
    std::vector<std::string> keys;
    if (!text || text->empty()) return keys;
    json::JSONNodePtr node = json::JSON::Parse(*text);
    // A segment that is not an array is unusable: it counts as empty, so later writes are
    // kept rather than lost.
    if (!node.IsArray()) return keys;
    for (const auto& k : *node.Cast<json::JSONArray>()) keys.push_back(k.Value());
    return keys;
}
}  // namespace

std::string EnvelopeKeyList::SegmentName(size_t segment) {
    return segment == 0 ? kFirstSegmentName : kFirstSegmentName + "_" + std::to_string(segment);
}

void EnvelopeKeyList::Load(const std::function<std::optional<std::string>(const std::string& name)>& read) {
    *this = EnvelopeKeyList();
    segments_.clear();
    // The first segment is looked for even when missing: only later ones end the chain.
    for (size_t i = 0;; ++i) {
        std::optional<std::string> text = read(SegmentName(i));
        if (i > 0 && !text) break;
        auto& segment = segments_.emplace_back();
        for (auto& key : ParseSegment(text)) {
            if (!segmentOf_.emplace(key, i).second) continue;
            segment.push_back(std::move(key));
        }
    }
}

bool EnvelopeKeyList::Contains(const std::string& key) const { return segmentOf_.count(key) != 0; }

bool EnvelopeKeyList::Add(const std::string& key) {
    if (Contains(key)) return false;
    if (segments_.back().size() >= kSegmentKeys) segments_.emplace_back();
    size_t last = segments_.size() - 1;
    segments_[last].push_back(key);
    segmentOf_.emplace(key, last);
    dirty_.insert(last);
    dropped_.erase(last);
    return true;
}

bool EnvelopeKeyList::Remove(const std::string& key) {
    auto it = segmentOf_.find(key);
    if (it == segmentOf_.end()) return false;
    size_t index = it->second;
    segmentOf_.erase(it);
    auto& segment = segments_[index];
    segment.erase(std::find(segment.begin(), segment.end(), key));
    dirty_.insert(index);
    DropEmptyTail();
    return true;
}

// Emptied segments at the end go from the store, so that a wiped list is the single empty
// first segment again; one in the middle stays as an empty array, since loading stops at
// the first missing name.
void EnvelopeKeyList::DropEmptyTail() {
    while (segments_.size() > 1 && segments_.back().empty()) {
        size_t last = segments_.size() - 1;
        segments_.pop_back();
        dirty_.erase(last);
        dropped_.insert(last);
    }
}

std::vector<std::string> EnvelopeKeyList::Keys() const {
    std::vector<std::string> keys;
    for (const auto& segment : segments_) keys.insert(keys.end(), segment.begin(), segment.end());
    return keys;
}

EnvelopeKeyList::Changes EnvelopeKeyList::TakeChanges() {
    Changes changes;
    for (size_t index : dropped_) changes.deletes.push_back(SegmentName(index));
    for (size_t index : dirty_) changes.writes.emplace_back(SegmentName(index), SegmentText(index));
    dropped_.clear();
    dirty_.clear();
    return changes;
}

// Through the JSON library, so the text is the one the list was always stored as.
std::string EnvelopeKeyList::SegmentText(size_t segment) const {
    auto array = json::JSONArray::Make();
    for (const auto& key : segments_[segment]) array->Add(json::JSONNodePtr(key));
    return array.ToString();
}

}  // namespace Velkor::Services
