// The window's event pump, fed by SDL's event queue (which needs no display).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Only SDL's event subsystem is started, so the tests run without a window. Each test pushes
// events, lets Window::PumpEvents translate them, then steps the harness before it reads Input.
struct WindowEvents : ::testing::Test {
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
        // The height matters to the mouse test: SDL counts y from the top, so y = 10 on a screen
        // 100 high is read back as 100 - 10 = 90.
        Screen::Set(200, 100, 0);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        return e;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }
    testing::Harness h;
};

TEST_F(WindowEvents, MouseBecomesFingerZeroWithTheOriginAtTheBottomLeft) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 30, 10));
    Window::PumpEvents();
    h.Step();
    Finger* f = Input::GetFinger(0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsDown);
    EXPECT_NEAR(f->ScreenPosition.x, 30, 1);
    EXPECT_NEAR(f->ScreenPosition.y, 90, 1);
    Push(Mouse(SDL_MOUSEBUTTONUP, 30, 10));
    Window::PumpEvents();
    h.Step();
    f = Input::GetFinger(0);
    // A released finger may still be listed with IsDown false or be gone altogether; both count as
    // released.
    EXPECT_TRUE(f == nullptr || !f->IsDown);
}

TEST_F(WindowEvents, KeysMapAndRepeatsAreIgnored) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    // Escape comes up twice, from two SDL keys, so each case has to release its key before the
    // next one can show a new press.
    for (const Case& c : {Case{SDLK_ESCAPE, Key::Escape}, Case{SDLK_AC_BACK, Key::Escape}, Case{SDLK_q, Key::Q},
                          Case{SDLK_7, Key::Alpha7}, Case{SDLK_LEFT, Key::LeftArrow}}) {
        Push(KeyEvent(SDL_KEYDOWN, c.sdl));
        Window::PumpEvents();
        h.Step();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << static_cast<int>(c.key);
        Push(KeyEvent(SDL_KEYUP, c.sdl));
        Window::PumpEvents();
        h.Step();
        EXPECT_FALSE(Input::GetKey(c.key));
    }
    SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDLK_SPACE);
    // No real press comes before this repeat, so Space could only be held if the repeat were taken
    // for a press.
    repeat.key.repeat = 1;
    Push(repeat);
    Window::PumpEvents();
    h.Step();
    EXPECT_FALSE(Input::GetKey(Key::Space));
}

TEST_F(WindowEvents, ListenersCanTakeInputButNotTheQuit) {
    int seen = 0;
    // The listener counts the event and returns true, which claims it.
    int id = Window::AddEventListener([&](const void*) { return ++seen, true; });
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Window::PumpEvents();
    // The listener holds a reference to the local seen, so it must be gone before the test
    // returns.
    Window::RemoveEventListener(id);
    h.Step();
    EXPECT_EQ(seen, 2);
    Finger* f = Input::GetFinger(0);
    EXPECT_TRUE(f == nullptr || !f->IsDown) << "the listener took the press";
    EXPECT_TRUE(Application::QuitRequested());
}

}  // namespace
}  // namespace engine
