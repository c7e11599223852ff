#pragma once
#include <string>

namespace engine {

// The play window: SDL2 with an OpenGL 3.3 core context and the GL backend installed.
// While open, the runtime's input phase pumps its events: mouse and touch become pointers,
// keys become keys, closing the window asks the application to quit, focus changes raise
// the application's focus event, resizes change the screen size.
class Window {
public:
    // False with a reason when there is no display or no GL 3.3 core context.
    static bool Open(int width, int height, const std::string& title, std::string* error = nullptr);
    static bool IsOpen();
    static void Close();
    // Called by the runtime each frame while open; callable by hand in a custom loop.
    static void PumpEvents();
};

}  // namespace engine
