/*
 * Draws each frame through one active backend, which sits in a single shared state with the
 * auto-render switch. The Render phase calls RenderFrame, which collects the UI, renders the
 * cameras, then draws the screen's canvases and the overlay passes on top before presenting.
 * Overlay passes are kept outside that state, so a static reset swaps the backend without dropping
 * them.
 */
#include "engine/render/Graphics.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Statics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

namespace engine {

namespace {

struct State {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullBackend>();
    bool autoRender = true;
};

// A function-local static is built on first use, so initializers in other source files can reach
// it whatever order they run in.
State& S() {
    static State s;
    return s;
}

// After the scenes' statics (textures hold GPU handles that must go before the backend).
std::map<int, std::function<void()>>& OverlayPasses() {
    static std::map<int, std::function<void()>> passes;
    return passes;
}

StaticReset graphicsReset([] { S() = State{}; }, 50);

const int renderSystem = Runtime::AddSystem(Phase::Render, [] {
    if (S().autoRender) Graphics::RenderFrame();
});

}  // namespace

RenderBackend& Graphics::Backend() { return *S().backend; }

void Graphics::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // A null argument becomes a fresh null backend, so Backend() can dereference without a check.
    S().backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

NullBackend* Graphics::Recorder() { return dynamic_cast<NullBackend*>(S().backend.get()); }

void Graphics::SetAutoRender(bool on) { S().autoRender = on; }

int Graphics::AddOverlayPass(std::function<void()> pass) {
    static int next = 1;
    // Ids count up from 1 and are not reused; the map is sorted by id, so passes run in the order
    // they were added.
    OverlayPasses()[next] = std::move(pass);
    return next++;
}

void Graphics::RemoveOverlayPass(int id) { OverlayPasses().erase(id); }

void Graphics::Blit(const Texture& source, RenderTexture* destination, const Material* material) {
    Backend().Blit(source, destination, material);
    if (destination) destination->NoteDrawn();
}

void Graphics::RenderFrame() {
    RenderBackend& backend = Backend();
    backend.BeginFrame();
    UiBatch::Collect();
    const uint64_t growths = Texture2D::GrowthCount();
    for (Camera* cam : Camera::AllCameras()) cam->Render();
    // A text mesh that grew a glyph atlas the screen's UI draws from moved the uv of its
    // quads: they are made again before the overlays draw.
    if (Texture2D::GrowthCount() != growths) UiBatch::Collect();
    // Cameras may leave another target bound, so the screen is selected again before the overlays.
    backend.SetTarget(nullptr);
    // At least 1 pixel each way, since a zero size would make the projection divide by zero.
    const float w = static_cast<float>(std::max(1, Screen::Width())), h = static_cast<float>(std::max(1, Screen::Height()));
    const Matrix4 pixels = glm::ortho(0.f, w, 0.f, h, -1.f, 1.f);
    for (const UiCanvasBatch* canvas : UiBatch::Overlays()) backend.DrawUi(*canvas, pixels);
    for (auto& [id, pass] : OverlayPasses()) pass();
    backend.Present();
    backend.EndFrame();
    RenderTexture::EndFrame();
}

}  // namespace engine
