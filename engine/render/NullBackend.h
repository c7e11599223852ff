#pragma once
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// What the null backend saw during one frame, for tests to assert on.
struct DrawRecord {
    std::string camera;
    std::string target;  // render texture name, "" for the screen
    std::string mesh;
    std::string material;
    std::string shader;
    int queue = 0;
    Matrix4 model{1};
};

struct BlitRecord {
    std::string source, destination, material;
};

struct FrameRecord {
    std::vector<std::string> cameras;  // in the order they rendered
    std::vector<DrawRecord> draws;
    std::vector<Color> clears;
    std::vector<BlitRecord> blits;
    std::vector<std::string> labels;
    int uiCanvases = 0;
    int uiQuads = 0;
    int presents = 0;
};

// Draws nothing; records. The default backend (tests, headless runs).
class NullBackend : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    void BeginFrame() override;
    void EndFrame() override;
    void SetTarget(RenderTexture* target) override;
    void Clear(bool color, bool depth, const Color& value) override;
    void SetView(const ViewState& view) override;
    void DrawMesh(const Mesh& mesh, const Material& material, const Matrix4& model) override;
    void DrawUi(const UiCanvasBatch& canvas, const Matrix4& viewProjection) override;
    void DrawLabel(const std::string& text, const Color& color, const Matrix4& model) override;
    void Blit(const Texture& source, RenderTexture* destination, const Material* material) override;
    bool ReadPixels(RenderTexture* source, const Rect& block, std::vector<uint8_t>& rgba) override;
    void Present() override { ++current_.presents; }

    // What the frame in progress (or on-demand renders outside a frame) recorded so far.
    const FrameRecord& Current() const { return current_; }
    // The last finished frame.
    const FrameRecord& Last() const { return last_; }
    int FramesRendered() const { return frames_; }

private:
    FrameRecord current_, last_;
    std::string camera_, target_;
    RenderTexture* targetTexture_ = nullptr;
    Color screenClear_ = Color::Clear();
    int frames_ = 0;
};

}  // namespace engine
