/*
 * Checks when coroutine routines resume, in which order, and what ends them. A harness steps
 * frames by hand, a host behaviour starts the routines, and a shared log records its updates and
 * the routines' progress as "name@frame". The fixture has already run frame 1, so a routine starts
 * in frame 1 and is first resumed by the scheduler in frame 2. The tests then compare frame
 * numbers, log order or segment counts with exact values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/routines/Scheduler.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Shared by the host and the routine bodies, so the order of entries is the order in which they
// ran. Being global it outlives each test, and the fixture has to clear it.
std::vector<std::string> events;

class Host : public Behaviour {
public:
    void Update() override { events.push_back("Update@" + std::to_string(Time::FrameCount())); }
    void LateUpdate() override { events.push_back("Late@" + std::to_string(Time::FrameCount())); }
};

// Must be called at the moment of the event, since it stamps the current frame count.
std::string At(const std::string& what) { return what + "@" + std::to_string(Time::FrameCount()); }

struct RoutineTest : ::testing::Test {
    engine::testing::Harness h;
    Host* host = nullptr;
    RoutineTest() {
        events.clear();
        host = &SceneObject::Create("host").AddComponent<Host>();
        h.Step(1);  // started, frame 1
        // Drops what frame 1 logged, so a test's log begins with its own routine or with frame 2.
        events.clear();
    }
    // Resume frames (relative to the frame the routine started in) of a routine that awaits
    // `wait` twice; 0 = resumed in the starting frame.
    template <class Await>
    std::vector<int64_t> ResumeFrames(Await makeWait, int frames) {
        // The routine writes to these locals by reference, so frames must be large enough for both
        // waits to finish before this method returns.
        std::vector<int64_t> resumed;
        int64_t start = Time::FrameCount();
        // A lambda coroutine reads its captures from the closure object, not from its own frame.
        // The closure therefore has to be a named local that outlives the stepping; a temporary
        // would leave the captures dangling after the first suspension.
        auto body = [&, makeWait]() -> Routine {
            co_await makeWait();
            resumed.push_back(Time::FrameCount() - start);
            co_await makeWait();
            resumed.push_back(Time::FrameCount() - start);
        };
        host->StartRoutine(body());
        h.Step(frames);
        return resumed;
    }
};

TEST_F(RoutineTest, FirstSegmentRunsInsideStartRoutine) {
    bool ran = false;
    // Kept in a variable because the coroutine uses the closure's captures for as long as it runs.
    auto r = [&]() -> Routine {
        ran = true;
        co_await NextFrame{};
    };
    host->StartRoutine(r());
    EXPECT_TRUE(ran);
}

TEST_F(RoutineTest, AwaitablesResumeOnTheirFrames) {
    // At 60 fps (one frame = 1/60 s, fixed step 0.02 s).
    struct Case {
        const char* name;
        std::function<std::vector<int64_t>(RoutineTest&)> run;
        // The second wait counts from the frame of the first resume, so 0.1 s is 6 frames and then
        // 12. Zero differs by type: Frames{0} does not suspend at all, while Seconds{0} still
        // costs one frame. EndOfFrame gives 1 first because the routine starts between steps,
        // after frame 1 has ended.
        std::vector<int64_t> expected;
    } cases[] = {
        {"NextFrame", [](RoutineTest& t) { return t.ResumeFrames([] { return NextFrame{}; }, 5); }, {1, 2}},
        {"Frames(3)", [](RoutineTest& t) { return t.ResumeFrames([] { return Frames{3}; }, 8); }, {3, 6}},
        {"Frames(0)", [](RoutineTest& t) { return t.ResumeFrames([] { return Frames{0}; }, 2); }, {0, 0}},
        {"Seconds(0.1)", [](RoutineTest& t) { return t.ResumeFrames([] { return Seconds{0.1f}; }, 20); }, {6, 12}},
        {"Seconds(0)", [](RoutineTest& t) { return t.ResumeFrames([] { return Seconds{0.f}; }, 5); }, {1, 2}},
        {"RealSeconds(0.05)", [](RoutineTest& t) { return t.ResumeFrames([] { return RealSeconds{0.05f}; }, 10); },
         {3, 6}},
        {"EndOfFrame", [](RoutineTest& t) { return t.ResumeFrames([] { return EndOfFrame{}; }, 3); }, {1, 2}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.run(*this), c.expected) << c.name;
    }
}

TEST_F(RoutineTest, ScaledSecondsFollowTimeScaleButRealSecondsDoNot) {
    Time::SetTimeScale(0.5f);
    // At half speed a frame of 1/60 s adds only 1/120 s of scaled time, so 0.1 s takes 12 frames
    // instead of 6.
    EXPECT_EQ(ResumeFrames([] { return Seconds{0.1f}; }, 30), (std::vector<int64_t>{12, 24}));
    EXPECT_EQ(ResumeFrames([] { return RealSeconds{0.1f}; }, 30), (std::vector<int64_t>{6, 12}));
}

TEST_F(RoutineTest, ResumePointsWithinTheFrame) {
    auto r = [&]() -> Routine {
        co_await NextFrame{};
        events.push_back(At("after-next-frame"));
        co_await EndOfFrame{};
        events.push_back(At("end-of-frame"));
        co_await FixedStep{};
        events.push_back(At("fixed"));
    };
    host->StartRoutine(r());
    // One frame now lasts exactly one fixed step of 0.02 s, so frame 3 has a fixed step in which
    // the last wait can end.
    h.SetFrameDelta(0.02);
    h.Step(2);
    // Within a frame the order is fixed step, Update, NextFrame resumes, LateUpdate, EndOfFrame
    // resumes. The fixed wait begins at the end of frame 2, so it ends in frame 3, ahead of that
    // frame's Update.
    EXPECT_EQ(events, (std::vector<std::string>{"Update@2", "after-next-frame@2", "Late@2", "end-of-frame@2",
                                                "fixed@3", "Update@3", "Late@3"}));
}

TEST_F(RoutineTest, UntilIsTestedAtOnceThenEveryFrame) {
    int checks = 0;
    bool flag = true;
    int resumedAt = -1;
    auto r = [&]() -> Routine {
        co_await Until([&] {
            ++checks;
            return flag;
        });
        resumedAt = static_cast<int>(Time::FrameCount());
    };
    host->StartRoutine(r());
    // The condition has already been tested once, inside StartRoutine, before any frame was
    // stepped.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(resumedAt, 1);  // true at once: no suspension
    flag = false;
    checks = 0;
    resumedAt = -1;
    host->StartRoutine(r());
    h.Step(3);
    // One test at the start plus one in each of the three frames makes 4.
    EXPECT_EQ(checks, 4);
    flag = true;
    h.Step(1);
    // The start was in frame 1 and three steps led to frame 4, so the step after the flag turns
    // true is frame 5.
    EXPECT_EQ(resumedAt, 5);
}

TEST_F(RoutineTest, NestedRoutinesRunToCompletionBeforeTheParentGoesOn) {
    auto child = [&](int n) -> Routine {
        events.push_back(At("child" + std::to_string(n) + "-start"));
        co_await Frames{n};
        events.push_back(At("child" + std::to_string(n) + "-end"));
    };
    auto instant = [&]() -> Routine {
        events.push_back(At("instant"));
        co_return;
    };
    auto parent = [&]() -> Routine {
        co_await child(2);
        events.push_back(At("parent-after-child"));
        co_await instant();
        events.push_back(At("parent-after-instant"));
    };
    host->StartRoutine(parent());
    h.Step(3);
    // The child starts in frame 1 and waits two frames, so it ends in frame 3, after Update. The
    // parent goes on in that same frame, and a child that never suspends costs no frame either, so
    // all four entries fall between Update@3 and Late@3.
    std::vector<std::string> expected = {"child2-start@1", "Update@2", "Late@2", "Update@3", "child2-end@3",
                                         "parent-after-child@3", "instant@3", "parent-after-instant@3", "Late@3",
                                         "Update@4", "Late@4"};
    EXPECT_EQ(events, expected);
}

TEST_F(RoutineTest, ExceptionInANestedRoutineEndsTheWholeRoutineAndIsLogged) {
    bool after = false;
    auto bad = []() -> Routine {
        // The wait makes the throw happen during a later frame, while the scheduler is resuming
        // the routine, and not inside StartRoutine.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    auto parent = [&]() -> Routine {
        co_await bad();
        after = true;
    };
    host->StartRoutine(parent());
    h.Step(2);
    EXPECT_FALSE(after);
    EXPECT_TRUE(h.ConsoleHas("boom", LogLevel::Error));
    // The parent must be gone too, not left waiting for a child that has ended.
    EXPECT_EQ(routines::Count(), 0u);
}

TEST_F(RoutineTest, RoutinesDieWithTheirOwnerAndNeverContinue) {
    struct Case {
        const char* name;
        std::function<void(RoutineTest&, RoutineHandle)> kill;
    } cases[] = {
        {"stop by handle", [](RoutineTest& t, RoutineHandle hd) { t.host->StopRoutine(hd); }},
        {"stop all", [](RoutineTest& t, RoutineHandle) { t.host->StopAllRoutines(); }},
        {"deactivate", [](RoutineTest& t, RoutineHandle) { t.host->GetSceneObject().SetActive(false); }},
        {"destroy", [](RoutineTest& t, RoutineHandle) { DestroyImmediate(t.host->GetSceneObject()); }},
    };
    for (auto& c : cases) {
        engine::testing::Harness fresh;
        // Each case needs its own host, because the destroy case leaves this pointer aimed at a
        // destroyed component.
        host = &SceneObject::Create("host").AddComponent<Host>();
        int segments = 0;
        auto r = [&]() -> Routine {
            // The loop has no end of its own, so only the kill can bring the routine count to
            // zero.
            for (;;) {
                ++segments;
                co_await NextFrame{};
            }
        };
        RoutineHandle handle = host->StartRoutine(r());
        fresh.Step(2);
        // A routine that survived the kill would raise the count during the three frames that
        // follow.
        int before = segments;
        c.kill(*this, handle);
        fresh.Step(3);
        EXPECT_EQ(segments, before) << c.name;
        EXPECT_EQ(routines::Count(), 0u) << c.name;
    }
}

TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutinesRunning) {
    int segments = 0;
    auto r = [&]() -> Routine {
        for (;;) {
            ++segments;
            co_await NextFrame{};
        }
    };
    host->StartRoutine(r());
    host->SetEnabled(false);
    h.Step(2);
    // One segment ran inside StartRoutine and one in each of the two frames, although the host was
    // disabled: 1 + 2 = 3.
    EXPECT_EQ(segments, 3);
}

TEST_F(RoutineTest, StoppingItselfFromInsideEndsAtTheNextSuspension) {
    int after = 0;
    RoutineHandle self;
    auto r = [&]() -> Routine {
        // The first segment runs before StartRoutine returns, when self is still unset. Waiting a
        // frame gives the assignment below time to happen, so StopRoutine gets the real handle.
        co_await NextFrame{};
        host->StopRoutine(self);
        ++after;  // the current segment finishes
        co_await NextFrame{};
        ++after;
    };
    self = host->StartRoutine(r());
    h.Step(3);
    EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    host->GetSceneObject().SetActive(false);
    bool ran = false;
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // A refused start gives a handle that tests false, and even the first segment, which otherwise
    // runs at once, is not entered.
    EXPECT_FALSE(host->StartRoutine(r()));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(h.ConsoleHas("inactive", LogLevel::Error));
}

}  // namespace
