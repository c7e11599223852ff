#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

namespace Velkor::Tools {

// A full-screen pass on a camera: after the camera has drawn, the source image is copied to
// the destination through a material of the effect's shader, whose properties the subclass
// sets first. The look lives in the shader; the component only feeds it.
class ImageEffect : public engine::Behaviour {
public:
    // The name of the shader files under assets/Shaders/.
    std::string shader;

    void Awake() override;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) final;

    // Null before creation, and when the effect refused its shader.
    const engine::Material* EffectMaterial() const { return material_.get(); }

protected:
    // The material is named after the effect, so a frame's blit record shows the chain.
    ImageEffect(std::string effectName, std::string defaultShader);
    ~ImageEffect() override;

    engine::Material& MakeMaterial();
    virtual void SetProperties(engine::Material& material) = 0;

private:
    std::string effectName_;
    std::unique_ptr<engine::Material> material_;
};

}  // namespace Velkor::Tools
