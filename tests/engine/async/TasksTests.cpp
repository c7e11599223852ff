/*
 * Checks Tasks under two kinds of clock. With a ManualClock installed, Run and Delay only queue
 * work, and Pump runs what is due on the calling thread, so the tests schedule, advance, pump and
 * then compare. With the real clock, tasks run off the main thread without pumping, and the tests
 * wait for promises with a time limit. The clock and the task system are shared by the whole
 * process, so each fixture picks its clock in SetUp and shuts Tasks down in TearDown.
 */
#include "engine/async/Tasks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/MainThread.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

class ManualTasksTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::Install(clock); }
    void TearDown() override {
        // Shut down while the manual clock is still installed, so leftover work is dropped before
        // the clock changes.
        Tasks::Shutdown();
        Clock::Install(nullptr);
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::vector<std::string> log;

    Promise<void> Logged(int64_t ms, std::string name) {
        // The name is captured by value because the handler runs in a later Pump, after this call
        // has returned.
        return Tasks::Delay(ms).Then([this, name] { log.push_back(name); });
    }
};

TEST_F(ManualTasksTest, DelaysResolveOnlyAfterAdvanceAndPumpInDueOrder) {
    Logged(300, "c");
    Logged(100, "a1");
    Logged(200, "b");
    Logged(100, "a2");

    Tasks::Pump();
    // Advance takes seconds and Delay milliseconds: 0.15 is 150 ms, enough for the two delays of
    // 100 but not for 200 or 300.
    clock->Advance(0.15);
    EXPECT_TRUE(log.empty()) << "advancing alone resolves nothing";
    Tasks::Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2"}));
    // Both remaining delays are now overdue, and they run by due time: b before c, although c was
    // scheduled first. Equal times, as with a1 and a2, keep their scheduling order.
    clock->Advance(10);
    Tasks::Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b", "c"}));
}

TEST_F(ManualTasksTest, SmallStepsAddUpToTheDueTime) {
    bool done = false;
    Tasks::Delay(1000).Then([&] { done = true; });
    for (int i = 0; i < 10; ++i) {
        // Checked before each step, so the delay must still be pending after nine steps, 900 ms.
        // Adding 0.1 ten times in doubles ends slightly below 1.0, so rounding must not push the
        // delay past the tenth.
        EXPECT_FALSE(done) << "step " << i;
        clock->Advance(0.1);
        Tasks::Pump();
    }
    EXPECT_TRUE(done);
}

TEST_F(ManualTasksTest, RunWaitsForPumpAndRunsWhatItSpawnsInTheSamePump) {
    std::vector<std::string> order;
    bool onMain = false;
    Promise<int> result = Tasks::Run([&] {
        onMain = MainThread::IsMainThread();
        order.push_back("task");
        // Queued while Pump is already running, as is the zero delay below; both must still run
        // before that Pump returns.
        Tasks::Run([&] { order.push_back("child"); });
        Tasks::Delay(0).Then([&] { order.push_back("zero delay"); });
        return 42;
    });
    // The exception ends up in this task's own promise and must not escape from Pump.
    Promise<void> failed = Tasks::Run([] { throw std::runtime_error("slice"); });

    EXPECT_TRUE(result.IsPending());
    Tasks::Pump();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "child", "zero delay"}));
    EXPECT_EQ(result.Value(), 42);
    EXPECT_EQ(ExceptionMessage(failed.Error()), "slice");
}

TEST_F(ManualTasksTest, TaskReturningAPromiseSettlesWithIt) {
    Promise<std::string> outer = Tasks::Run([] { return Tasks::Delay(50).Then([] { return std::string("late"); }); });
    Tasks::Pump();
    EXPECT_TRUE(outer.IsPending());
    // The 50 ms delay was created by the first Pump, when the task ran, so only now does it come
    // due and settle outer.
    clock->Advance(0.05);
    Tasks::Pump();
    EXPECT_EQ(outer.Value(), "late");
}

TEST_F(ManualTasksTest, ARespawningTaskIsCutOffAndResumesNextPump) {
    Debug::Capture(true);
    Debug::ClearCaptured();
    int runs = 0;
    // Ten runs more than one Pump allows: the first stops at the limit with a warning, the second
    // does the last ten.
    int stopAt = static_cast<int>(Tasks::kMaxPumpSteps) + 10;
    std::function<void()> respawn = [&] {
        if (++runs < stopAt) Tasks::Run(respawn);
    };
    Tasks::Run(respawn);
    EXPECT_EQ(Tasks::Pump(), Tasks::kMaxPumpSteps);
    auto lines = Debug::Captured();
    Debug::Capture(false);
    Debug::ClearCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);

    Tasks::Pump();
    EXPECT_EQ(runs, stopAt);
}

TEST_F(ManualTasksTest, ShutdownDropsPendingWork) {
    Promise<void> delay = Tasks::Delay(10);
    Promise<void> task = Tasks::Run([] {});
    Tasks::Shutdown();
    // One second is far past the 10 ms delay, so a Pump result of 0 shows that the work was
    // dropped, not just early.
    clock->Advance(1);
    EXPECT_EQ(Tasks::Pump(), 0u);
    // Dropped work leaves its promise pending instead of rejecting it, so code waiting on it hears
    // nothing.
    EXPECT_TRUE(delay.IsPending());
    EXPECT_TRUE(task.IsPending());
}

// Real-clock tests wait on a future with a generous bound instead of sleeping.
class RealTasksTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::Install(nullptr); }
    void TearDown() override { Tasks::Shutdown(); }

    template <typename T>
    static bool Settles(const Promise<T>& p) {
        // Shared with the continuation, because after a timeout the promise may still settle when
        // this function has already returned. Finally fires on errors too, so true means settled,
        // not succeeded.
        auto signal = std::make_shared<std::promise<void>>();
        p.Finally([signal] { signal->set_value(); });
        return signal->get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }
};

TEST_F(RealTasksTest, RunExecutesOffTheMainThread) {
    std::vector<Promise<bool>> runs;
    for (int i = 0; i < 64; ++i) runs.push_back(Tasks::Run([] { return MainThread::IsMainThread(); }));
    Promise<std::vector<bool>> all = Promise<bool>::All(runs);
    ASSERT_TRUE(Settles(all));
    for (bool onMain : all.Value()) EXPECT_FALSE(onMain);
}

TEST_F(RealTasksTest, DelayResolvesAfterItsTimeInDueOrder) {
    using namespace std::chrono;
    // Taken before the delays are created, so the elapsed time can't come out shorter than the
    // delay itself.
    auto start = steady_clock::now();
    std::mutex mutex;
    std::vector<int> order;
    auto record = [&](int ms) {
        return Tasks::Delay(ms).Then([&, ms] {
            // The handlers run on whichever thread settles the delay, so the vector needs a lock.
            std::lock_guard lock(mutex);
            order.push_back(ms);
        });
    };
    // The longer delay is scheduled first, so the expected 20, 80 can't come from scheduling
    // order.
    Promise<void> slow = record(80);
    Promise<void> fast = record(20);
    ASSERT_TRUE(Settles(fast));
    EXPECT_GE(steady_clock::now() - start, milliseconds(20));
    ASSERT_TRUE(Settles(slow));
    EXPECT_GE(steady_clock::now() - start, milliseconds(80));
    EXPECT_EQ(order, (std::vector<int>{20, 80}));
}

TEST_F(RealTasksTest, ShutdownWithAFarDelayReturnsPromptlyAndRestartsAfter) {
    Promise<void> far = Tasks::Delay(60'000);
    auto start = std::chrono::steady_clock::now();
    // Must return without sitting out the minute-long delay; the 5 second limit leaves room for a
    // slow machine.
    Tasks::Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(far.IsPending());
    // Running a task after Shutdown has to start the system up again.
    EXPECT_TRUE(Settles(Tasks::Run([] {})));
}

}  // namespace
}  // namespace engine
