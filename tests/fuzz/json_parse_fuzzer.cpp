// Any text either parses or fails with a JSONException; whatever parses must write,
// re-parse and survive the binary round trip.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/json/JSON.h"

using namespace Velkor::Libs::JSON;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    JSONNodePtr root;
    try {
        root = JSON::Parse(text);
    } catch (const JSONException&) {
        return 0;
    }
    if (root.IsAbsent()) {
        return 0;
    }
    std::string compact = root.ToString();
    std::string indented = root.ToString(2);
    (void)indented;
    // The written text is valid JSON for our own parser again.
    JSONNodePtr again = JSON::Parse(compact);
    if (again.IsAbsent()) {
        __builtin_trap();
    }
    JSONNodePtr loaded = JSONNode::LoadFromBase64(root->SaveToBase64());
    (void)loaded.ToString();
    for (const auto& child : root.Children()) {
        (void)child.AsDouble();
        (void)child.AsBool();
        (void)child.AsLong();
    }
    return 0;
}
