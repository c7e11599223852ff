#pragma once
#include <functional>
#include <string>

#include "engine/core/Result.h"

namespace engine {

// The play window: SDL2 with an OpenGL 3.3 core context and the GL backend installed.
// While open, the runtime's input phase pumps its events: mouse and touch become pointers,
// keys become keys, closing the window asks the application to quit, focus changes raise
// the application's focus event, resizes change the screen size.
class Window {
public:
    // Fails with a reason when there is no display or no GL 3.3 core context.
    static Result<> Open(int width, int height, const std::string& title);
    static bool IsOpen();
    static void Close();
    // Called by the runtime each frame while open; callable by hand in a custom loop.
    static void PumpEvents();

    // Sees each raw SDL_Event (passed as `const SDL_Event*`) before the engine does;
    // returning true keeps it from the game (the debug panel takes the pointer while
    // hovered). Listeners survive static resets: register once.
    using EventListener = std::function<bool(const void* sdlEvent)>;
    static int AddEventListener(EventListener listener);
    static void RemoveEventListener(int id);
    // The SDL_Window* and SDL_GLContext while open (null otherwise), for GL-side tools.
    static void* NativeWindow();
    static void* NativeContext();
};

}  // namespace engine
