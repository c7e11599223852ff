/*
 * Owns the single SDL window and its GL context, and turns SDL events into engine input, focus,
 * size and quit calls. Open builds the window, the context and then the backend; Teardown undoes
 * this for Close, for the static reset and for an Open that fails after creating the window. The
 * Input phase pumps the queue while a window is open: listeners see an event first, and OnEvent
 * handles what they leave. A null window in the shared State means closed.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <map>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {

struct State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool mouseDown = false;
};

State& S() {
    static State s;
    return s;
}

// Without a window this returns at once, so a second call has no effect.
void Teardown() {
    State& s = S();
    if (!s.window) return;
    // The backend goes first, while the context it was created on still exists; the context in
    // turn goes before its window.
    Graphics::SetBackend(nullptr);
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Also clears mouseDown, so a window opened later does not start with the button held.
    s = State{};
}

std::map<int, Window::EventListener>& Listeners() {
    static std::map<int, Window::EventListener> listeners;
    return listeners;
}

StaticReset windowReset([] { Teardown(); }, 60);

const int pumpSystem = Runtime::AddSystem(Phase::Input, [] {
    if (S().window) Window::PumpEvents();
});

const std::map<SDL_Keycode, Key>& KeyTable() {
    static const std::map<SDL_Keycode, Key> table = [] {
        std::map<SDL_Keycode, Key> t{
            {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape}, {SDLK_SPACE, Key::Space},
            {SDLK_RETURN, Key::Return}, {SDLK_BACKSPACE, Key::Backspace}, {SDLK_TAB, Key::Tab},
            {SDLK_UP, Key::UpArrow},    {SDLK_DOWN, Key::DownArrow},      {SDLK_LEFT, Key::LeftArrow},
            {SDLK_RIGHT, Key::RightArrow},
        };
        // SDL letter and digit keycodes equal their ASCII codes, so they are consecutive, and the
        // Key values must be too. For i = 2, SDLK_c maps to Key::A + 2.
        for (int i = 0; i < 26; ++i) t[SDLK_a + i] = static_cast<Key>(static_cast<int>(Key::A) + i);
        for (int i = 0; i < 10; ++i) t[SDLK_0 + i] = static_cast<Key>(static_cast<int>(Key::Alpha0) + i);
        return t;
    }();
    return table;
}

void OnWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocus(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = 0, h = 0;
            // On a high-DPI display the drawable can have more pixels than the window has units,
            // so the size is queried here and not taken from the event.
            SDL_GL_GetDrawableSize(S().window, &w, &h);
            Screen::Set(w, h, Screen::Dpi());
            break;
        }
        default: break;
    }
}

// Touch fingers come after the mouse, which is pointer 0.
int TouchIndex(SDL_FingerID id) { return 1 + static_cast<int>(id % 9); }

void OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report touches as mouse events, marked SDL_TOUCH_MOUSEID. The finger
            // events below already feed those touches; without this test one touch would drive
            // pointer 0 as well.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            S().mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
            Input::FeedWindowPointer(0, S().mouseDown, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::FeedWindowPointer(0, S().mouseDown, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // Finger coordinates are normalised to the window, so they are scaled to pixels: 0.5
            // on a screen 1280 wide gives 640.
            Input::FeedWindowPointer(TouchIndex(e.tfinger.fingerId), e.type != SDL_FINGERUP,
                                     e.tfinger.x * static_cast<float>(Screen::Width()),
                                     e.tfinger.y * static_cast<float>(Screen::Height()));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key makes SDL send repeated key-downs; just the real press and release are
            // fed.
            if (e.key.repeat) break;
            auto it = KeyTable().find(e.key.keysym.sym);
            if (it != KeyTable().end()) Input::FeedKey(it->second, e.type == SDL_KEYDOWN);
            break;
        }
        default: break;
    }
}

// The SDL error is read before Teardown, whose own SDL calls could replace it.
Error Fail(const std::string& why) {
    Error error{why + ": " + SDL_GetError()};
    Teardown();
    return error;
}

}  // namespace

Result<> Window::Open(int width, int height, const std::string& title) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Error{std::string("no display: ") + SDL_GetError()};
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    State& s = S();
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) return Fail("cannot create the window");
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) return Fail("no OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(s.window, s.context);
    SDL_GL_SetSwapInterval(1);
    int w = width, h = height;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    Screen::Set(w, h, Screen::Dpi());
    // Comes last, once the context is current and the drawable size is known. The swap callback
    // looks the window up on each call instead of capturing it.
    Graphics::SetBackend(CreateGlBackend(w, h, false, [] { SDL_GL_SwapWindow(S().window); }));
    return {};
}

bool Window::IsOpen() { return S().window != nullptr; }

void Window::Close() { Teardown(); }

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool taken = false;
        // The call stands left of the ||, so each listener sees the event even after an earlier
        // one took it.
        for (auto& [id, listener] : Listeners()) taken = listener(&e) || taken;
        // Window and quit events always reach the engine, whoever else wanted them.
        if (!taken || e.type == SDL_QUIT || e.type == SDL_WINDOWEVENT) OnEvent(e);
    }
}

int Window::AddEventListener(EventListener listener) {
    static int next = 1;
    Listeners()[next] = std::move(listener);
    return next++;
}

void Window::RemoveEventListener(int id) { Listeners().erase(id); }

void* Window::NativeWindow() { return S().window; }

void* Window::NativeContext() { return S().context; }

}  // namespace engine
