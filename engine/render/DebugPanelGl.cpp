/*
 * Feeds mouse input and frame timing to the debug panel and renders the panel's ImGui draw data
 * through OpenGL. The window listener keeps one shared pointer record; Draw reads it when building
 * a frame and writes back whether ImGui wants the mouse, which the listener uses for later clicks.
 * Renderer setup is tied to one ImGui context and is redone when the panel's context changes.
 */
#include "engine/render/DebugPanelGl.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "engine/render/Window.h"
#include "engine/ui/DebugPanel.h"

namespace engine {

namespace {

struct Pointer {
    float x = 0, y = 0;  // window pixels, origin top-left as SDL gives them
    bool down = false;
    bool overPanel = false;
};
Pointer gPointer;
DebugPanelGl* gLive = nullptr;  // the backend's drawer, not owned

// Before the panel's own reset destroys its ImGui context: the renderer's state lives in
// that context and its GL objects need the backend's context, which is still current here
// (the backend goes later, with the graphics statics).
StaticReset reset([] {
    gPointer = Pointer{};
    if (gLive) gLive->Shutdown();
}, -1);

const int listener = Window::AddEventListener([](const void* e) { return DebugPanelGl::OnSdlEvent(e); });

}  // namespace

DebugPanelGl::DebugPanelGl() { gLive = this; }

DebugPanelGl::~DebugPanelGl() {
    Shutdown();
    if (gLive == this) gLive = nullptr;
}

void DebugPanelGl::Shutdown() {
    // A null context_ means the renderer is not set up, so repeated calls do nothing. ImGui's
    // shutdown works on the current context, so ours is made current for the call.
    if (!context_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::SetCurrentContext(previous == context_ ? context_ : previous);
    context_ = nullptr;
}

void DebugPanelGl::Draw(int width, int height, float deltaSeconds) {
    if (!DebugPanel::IsOpen() || failed_) return;
    ImGuiContext* context = DebugPanel::Context();
    if (context != context_) {
        Shutdown();
        ImGui::SetCurrentContext(context);
        if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
            // Stays set for the life of this object, so the warning is logged once and not each
            // frame.
            failed_ = true;
            Debug::LogWarning("Debug panel: the ImGui OpenGL renderer could not start; the panel is not drawn");
            return;
        }
        context_ = context;
    }
    ImGui_ImplOpenGL3_NewFrame();
    // y is flipped to a bottom-left origin: 100 in a 720 high window is passed as 620.
    ImDrawData* frame = DebugPanel::BuildFrame(width, height, deltaSeconds, gPointer.x,
                                               static_cast<float>(height) - gPointer.y, gPointer.down);
    if (!frame) return;
    gPointer.overPanel = ImGui::GetIO().WantCaptureMouse;
    ImGui_ImplOpenGL3_RenderDrawData(frame);
}

bool DebugPanelGl::OnSdlEvent(const void* sdlEvent) {
    const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_MOUSEMOTION:
            gPointer.x = static_cast<float>(e.motion.x), gPointer.y = static_cast<float>(e.motion.y);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            gPointer.x = static_cast<float>(e.button.x), gPointer.y = static_cast<float>(e.button.y);
            gPointer.down = e.type == SDL_MOUSEBUTTONDOWN;
            // overPanel dates from the last built frame, so the open check keeps a closed panel
            // from swallowing clicks.
            return DebugPanel::IsOpen() && gPointer.overPanel;
        default:
            return false;
    }
}

}  // namespace engine
