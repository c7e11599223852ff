#include "framework/effects/ImageEffect.h"

#include "engine/reflect/Reflect.h"
#include "engine/reflect/Codecs.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace {
const auto reg = engine::reflect::Register<Velkor::Tools::ImageEffect, engine::Behaviour>("Velkor.Tools.ImageEffect")
                     .Field("shader", &Velkor::Tools::ImageEffect::shader);
}  // namespace

namespace Velkor::Tools {

ImageEffect::ImageEffect(std::string effectName, std::string defaultShader)
    : shader(std::move(defaultShader)), effectName_(std::move(effectName)) {}

ImageEffect::~ImageEffect() = default;

void ImageEffect::Awake() { MakeMaterial(); }

engine::Material& ImageEffect::MakeMaterial() {
    material_ = std::make_unique<engine::Material>(shader);
    material_->SetName(effectName_);
    return *material_;
}

// Without a material the destination stays untouched, which the camera's chain reads as
// "this effect passed" and goes on with the previous image.
void ImageEffect::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    if (!material_) return;
    SetProperties(*material_);
    engine::Graphics::Blit(source, destination, *material_);
}

}  // namespace Velkor::Tools
