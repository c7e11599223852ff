#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Velkor::Services {

// The keys of the envelopes to wipe on logout, in first-write order, held the way the store
// holds them: segments of at most kSegmentKeys keys, each a JSON array of strings under a
// name of its own. The first segment is "key_for_keys", where stores written before the
// list was split hold the whole list, of any length; the next ones are "key_for_keys_1",
// "key_for_keys_2", ... A new key changes the last segment only and a removal the segment
// that held it, so neither a write nor its save costs more as more keys are listed. A list
// that never outgrows one segment is stored exactly as the single array it always was; a
// build from before the split reads the first segment only, so it wipes those keys at
// logout and leaves the later ones, which this build still lists when it runs again.
class EnvelopeKeyList {
public:
    static constexpr size_t kSegmentKeys = 32;

    // What the store must take to hold the list again: the names to delete, then the
    // segments to write (name, JSON text).
    struct Changes {
        std::vector<std::string> deletes;
        std::vector<std::pair<std::string, std::string>> writes;
        bool Empty() const { return deletes.empty() && writes.empty(); }
    };

    // Segment i's stored name without any environment prefix.
    static std::string SegmentName(size_t segment);

    // Replaces the list by the stored segments: the first, then each next one while
    // `read` finds it. A text that is not a JSON array counts as an empty segment, and a key
    // listed twice keeps its first place only.
    void Load(const std::function<std::optional<std::string>(const std::string& name)>& read);

    bool Contains(const std::string& key) const;
    // Appends the key unless it is listed; false when it was.
    bool Add(const std::string& key);
    // False when the key was not listed.
    bool Remove(const std::string& key);
    // Every listed key, in order.
    std::vector<std::string> Keys() const;
    size_t SegmentCount() const { return segments_.size(); }

    // The store changes made since the last call, and forgets them.
    Changes TakeChanges();

private:
    std::string SegmentText(size_t segment) const;
    void DropEmptyTail();

    std::vector<std::vector<std::string>> segments_{1};
    std::unordered_map<std::string, size_t> segmentOf_;
    std::set<size_t> dirty_;
    // Trailing segments emptied and dropped: deleted from the store unless listed again.
    std::set<size_t> dropped_;
};

}  // namespace Velkor::Services
