/*
 * Merges JSON trees in place, fuses objects into a new one, and carries textures through JSON. The
 * two merges work together: the object form matches members by key and descends into the array
 * form, which matches elements by index and descends back for pairs of objects.
 */
#include "framework/extensions/JSONExtensions.h"

#include "engine/crypto/Base64.h"
#include "engine/render/Texture.h"

namespace Velkor::Tools::Extensions {

using namespace Velkor::Libs::JSON;

// Merging {"a":5,"b":{"d":3}} into {"a":1,"b":{"c":2}} without replace keeps a at 1 and gives b
// both c and d; with replace, a becomes 5 and b is still merged. Two arrays are merged only
// without replace, otherwise the new array takes the old one's place.
JSONObjectPtr JSONExtensions::Merge(const JSONObjectPtr& baseObject, const JSONObjectPtr& newObject, bool replace) {
    Require(baseObject, "Merge: baseObject");
    Require(newObject, "Merge: newObject");
    // A snapshot: merging an object into itself must not walk a changing list.
    auto pairs = newObject->Pairs();
    for (const auto& [key, newValue] : pairs) {
        JSONNodePtr baseValue = baseObject->Find(key, std::nothrow);
        if (baseValue.IsAbsent()) {
            baseObject[key] = newValue;
        } else if (baseValue.IsObject() && newValue.IsObject()) {
            baseObject[key] = Merge(baseValue.AsObject(), newValue.AsObject(), replace);
        } else if (baseValue.IsArray() && newValue.IsArray() && !replace) {
            baseObject[key] = Merge(baseValue.AsArray(), newValue.AsArray(), false);
        } else if (replace) {
            baseObject[key] = newValue;
        }
    }
    return baseObject;
}

JSONArrayPtr JSONExtensions::Merge(const JSONArrayPtr& baseArray, const JSONArrayPtr& newArray, bool replace) {
    Require(baseArray, "Merge: baseArray");
    Require(newArray, "Merge: newArray");
    // Held in a local list because the loop can append to baseArray, which may be the same array
    // as newArray.
    auto items = newArray->List();
    for (int i = 0; i < int(items.size()); ++i) {
        const JSONNodePtr& newValue = items[std::size_t(i)];
        JSONNodePtr baseValue = i < baseArray.Count() ? baseArray->Get(i) : JSONNodePtr();
        // Objects at the same index merge whatever replace says. For other values, merging [7]
        // into [1,2] gives [7,2] with replace and [1,2,7] without.
        if (baseValue.IsObject() && newValue.IsObject()) {
            baseArray[i] = Merge(baseValue.AsObject(), newValue.AsObject(), replace);
        } else if (replace) {
            baseArray[i] = newValue;
        } else {
            baseArray->Add(newValue);
        }
    }
    return baseArray;
}

JSONObjectPtr JSONExtensions::Fuse(const std::vector<JSONObjectPtr>& objects) {
    auto result = JSONObject::Make();
    for (const auto& o : objects) {
        Require(o, "Fuse: object");
        for (const auto& [key, value] : o) result->Add(key, value);
    }
    return result;
}

json::JSONObjectPtr JSONExtensions::ConvertToJSON(const engine::Texture2D& texture) {
    auto obj = json::JSONObject::Make();
    obj["width"] = texture.Width();
    obj["height"] = texture.Height();
    obj["texture"] = engine::crypto::Base64Encode(texture.EncodeToPNG());
    return obj;
}

std::unique_ptr<engine::Texture2D> JSONExtensions::ConvertToTexture2D(const json::JSONObjectPtr& obj) {
    if (obj.IsNullLike()) return nullptr;
    auto texture = std::make_unique<engine::Texture2D>(obj["width"].AsInt(), obj["height"].AsInt());
    auto bytes = engine::crypto::Base64Decode(obj["texture"].Value());
    // Text that is not decodable and bytes that are not a loadable image both end in null; the
    // unique_ptr frees the texture already created.
    if (!bytes || !texture->LoadImage(*bytes)) return nullptr;
    return texture;
}

}  // namespace Velkor::Tools::Extensions
