#pragma once
#include <functional>
#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine {

// The OpenGL 3.3 core backend. Make a context current first (Window or Offscreen do).
// With `ownScreen` the "screen" is a framebuffer of the backend's own (surfaceless
// contexts have no default one); otherwise it is framebuffer 0 of the window.
// `present` shows a finished frame (a window's buffer swap).
std::unique_ptr<RenderBackend> CreateGlBackend(int screenWidth, int screenHeight, bool ownScreen,
                                               std::function<void()> present = nullptr);

}  // namespace engine
