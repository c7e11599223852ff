/*
 * Stores a shader name with named colours, floats, vectors and textures, and answers lookups with
 * a default when a name is absent. The name _Color is routed to the color field instead of the
 * map. The shader is found by name on each request, so a changed name takes effect at once.
 */
#include "engine/render/Material.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {
// These strings are the keys of the material JSON, so renaming one breaks existing assets.
const auto reg = reflect::Register<Material, Asset>("engine.Material")
                     .Field("shader", &Material::shader)
                     .Field("color", &Material::color)
                     .Field("renderQueue", &Material::renderQueue)
                     .Field("colors", &Material::colors)
                     .Field("floats", &Material::floats)
                     .Field("vectors", &Material::vectors)
                     .Field("textures", &Material::textures);

const std::string kMainColor = "_Color";
}  // namespace

Shader* Material::GetShader() const { return Shader::Find(shader); }

int Material::RenderQueue() const {
    // Zero is a valid explicit queue; only negative values defer to the shader. With no shader
    // found the result is 2000, which IsTransparent counts as opaque.
    if (renderQueue >= 0) return renderQueue;
    Shader* s = GetShader();
    return s ? s->DefaultQueue() : 2000;
}

// Getters return black, zero or null for an absent name, so this is how to tell a missing property
// from one set to that value. A texture set to null still counts as present.
bool Material::HasProperty(const std::string& name) const {
    return name == kMainColor || colors.count(name) || floats.count(name) || vectors.count(name) ||
           textures.count(name);
}

Color Material::GetColor(const std::string& name) const {
    if (name == kMainColor) return color;
    auto it = colors.find(name);
    return it == colors.end() ? Color::Black() : it->second;
}

void Material::SetColor(const std::string& name, const Color& value) {
    if (name == kMainColor) color = value;
    else colors[name] = value;
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.f : it->second;
}

void Material::SetFloat(const std::string& name, float value) { floats[name] = value; }

Vector4 Material::GetVector(const std::string& name) const {
    auto it = vectors.find(name);
    return it == vectors.end() ? Vector4(0) : it->second;
}

void Material::SetVector(const std::string& name, const Vector4& value) { vectors[name] = value; }

Texture* Material::GetTexture(const std::string& name) const {
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second.Get();
}

void Material::SetTexture(const std::string& name, Texture* texture) { textures[name] = Ref<Texture>(texture); }

std::unique_ptr<Material> Material::Instance() const {
    auto m = std::make_unique<Material>();
    m->CopyPropertiesFrom(*this);
    m->SetName(Name() + " (Instance)");
    return m;
}

// Replaces the maps whole, so properties found only in this material are lost. The asset name is
// left alone, and a new field must be added here or Instance() will drop it.
void Material::CopyPropertiesFrom(const Material& other) {
    shader = other.shader;
    color = other.color;
    renderQueue = other.renderQueue;
    colors = other.colors;
    floats = other.floats;
    vectors = other.vectors;
    textures = other.textures;
}

}  // namespace engine
