#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

class Mesh;
class Material;
class Texture;
class Texture2D;
class RenderTexture;
struct UiCanvasBatch;

// What a camera hands the backend before its draws.
struct ViewState {
    std::string cameraName;
    Matrix4 view{1};
    Matrix4 projection{1};
    Vector3 cameraPosition{0};
    Vector3 lightDirection{0, -1, 0};  // the way the light travels
    Color lightColor = Color::Black();
    Color ambientSky = Color::Black();
    Color ambientEquator = Color::Black();
    Color ambientGround = Color::Black();
};

// The low-level drawing interface. Scene code never calls it directly: cameras, Graphics
// and the UI hand-off do. Targets are a render texture or, for null, the screen.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;

    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    virtual void SetTarget(RenderTexture* target) = 0;
    virtual void Clear(bool color, bool depth, const Color& value) = 0;
    virtual void SetView(const ViewState& view) = 0;
    virtual void DrawMesh(const Mesh& mesh, const Material& material, const Matrix4& model) = 0;
    // Screen overlays get a pixel projection; world canvases the camera's view-projection.
    virtual void DrawUi(const UiCanvasBatch& canvas, const Matrix4& viewProjection) = 0;
    // Text of a 3D text mesh (backends without glyphs record it).
    virtual void DrawLabel(const std::string& text, const Color& color, const Matrix4& model) = 0;
    // Full-screen pass: samples `source` as _MainTex through the material (plain copy when null).
    virtual void Blit(const Texture& source, RenderTexture* destination, const Material* material) = 0;
    // RGBA8 rows bottom-up of a block of a target (null = the screen).
    virtual bool ReadPixels(RenderTexture* source, const Rect& block, std::vector<uint8_t>& rgba) = 0;
    // Makes sure a texture's pixels are on the GPU (before the CPU copy goes away).
    virtual void Upload(const Texture2D& /*texture*/) {}
    // Shows the finished frame (window backends swap buffers).
    virtual void Present() {}
};

}  // namespace engine
