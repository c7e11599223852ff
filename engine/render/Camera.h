#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Ray.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Sees the renderers whose layer is in its culling mask and draws them into its target
// texture or the screen. Screen points are pixels from the bottom-left; z is the distance
// in front of the camera.
class Camera : public Behaviour {
public:
    bool orthographic = false;
    float fieldOfView = 60.f;  // vertical, degrees
    float orthographicSize = 5.f;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    // Skybox clears to the background colour too: there is no sky box to draw.
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.f};
    int cullingMask = -1;
    Ref<RenderTexture> targetTexture;
    float depth = 0;  // lower renders first

    // Renders now, into the target (cameras used for on-demand renders are often disabled).
    void Render();

    // First enabled camera tagged "MainCamera".
    static Camera* Main();
    // Enabled cameras on active objects, by depth (ties keep scene order).
    static std::vector<Camera*> AllCameras();

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    bool SeesLayer(int layer) const { return (cullingMask & (1 << layer)) != 0; }

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }
};

}  // namespace engine
