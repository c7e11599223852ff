/*
 * Drives the input system with scripted fingers, raw key events and window pointer events, then
 * checks what a gameplay script would see. Input is queued or fed first and takes effect as the
 * harness steps frames, so expectations depend on the number of steps. A recorder component
 * subscribes to finger events and polls finger movement in Update; each test or case builds a
 * fresh harness.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/testing/Fingers.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Records what a gameplay script would read: the finger events and, every frame, the
// scaled movement of each finger that is down.
struct TouchRecorder : Behaviour {
    std::vector<std::string> events;
    std::vector<Finger> downs, ups;
    std::vector<Vector2> scaledMoves, screenMoves;
    // Kept from subscribing, because Unsubscribe needs them to find the handlers again.
    int downHandle = 0, upHandle = 0;
    void OnEnable() override {
        downHandle = Input::OnFingerDown([this](Finger& f) {
            events.push_back("down " + std::to_string(f.Index));
            // Stores a copy, so the finger's state at the moment of the event can be checked after
            // later frames.
            downs.push_back(f);
        });
        upHandle = Input::OnFingerUp([this](Finger& f) {
            events.push_back("up " + std::to_string(f.Index));
            ups.push_back(f);
        });
    }
    // The handlers capture this, so they must be gone before the recorder is.
    void OnDisable() override {
        Input::Unsubscribe(downHandle);
        Input::Unsubscribe(upHandle);
    }
    void Update() override {
        // Skips the frame in which a finger lands, and a lifted finger is no longer down, so a
        // drag over three frames gives exactly three entries.
        for (Finger* f : Input::GetFingers())
            if (f->IsDown && !f->WentDown) {
                scaledMoves.push_back(f->ScaledDelta());
                screenMoves.push_back(f->ScreenDelta());
            }
    }
};

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(Input, ScriptedDragIsReportedWithMovementScaledByDensity) {
    struct Case {
        float dpi;
        float factor;
    };
    // The factor is 200 / dpi: 400 gives 0.5 and 100 gives 2. A dpi of 0 leaves movement unscaled
    // instead of dividing by zero.
    const Case cases[] = {{400, 0.5f}, {100, 2.f}, {0, 1.f}};
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.dpi);
        engine::testing::Harness h;
        Screen::Set(1080, 1920, tc.dpi);
        auto& rec = SceneObject::Create("Player").AddComponent<TouchRecorder>();
        engine::testing::Fingers fingers;
        // The move is a total spread over three frames, {20, -10} in each, ending at {160, 170}.
        fingers.Down({100, 200}).Move({60, -30}, 3).Up();
        // Enough frames for the press, three moves, the release, and one more in which the finger
        // disappears.
        h.Step(6);
        EXPECT_TRUE(fingers.Done());
        // Fatal, since the lines below index the first recorded press and release.
        ASSERT_EQ(rec.events, (std::vector<std::string>{"down 0", "up 0"}));
        ExpectNear(rec.downs[0].StartScreenPosition, {100, 200});
        ExpectNear(rec.ups[0].ScreenPosition, {160, 170});
        ExpectNear(rec.ups[0].StartScreenPosition, {100, 200});
        EXPECT_TRUE(rec.ups[0].WentUp);
        EXPECT_FALSE(rec.ups[0].IsDown);
        ASSERT_EQ(rec.scaledMoves.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            ExpectNear(rec.screenMoves[i], {20, -10});
            ExpectNear(rec.scaledMoves[i], Vector2{20, -10} * tc.factor);
        }
        EXPECT_TRUE(Input::GetFingers().empty()) << "a finger that went up is gone the frame after";
    }
}

TEST(Input, SecondFingerCountsOnlyWithMultiTouch) {
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        engine::testing::Harness h;
        EXPECT_FALSE(Input::MultiTouchEnabled()) << "off at start";
        Input::SetMultiTouchEnabled(multi);
        auto& rec = SceneObject::Create("Player").AddComponent<TouchRecorder>();
        engine::testing::Fingers fingers;
        fingers.Down({10, 10}, 0).Down({500, 500}, 1).Move({5, 0}, 1, 1).Up(1).Up(0);
        h.Step(7);
        // Without multi-touch the second finger must leave no trace, neither a press nor a
        // release.
        std::vector<std::string> expected =
            multi ? std::vector<std::string>{"down 0", "down 1", "up 1", "up 0"} : std::vector<std::string>{"down 0", "up 0"};
        EXPECT_EQ(rec.events, expected);
    }
}

TEST(Input, OverUiHookMarksFingersThatStartOnTheInterface) {
    engine::testing::Harness h;
    Input::SetOverUiTest([](Vector2 p) { return p.y > 1800; });
    std::vector<bool> over;
    int handle = Input::OnFingerDown([&](Finger& f) { over.push_back(f.IsOverGui); });
    engine::testing::Fingers fingers;
    // The first finger starts at y 1900, over the interface, and is dragged down to 1000; the
    // second starts at 100. The flag is read at the press, so it reflects the starting point.
    fingers.Down({100, 1900}).Move({0, -900}, 2).Up().Down({100, 100}).Up();
    h.Step(8);
    // The handler refers to the local vector and the hook is global to Input, so both are taken
    // back before the test ends.
    Input::Unsubscribe(handle);
    Input::SetOverUiTest(nullptr);
    EXPECT_EQ(over, (std::vector<bool>{true, false}));
}

TEST(Input, KeysReadDownForOneFrameHeldUntilReleasedThenUp) {
    engine::testing::Harness h;
    struct Frame {
        // Events fed ahead of the frame; the flags are what the key must read after it.
        std::vector<std::pair<Key, bool>> feed;
        bool down, held, up;
    };
    const Frame frames[] = {
        {{{Key::Escape, true}}, true, true, false},
        {{}, false, true, false},
        {{{Key::Escape, true}}, false, true, false},  // key repeat is not a new press
        {{{Key::Escape, false}}, false, false, true},
        {{}, false, false, false},
    };
    int i = 0;
    for (auto& f : frames) {
        SCOPED_TRACE(i++);
        for (auto& [k, d] : f.feed) Input::FeedKey(k, d);
        // Fed events turn into down, held and up states when the frame runs, so the reads must
        // follow the step.
        h.Step(1);
        EXPECT_EQ(Input::GetKeyDown(Key::Escape), f.down);
        EXPECT_EQ(Input::GetKey(Key::Escape), f.held);
        EXPECT_EQ(Input::GetKeyUp(Key::Escape), f.up);
        EXPECT_FALSE(Input::GetKeyDown(Key::M));
    }
}

TEST(Input, WindowPointerIsFlippedToBottomLeftOrigin) {
    engine::testing::Harness h;
    Screen::Set(800, 600, 0);
    // The window counts y from the top: 600 - 100 = 500 from the bottom, while x stays 30.
    Input::FeedWindowPointer(0, true, 30, 100);
    h.Step(1);
    ASSERT_NE(Input::GetFinger(0), nullptr);
    ExpectNear(Input::GetFinger(0)->ScreenPosition, {30, 500});
    ExpectNear(Input::MousePosition(), {30, 500});
}

}  // namespace
