#pragma once
#include <functional>
#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine {

class NullBackend;
class Camera;

// The active backend and the frame's drawing. The null backend is active until an
// application (window, screenshot) installs another; static resets bring null back.
class Graphics {
public:
    static RenderBackend& Backend();
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    // The active backend when it is the null one, else null.
    static NullBackend* Recorder();

    // Draws `source` into `destination` (null = the screen) through the material's shader,
    // with the source bound as _MainTex; a null material copies.
    static void Blit(const Texture& source, RenderTexture* destination, const Material* material = nullptr);
    static void Blit(const Texture& source, RenderTexture& destination, const Material& material) {
        Blit(source, &destination, &material);
    }

    // One whole frame: every enabled camera by depth, then the screen overlays; then Present.
    // The runtime calls it in the Render phase.
    static void RenderFrame();
    // Turns the per-frame render off (tests that only want on-demand renders).
    static void SetAutoRender(bool on);

    // Drawn after the screen overlays, before the frame is shown, on the screen target
    // (the debug panel draws here). Passes survive static resets: register once.
    static int AddOverlayPass(std::function<void()> pass);
    static void RemoveOverlayPass(int id);
};

}  // namespace engine
