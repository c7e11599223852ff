#pragma once
#include <memory>

struct ImGuiContext;

namespace engine {

// Draws the debug panel with ImGui's OpenGL 3 renderer on the GL backend's screen. The GL
// backend owns one; it must be made and destroyed with that backend's context current,
// since the renderer holds GL objects (its shader, buffers and font texture).
class DebugPanelGl {
public:
    DebugPanelGl();
    ~DebugPanelGl();
    DebugPanelGl(const DebugPanelGl&) = delete;
    DebugPanelGl& operator=(const DebugPanelGl&) = delete;

    // One panel frame over whatever is on the screen target; nothing while the panel is closed.
    void Draw(int width, int height, float deltaSeconds);

    // What the window's raw event listener does with an SDL_Event: the mouse moves the
    // panel's pointer; true when the panel is open and the pointer is over it, so the
    // game does not also see the press.
    static bool OnSdlEvent(const void* sdlEvent);

    // Drops the renderer's GL objects and its state in the panel's ImGui context; the next
    // Draw sets it up again.
    void Shutdown();

private:
    ImGuiContext* context_ = nullptr;
    bool failed_ = false;
};

}  // namespace engine
