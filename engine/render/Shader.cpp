/*
 * Loads shader sources by name and keeps them for later lookups. Find looks first in the cache,
 * then in the set of names that failed, and only then checks the name and reads the two files. The
 * returned pointers belong to the cache and stay valid until a static reset.
 */
#include "engine/render/Shader.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {

struct State {
    std::map<std::string, std::unique_ptr<Shader>> shaders;
    std::set<std::string> missing;
};

State& S() {
    static State s;
    return s;
}

// Also forgets the failed names, so a file added since is looked for again.
StaticReset shaderReset([] { S() = State{}; });

// Shaders that blend over what is drawn (they sort back to front, after opaque ones).
const std::set<std::string> kTransparentShaders{"ui", "particles", "sprite", "transparent", "text"};

bool ReadSource(const std::filesystem::path& file, std::string& out) {
    std::optional<std::string> text = ReadFile(file);
    if (text) out = std::move(*text);
    return text.has_value();
}

// A shader's name comes from a material's data, so its files must lie inside the assets.
bool Confined(const std::string& name, const std::filesystem::path& dir) {
    if (!AssetPaths::IsBelow(name)) return false;
    for (const char* ext : {".vert", ".frag"}) {
        std::error_code ec;
        std::filesystem::path file = dir / (name + ext);
        // A file that does not exist passes here, so Find reports it as not found rather than as
        // outside the folder.
        if (std::filesystem::exists(file, ec) && !AssetPaths::Inside(Resources::Root(), file)) return false;
    }
    return true;
}

}  // namespace

Shader* Shader::Find(const std::string& name) {
    State& s = S();
    if (auto it = s.shaders.find(name); it != s.shaders.end()) return it->second.get();
    if (s.missing.count(name)) return nullptr;
    auto shader = std::make_unique<Shader>();
    auto dir = Resources::Root() / "Shaders";
    if (!Confined(name, dir)) {
        // Remembering the failure keeps later lookups off the disk and logs the error once.
        s.missing.insert(name);
        Debug::LogError("Shader '" + name + "' is not loaded: it leads outside " + dir.string());
        return nullptr;
    }
    if (!ReadSource(dir / (name + ".vert"), shader->vertex_) ||
        !ReadSource(dir / (name + ".frag"), shader->fragment_)) {
        s.missing.insert(name);
        Debug::LogError("Shader '" + name + "' not found in " + dir.string());
        return nullptr;
    }
    shader->SetName(name);
    shader->defaultQueue_ = kTransparentShaders.count(name) ? 3000 : 2000;
    return (s.shaders[name] = std::move(shader)).get();
}

}  // namespace engine
