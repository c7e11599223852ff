/*
 * Plays scripted touches. The builder calls queue pointer events in one static script, and a
 * system in the input phase feeds the front one to Input, one per frame. The script is shared by
 * all Fingers objects, so Done and Reset concern the whole timeline.
 */
#include "engine/testing/Fingers.h"

#include <algorithm>
#include <deque>
#include <map>

#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"

namespace engine::testing {

namespace {

struct Feed {
    int index;
    bool down;
    Vector2 pos;
};
struct Script {
    std::deque<Feed> frames;       // one pointer event per frame
    std::map<int, Vector2> where;  // each finger's scripted position
};

Script& S() {
    static Script s;
    return s;
}

StaticReset fingersReset([] { Fingers::Reset(); });
// Ahead of the input module's own processing in the same phase.
const int fingersSystem = Runtime::AddSystem(
    Phase::Input,
    [] {
        auto& s = S();
        if (s.frames.empty()) return;
        Feed f = s.frames.front();
        s.frames.pop_front();
        Input::FeedPointer(f.index, f.down, f.pos);
    },
    -10);

}  // namespace

Fingers& Fingers::Down(Vector2 screenPos, int index) {
    (void)fingersSystem;
    S().where[index] = screenPos;
    S().frames.push_back({index, true, screenPos});
    return *this;
}

Fingers& Fingers::Move(Vector2 pixels, int frames, int index) {
    frames = std::max(frames, 1);
    // A finger with no earlier Down gets a default entry here and starts from it.
    Vector2 start = S().where[index];
    for (int i = 1; i <= frames; ++i)
        S().frames.push_back({index, true, start + pixels * (static_cast<float>(i) / frames)});
    // From (100, 200), a move of (60, -30) over 3 frames queues (120, 190), (140, 180) and (160,
    // 170); the end is stored for the next call.
    S().where[index] = start + pixels;
    return *this;
}

Fingers& Fingers::Up(int index) {
    S().frames.push_back({index, false, S().where[index]});
    return *this;
}

Fingers& Fingers::Hold(int frames, int index) {
    for (int i = 0; i < frames; ++i) S().frames.push_back({index, true, S().where[index]});
    return *this;
}

bool Fingers::Done() const { return S().frames.empty(); }

void Fingers::Reset() { S() = Script{}; }

}  // namespace engine::testing
