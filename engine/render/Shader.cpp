#include "engine/render/Shader.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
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

StaticReset shaderReset([] { S() = State{}; });

// Shaders that blend over what is drawn (they sort back to front, after opaque ones).
const std::set<std::string> kTransparentShaders{"ui", "particles", "sprite", "transparent", "text"};

bool ReadFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace

Shader* Shader::Find(const std::string& name) {
    State& s = S();
    if (auto it = s.shaders.find(name); it != s.shaders.end()) return it->second.get();
    if (s.missing.count(name)) return nullptr;
    auto shader = std::make_unique<Shader>();
    auto dir = Resources::Root() / "Shaders";
    if (!ReadFile(dir / (name + ".vert"), shader->vertex_) || !ReadFile(dir / (name + ".frag"), shader->fragment_)) {
        s.missing.insert(name);
        Debug::LogError("Shader '" + name + "' not found in " + dir.string());
        return nullptr;
    }
    shader->SetName(name);
    shader->defaultQueue_ = kTransparentShaders.count(name) ? 3000 : 2000;
    return (s.shaders[name] = std::move(shader)).get();
}

}  // namespace engine
