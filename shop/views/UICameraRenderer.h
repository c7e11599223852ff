#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class RawImage;
class RenderTexture;
}  // namespace engine

namespace Velkor::ZUL::Shop {

// Shows what a camera sees in a raw image of the screen. A camera that already renders into
// a texture is shown as it is; one that renders to the screen is given a pooled texture the
// size of the image while this component is enabled, and gets the screen back after.
class UICameraRenderer : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::RawImage> rawImage;

    // The editor's check: the image on this object when none is set.
    void OnValidate();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::RenderTexture> lent_;
};

}  // namespace Velkor::ZUL::Shop
