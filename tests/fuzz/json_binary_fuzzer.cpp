// Any byte string either reads as one node or fails with a JSONException.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/json/JSON.h"
#include "framework/json/JSONBinary.h"

using namespace Velkor::Libs::JSON;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    BinaryReader reader(bytes);
    JSONNodePtr node;
    try {
        node = JSONNode::Deserialize(reader);
    } catch (const JSONException&) {
        return 0;
    }
    if (node.IsAbsent()) {
        return 0;
    }
    std::string text = node.ToString();
    try {
        (void)JSON::Parse(text);
    } catch (const JSONException&) {
        // Binary keys and texts may hold bytes the text parser rejects; not a crash.
    }
    BinaryWriter w;
    node->Serialize(w);
    BinaryReader again(w.Bytes());
    (void)JSONNode::Deserialize(again);
    return 0;
}
