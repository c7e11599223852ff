/*
 * Checks the engine's main-thread queue, where actions posted from other threads wait until Drain
 * runs them and returns how many ran. The first group covers plain posts, throwing actions and
 * which thread counts as main. The second turns on lockstep, where Drain waits for works started
 * with BeginWork so that their posts land in a fixed place. Queue, thread identity and lockstep
 * mode are static state shared by the tests, so every TearDown resets them. The lockstep tests
 * also capture the log, since a warning shows that a drain stopped waiting for a work.
 */
#include "engine/async/MainThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"

using namespace std::chrono_literals;

namespace engine {
namespace {

class MainThreadTest : public ::testing::Test {
protected:
    void TearDown() override {
        // SetMainThread comes last, so the thread running the tests holds the role again whatever
        // the test did to it.
        MainThread::Reset();
        MainThread::SetMainThread();
    }
};

TEST_F(MainThreadTest, PostsFromManyThreadsAllRunAtDrainInPerThreadOrder) {
    constexpr int kThreads = 8, kEach = 200;
    std::map<int, std::vector<int>> seen;  // touched only by the draining thread
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // t and i are captured by value because the action runs at Drain, long after the loops
            // and their variables have ended.
            for (int i = 0; i < kEach; ++i) MainThread::Post([&, t, i] { seen[t].push_back(i); });
        });
    }
    // Joining first ensures that all 8 * 200 = 1600 posts are queued before the count is checked.
    for (auto& th : threads) th.join();
    EXPECT_TRUE(seen.empty()) << "nothing runs before Drain";

    EXPECT_EQ(MainThread::Drain(), static_cast<std::size_t>(kThreads * kEach));
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads));
    // Posts of different threads may interleave freely; only within one thread must the values
    // come out as 0 to 199.
    for (auto& [t, order] : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(order[i], i) << "thread " << t;
    }
    EXPECT_EQ(MainThread::Drain(), 0u);
}

TEST_F(MainThreadTest, PostedWhileDrainingWaitsForTheNextDrain) {
    int runs = 0;
    // The action posts itself again on each run, so a Drain that kept going until the queue was
    // empty would never return.
    std::function<void()> repost = [&] {
        ++runs;
        MainThread::Post(repost);
    };
    MainThread::Post(repost);
    EXPECT_EQ(MainThread::Drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(MainThread::PendingCount(), 1u);
    MainThread::Drain();
    EXPECT_EQ(runs, 2);
}

TEST_F(MainThreadTest, AThrowingActionIsLoggedAndTheRestStillRun) {
    Debug::Capture(true);
    Debug::ClearCaptured();
    bool after = false;
    MainThread::Post([] { throw std::runtime_error("bad putt"); });
    MainThread::Post([&] { after = true; });
    MainThread::Drain();
    // Take the lines before capture is switched off and cleared, since the checks come after both.
    auto lines = Debug::Captured();
    Debug::Capture(false);
    Debug::ClearCaptured();

    EXPECT_TRUE(after);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("bad putt"), std::string::npos);
}

TEST_F(MainThreadTest, IdentityIsTheStartupThreadUntilClaimed) {
    EXPECT_TRUE(MainThread::IsMainThread());
    // Starts as true so the check below fails if the thread never wrote its answer.
    bool other = true;
    std::thread([&] { other = MainThread::IsMainThread(); }).join();
    EXPECT_FALSE(other);

    bool claimed = false;
    std::thread([&] {
        // Claiming moves the role instead of sharing it: the test thread stops being main, until
        // TearDown claims it back.
        MainThread::SetMainThread();
        claimed = MainThread::IsMainThread();
    }).join();
    EXPECT_TRUE(claimed);
    EXPECT_FALSE(MainThread::IsMainThread());
}

// Lockstep: how late another thread finishes must not move its result to another drain.
class MainThreadLockstep : public MainThreadTest {
protected:
    void SetUp() override {
        Debug::Capture(true);
        Debug::ClearCaptured();
    }
    void TearDown() override {
        Debug::Capture(false);
        Debug::ClearCaptured();
        // This override hides the base version, so it must be called by hand; otherwise lockstep
        // would carry over into later tests.
        MainThreadTest::TearDown();
    }
    static int Warnings() {
        int n = 0;
        for (const auto& line : Debug::Captured()) n += line.level == LogLevel::Warning;
        return n;
    }
};

// A worker that posts through plain MainThread::Post inside its work's scope, after a
// delay far longer than the drain that follows takes to start.
TEST_F(MainThreadLockstep, ASlowWorkersPostsRunAtTheNextDrainAndOnlyThen) {
    for (bool lockstep : {true, false}) {
        SCOPED_TRACE(lockstep ? "lockstep" : "free");
        MainThread::SetLockstep(lockstep);
        std::promise<void> go;
        std::vector<int> ran;
        // BeginWork runs in the capture list, on the test thread and before the worker starts, so
        // the Drain below already knows about the work however late the worker gets going.
        std::thread worker([&, work = MainThread::BeginWork(), gate = go.get_future()]() mutable {
            BackgroundWork::Scope scope(work);
            if (!lockstep) gate.wait();  // free running: the post surely comes after the drain
            std::this_thread::sleep_for(50ms);
            MainThread::Post([&] { ran.push_back(1); });
            MainThread::Post([&] { ran.push_back(2); });
            work.Finish();
        });
        std::size_t first = MainThread::Drain();
        // Only the free pass waits on this gate. Opening it after the first Drain has returned
        // guarantees that this drain counts 0 and the next one 2.
        go.set_value();
        worker.join();
        std::size_t second = MainThread::Drain();
        EXPECT_EQ(first, lockstep ? 2u : 0u);
        EXPECT_EQ(second, lockstep ? 0u : 2u);
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));
        EXPECT_EQ(Warnings(), 0);
    }
}

// Works finish in any order; each one's posts run where it was begun among the plain
// posts, as they would had it been done at once.
TEST_F(MainThreadLockstep, WorksDeliverWhereTheyWereBegunWhateverOrderTheyFinishIn) {
    MainThread::SetLockstep(true);
    std::vector<std::string> ran;
    MainThread::Post([&] { ran.push_back("plain before"); });
    BackgroundWork earlier = MainThread::BeginWork();
    BackgroundWork later = MainThread::BeginWork();
    MainThread::Post([&] { ran.push_back("plain after"); });
    std::promise<void> laterDone;
    // The gate makes the work begun first finish last, so an order based on finishing would put
    // "later" ahead of "earlier".
    std::thread first([&, gate = laterDone.get_future()] {
        gate.wait();
        earlier.Post([&] { ran.push_back("earlier"); });
        earlier.Finish();
    });
    std::thread second([&] {
        later.Post([&] { ran.push_back("later"); });
        later.Finish();
        laterDone.set_value();
    });
    // Both threads may still be busy here. The count of 4, two plain posts and one from each work,
    // holds because Drain waits for both works.
    EXPECT_EQ(MainThread::Drain(), 4u);
    first.join();
    second.join();
    EXPECT_EQ(ran, (std::vector<std::string>{"plain before", "earlier", "later", "plain after"}));
}

// A work that never finishes costs one drain its patience, then is waited for no more;
// a work dropped unfinished costs nothing; a late post still arrives at a later drain.
TEST_F(MainThreadLockstep, AHungWorkIsWaitedForOnceAndADroppedOneNotAtAll) {
    MainThread::SetLockstep(true, 20ms);
    { BackgroundWork dropped = MainThread::BeginWork(); }
    EXPECT_EQ(MainThread::Drain(), 0u);
    EXPECT_EQ(Warnings(), 0);

    BackgroundWork hung = MainThread::BeginWork();
    bool ran = false;
    // The post is already made, but it stays held until the work finishes, so the next two drains
    // return 0.
    hung.Post([&] { ran = true; });
    EXPECT_EQ(MainThread::Drain(), 0u);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(MainThread::Drain(), 0u);
    EXPECT_EQ(Warnings(), 1) << "a late work is not waited for again";
    // Finishing releases the held post, which the next drain then runs and counts.
    hung.Finish();
    EXPECT_EQ(MainThread::Drain(), 1u);
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadLockstep, ResetLeavesLockstepAndDropsHeldPosts) {
    MainThread::SetLockstep(true);
    BackgroundWork work = MainThread::BeginWork();
    work.Post([] { ADD_FAILURE() << "dropped by the reset"; });
    work.Finish();
    // A held post of a finished work counts as pending even before a drain delivers it.
    EXPECT_EQ(MainThread::PendingCount(), 1u);
    MainThread::Reset();
    EXPECT_FALSE(MainThread::Lockstep());
    EXPECT_EQ(MainThread::Drain(), 0u);
}

}  // namespace
}  // namespace engine
