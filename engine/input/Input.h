#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Keys the game and the debug tools read. Escape is the phone's back key.
enum class Key {
    None = 0,
    Escape, Space, Return, Backspace, Tab,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count
};

// One touch (or the mouse, as finger 0). Positions are screen pixels, origin bottom-left,
// y up. A finger lives from the frame it went down to the frame after it went up.
struct Finger {
    int Index = 0;
    bool IsDown = false;
    bool WentDown = false;  // this frame
    bool WentUp = false;    // this frame
    bool IsOverGui = false;     // where it went down, by the UI's hook
    Vector2 StartScreenPosition{0};
    Vector2 ScreenPosition{0};
    Vector2 LastScreenPosition{0};  // at the end of the previous frame

    Vector2 ScreenDelta() const { return ScreenPosition - LastScreenPosition; }
    // Movement this frame made independent of pixel density (see Input::DensityFactor).
    Vector2 ScaledDelta() const;
};

// What the fingers and keys did, as of this frame. Sources feed raw events at any time;
// they are applied at the start of the next frame, so a whole frame sees one state.
class Input {
public:
    // Fingers down now, plus those that went up this frame.
    static std::vector<Finger*> GetFingers();
    static Finger* GetFinger(int index);

    using FingerHandler = std::function<void(Finger&)>;
    static int OnFingerDown(FingerHandler handler);
    static int OnFingerUp(FingerHandler handler);
    static void Unsubscribe(int handle);

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // Off at start: a second finger is ignored while one is down.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static Vector2 MousePosition();

    // Reference density over the screen's (1 when the screen's density is unknown).
    static float DensityFactor();
    static constexpr float ReferenceDpi = 200.f;

    // The UI module answers whether a screen point is over one of its controls. The hook
    // outlives static resets, as a module hook set once at start-up; tests that set their
    // own put it back (null clears it).
    static void SetOverUiTest(std::function<bool(Vector2)> test);

    // ---- sources ---------------------------------------------------------------------
    // Pointer `index` is (or stays) down at `pos`, or went up there. A pointer that is not
    // down and not going down only moves the mouse position.
    static void FeedPointer(int index, bool down, Vector2 pos);
    // Window coordinates (origin top-left, y down), as desktop windows report them.
    static void FeedWindowPointer(int index, bool down, float x, float y);
    static void FeedKey(Key key, bool down);

    // Applies the queued events (the runtime calls this at the start of every frame).
    static void Process();
    static void Reset();
};

}  // namespace engine
