/*
 * Looks up baked texts by key in an ordered dictionary, with a caller's default for misses;
 * GetJSON builds on Get and so shares its treatment of empty keys.
 */
#include "persistence/staticdata/ShellStaticData.h"

#include "engine/reflect/Reflect.h"

namespace Velkor::Services {
namespace {

namespace json = Velkor::Libs::JSON;

const int registered_ = [] {
    engine::reflect::Register<ShellStaticData, engine::Asset>("Velkor.Services.ShellStaticData")
        .Field("data", &ShellStaticData::data);
    return 0;
}();

}  // namespace

std::optional<std::string> ShellStaticData::Get(const std::string& key,
                                                const std::optional<std::string>& defaultValue) const {
    if (key.empty()) return defaultValue;
    const std::string* text = data.Find(key);
    // The text is copied out, so the result outlives a later Set or Remove.
    return text ? std::optional<std::string>(*text) : defaultValue;
}

json::JSONNodePtr ShellStaticData::GetJSON(const std::string& key, const json::JSONNodePtr& defaultValue) const {
    std::optional<std::string> text = Get(key);
    if (!text) return defaultValue;
    return json::JSON::Parse(*text);
}

void ShellStaticData::Set(const std::string& key, const std::string& value) {
    if (key.empty()) return;
    data.Set(key, value);
}

// There is no empty-key check here, so this can be true for "" while Get still returns the
// default.
bool ShellStaticData::hasKey(const std::string& key) const { return data.ContainsKey(key); }

void ShellStaticData::Remove(const std::string& key) { data.Remove(key); }

}  // namespace Velkor::Services
