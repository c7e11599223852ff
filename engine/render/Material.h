#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class Shader;

// A shader plus named properties. Loaded from JSON ("type": "engine.Material") and shared
// by every renderer that names it; Instance() makes a private copy to edit.
//   {"type": "engine.Material", "fields": {"shader": "lit", "color": "#FF8800",
//    "renderQueue": 2000, "colors": {"_EmissionColor": [1,1,1,1]}, "floats": {"_Glossiness": 0.5},
//    "vectors": {}, "textures": {"_MainTex": {"asset": "Textures/Grass"}}}}
class Material : public Asset {
public:
    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string shader = "unlit";
    Color color = Color::White();  // the main colour, "_Color"
    int renderQueue = -1;          // -1: the shader's default
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Ref<Texture>> textures;

    Shader* GetShader() const;
    void SetShader(const std::string& name) { shader = name; }
    int RenderQueue() const;
    void SetRenderQueue(int queue) { renderQueue = queue; }
    bool IsTransparent() const { return RenderQueue() >= 2500; }

    Texture* MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }

    bool HasProperty(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& value);
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    Vector4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& value);
    Texture* GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, Texture* texture);

    // A copy with the same shader and properties, named "<name> (Instance)".
    std::unique_ptr<Material> Instance() const;
    void CopyPropertiesFrom(const Material& other);
};

}  // namespace engine
