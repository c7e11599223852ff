#pragma once
#include <string>

#include "engine/core/Result.h"

namespace engine {

// A GL context with no display (EGL, surfaceless where the driver offers it, else a
// pbuffer), with the GL backend installed and the screen set to width x height.
// Used for screenshots and rendering tests on machines without a display.
class Offscreen {
public:
    // Fails with a reason when no EGL display or GL 3.3 core context can be had.
    static Result<> Open(int width, int height);
    static bool IsOpen();
    // Puts the null backend back and drops the context.
    static void Close();
};

// Reads the screen of the active backend after a frame and writes it as a PNG.
class Screenshot {
public:
    // Renders one frame (every camera and the UI) and saves it.
    static Result<> RenderAndSave(const std::string& path);
    static Result<> Save(const std::string& path);
};

}  // namespace engine
