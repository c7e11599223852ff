/*
 * Typed reads and writes over one shared cache: a setter wraps its value in a JSON node and passes
 * it to Write, and a getter unwraps the node, falling back to the caller's default when it comes
 * back null. Keys go to the cache unchanged, so one key used with two types names one entry.
 */
#include "shop/items/ShopStore.h"

#include "framework/json/JSON.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::ZUL::Shop {

namespace {
using Velkor::Services::DataCache;
using Node = Velkor::Libs::JSON::JSONNodePtr;

// The terms of a write are set here for the three setters alike: -1 means no expiry, and false
// drops the entry on logout.
void Write(const std::string& key, const Node& value) {
    DataCache::CacheValue(key, value, -1, Velkor::Services::TIME_UNIT::Milliseconds, false);
}
}  // namespace

void ShopStore::SetBool(const std::string& key, bool value) { Write(key, Node(value)); }

bool ShopStore::GetBool(const std::string& key, bool defaultValue) {
    Node node = DataCache::GetValue(key, Node(defaultValue));
    return !node ? defaultValue : node.AsBool();
}

void ShopStore::SetInt(const std::string& key, int value) { Write(key, Node(value)); }

int ShopStore::GetInt(const std::string& key, int defaultValue) {
    Node node = DataCache::GetValue(key, Node(defaultValue));
    return !node ? defaultValue : node.AsInt();
}

void ShopStore::SetString(const std::string& key, const std::string& value) { Write(key, Node(value)); }

std::string ShopStore::GetString(const std::string& key, const std::string& defaultValue) {
    Node node = DataCache::GetValue(key, Node(defaultValue));
    return !node ? defaultValue : node.Value();
}

void ShopStore::Delete(const std::string& key) { DataCache::RemoveOne(key); }

}  // namespace Velkor::ZUL::Shop
