#pragma once
#include "engine/core/Math.h"

namespace engine::testing {

// Scripted touches. Each call appends to one timeline that plays one frame per step at
// the start of the following frames, through the same feed as the window's pointer:
//   fingers.Down({100, 200}).Move({60, -30}, 3).Up();
// plays "down" in the next frame, three frames of 20, -10 pixels, then "up".
// Calls on several fingers play one after another; Hold keeps a finger still for frames.
class Fingers {
public:
    Fingers& Down(Vector2 screenPos, int index = 0);
    // Moves by `pixels` in total, in equal parts over `frames` frames (at least one).
    Fingers& Move(Vector2 pixels, int frames, int index = 0);
    Fingers& Up(int index = 0);
    Fingers& Hold(int frames, int index = 0);
    // Whether every scripted frame has played.
    bool Done() const;
    static void Reset();
};

}  // namespace engine::testing
