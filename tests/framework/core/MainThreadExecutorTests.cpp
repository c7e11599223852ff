/*
 * Checks that work queued from any thread runs on the main thread at a chosen point of the frame,
 * and that a game clock leaves out time spent without focus. Actions go into separate queues for
 * update, late update, physics steps and focus changes, and they wait there until the harness
 * steps a frame or changes the focus. Tests write frame numbers or labels into a shared log, so
 * both the order and the frame of each action can be compared. The dispatcher behind the queues is
 * a component on a scene object that is created on demand and can be replaced.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "framework/threading/ArgumentNullError.h"
#include "framework/threading/GameTimer.h"
#include "framework/threading/MainThreadExecutor.h"

using namespace Velkor::Tools;

namespace {

class MainThreadExecutorTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
    std::vector<std::string> log;
};

TEST_F(MainThreadExecutorTest, ActionsQueuedFromWorkersRunOnTheMainThreadInTheirOrder) {
    MainThreadExecutor::initMainThread();
    const auto mainThread = std::this_thread::get_id();
    constexpr int kThreads = 4, kPerThread = 200;
    // One list per worker. The lists need no lock because the queued actions fill them on the main
    // thread; the counter is atomic because it would be raised on another thread if that went
    // wrong.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is copied because the loop goes on changing it. Everything else is captured
        // by reference, which holds since the workers are joined and the queue is drained before
        // these locals end.
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                MainThreadExecutor::ExecuteInUpdate([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // After the join all 800 actions are queued, so a single step has to run them all.
    for (auto& w : workers) w.join();
    EXPECT_TRUE(seen[0].empty()) << "nothing runs before the next update";
    h.Step(1);
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        // Order is checked within one worker's list. How the workers interleave is up to the
        // thread scheduler.
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(MainThreadExecutorTest, WorkerQueueingBeforeAnyDispatcherIsPickedUpByTheFrameLoop) {
    bool ran = false;
    // Nothing on the main thread has touched the executor yet. The join makes sure the action is
    // queued before the next check.
    std::thread([&] { MainThreadExecutor::ExecuteInUpdate([&] { ran = true; }); }).join();
    EXPECT_EQ(MainThreadExecutor::instance(), nullptr) << "a worker never creates scene objects";
    h.Step(1);
    EXPECT_TRUE(ran);
    ASSERT_NE(MainThreadExecutor::instance(), nullptr);
}

TEST_F(MainThreadExecutorTest, EachQueueDrainsAtItsPointOfTheFrame) {
    h.SetFrameDelta(0.02);
    MainThreadExecutor::initMainThread();
    h.Step(1);  // the dispatcher has started: it now takes part in physics steps
    // Queued in the reverse of the expected order, late update first, so the order in the log
    // comes from the points of the frame and not from the order of the calls.
    MainThreadExecutor::ExecuteInLateUpdate([&] { log.push_back("late " + std::to_string(engine::Time::FrameCount())); });
    MainThreadExecutor::ExecuteInUpdate([&] {
        log.push_back("update " + std::to_string(engine::Time::FrameCount()));
        // An action queued while its own queue is draining waits for the next frame: it is added
        // in frame 2 and runs in frame 3. An action that queues itself again therefore cannot hold
        // up a frame.
        MainThreadExecutor::ExecuteInUpdate([&] { log.push_back("nested " + std::to_string(engine::Time::FrameCount())); });
    });
    MainThreadExecutor::ExecuteInFixedUpdate([&] { log.push_back(engine::Time::InFixedStep() ? "fixed" : "not fixed"); });
    h.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "update 2", "late 2", "nested 3"}));
}

TEST_F(MainThreadExecutorTest, NullActionsAreRefusedExceptOnThePhysicsQueue) {
    struct Case {
        const char* queue;
        std::function<void()> call;
        bool throws;
    };
    const Case cases[] = {
        {"update", [] { MainThreadExecutor::ExecuteInUpdate(nullptr); }, true},
        {"late", [] { MainThreadExecutor::ExecuteInLateUpdate(nullptr); }, true},
        {"focus", [] { MainThreadExecutor::ExecuteOnApplicationFocus(nullptr); }, true},
        {"each focus", [] { MainThreadExecutor::ExecuteOnEachApplicationFocus(nullptr); }, true},
        {"fixed", [] { MainThreadExecutor::ExecuteInFixedUpdate(nullptr); }, false},
    };
    for (const auto& c : cases) {
        if (!c.throws) {
            EXPECT_NO_THROW(c.call()) << c.queue;
            continue;
        }
        // Caught by hand instead of with a throw assertion, because the parameter name carried by
        // the exception is checked too.
        try {
            c.call();
            // Reached when the call did not throw. It records the failure and lets the loop go on
            // to the next queue.
            ADD_FAILURE() << c.queue << " accepted a null action";
        } catch (const ArgumentNullError& e) {
            EXPECT_EQ(e.ParamName(), "action") << c.queue;
        }
    }
    h.Step(3);  // nothing null was queued
}

TEST_F(MainThreadExecutorTest, AFailingActionIsLoggedAndTheRestOfTheDrainStillRuns) {
    MainThreadExecutor::ExecuteInUpdate([&] { log.push_back("a"); });
    MainThreadExecutor::ExecuteInUpdate([] { throw std::runtime_error("bad action"); });
    MainThreadExecutor::ExecuteInUpdate([&] { log.push_back("c"); });
    h.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(h.ConsoleHas("bad action", engine::LogLevel::Error));
    // A later frame must still drain normally after the exception.
    MainThreadExecutor::ExecuteInUpdate([&] { log.push_back("next"); });
    h.Step(1);
    EXPECT_EQ(log.back(), "next");
}

TEST_F(MainThreadExecutorTest, FocusQueuesRunOneShotsFirstAndEveryFocusActionsAlways) {
    // Registered before the one-shot action and yet expected after it, so one-shots come first
    // whatever the order of registration.
    MainThreadExecutor::ExecuteOnEachApplicationFocus([&](bool f) { log.push_back(std::string("each ") + (f ? "1" : "0")); });
    MainThreadExecutor::ExecuteOnApplicationFocus([&](bool f) {
        log.push_back(std::string("once ") + (f ? "1" : "0"));
        // Queued during a focus change, so it waits for the next one: it logs "later 1", not
        // "later 0".
        MainThreadExecutor::ExecuteOnApplicationFocus([&](bool g) { log.push_back(std::string("later ") + (g ? "1" : "0")); });
    });
    h.Focus(false);
    EXPECT_EQ(log, (std::vector<std::string>{"once 0", "each 0"}));
    h.Focus(true);
    EXPECT_EQ(log, (std::vector<std::string>{"once 0", "each 0", "later 1", "each 1"}));
    // No one-shot is left by now, so this change adds one entry: 2 + 2 + 1 makes 5.
    h.Focus(false);
    EXPECT_EQ(log.back(), "each 0");
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(MainThreadExecutorTest, ADisabledDispatcherIsReplacedAndQueuedWorkStillRuns) {
    MainThreadExecutor::ExecuteInUpdate([&] { log.push_back("first"); });
    // Queueing from the main thread creates the dispatcher at once, whereas a worker's call leaves
    // that to the frame loop.
    MainThreadExecutor* first = MainThreadExecutor::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSceneObject().Name(), "MainThreadExecuter");
    h.Step(1);
    first->GetSceneObject().SetActive(false);
    EXPECT_EQ(MainThreadExecutor::instance(), nullptr);

    // With no active dispatcher left, this call makes a new one. The old object is inactive but
    // still exists, so the two addresses must differ.
    MainThreadExecutor::ExecuteInUpdate([&] { log.push_back("second"); });
    MainThreadExecutor* second = MainThreadExecutor::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    h.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

// Holds the log by reference across a suspension, so the log has to outlive the routine. The
// fixture's member does.
engine::Routine Record(std::vector<std::string>& log) {
    log.push_back("routine " + std::to_string(engine::Time::FrameCount()));
    co_await engine::NextFrame{};
    log.push_back("routine " + std::to_string(engine::Time::FrameCount()));
}

TEST_F(MainThreadExecutorTest, ExecuteRoutineStartsAtTheNextUpdate) {
    MainThreadExecutor::ExecuteRoutine(Record(log));
    // Neither creating the coroutine nor handing it over runs its body; the first entry is made in
    // frame 1.
    EXPECT_TRUE(log.empty());
    h.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"routine 1", "routine 2"}));
}

// The game timer: seconds of real time minus the time spent without focus.
TEST(GameTimerTest, TimeAwayFromFocusIsSubtracted) {
    engine::testing::Harness h;
    h.SetFrameDelta(1);
    h.Advance(50);
    EXPECT_NEAR(GameTimer::GetTime(), 50, 1e-3);
    h.Advance(50);
    h.Focus(false);
    h.Advance(30);
    EXPECT_NEAR(GameTimer::GetTime(), 130, 1e-3) << "away time counts once focus is back";
    h.Focus(true);
    // 130 s have passed and focus was lost at 100 s, so 30 s are taken off. The clock thus steps
    // back from 130 to 100 when focus returns, which matters to code that keeps a time read while
    // away.
    EXPECT_NEAR(GameTimer::GetTime(), 100, 1e-3);
    h.Advance(10);
    EXPECT_NEAR(GameTimer::GetTime(), 110, 1e-3);
    // Real time is 50 + 50 + 30 + 10 = 140 s against 110 s on the game clock.
    EXPECT_NEAR(engine::Time::RealtimeSinceStartup() - GameTimer::GetTime(), 30, 1e-3);
}

TEST(GameTimerTest, AFocusGainWithoutARecordedLossChangesNothing) {
    engine::testing::Harness h;
    h.SetFrameDelta(1);
    h.Advance(40);
    GameTimer::GetTime();
    h.Focus(true);  // e.g. the first focus report of a run
    EXPECT_NEAR(GameTimer::GetTime(), 40, 1e-3);
    h.Focus(false);
    h.Advance(5);
    h.Focus(true);
    // A second gain in a row must not take off the same 5 s again: 45 - 5 stays 40 and does not
    // become 35.
    h.Focus(true);
    EXPECT_NEAR(GameTimer::GetTime(), 40, 1e-3);
}

}  // namespace
