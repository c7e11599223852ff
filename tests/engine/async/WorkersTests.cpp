/*
 * Hands work to the worker pool with Run and follows it through the returned job handles, with
 * Wait and Done. The pool is shared by the whole process, so the tests set the thread count
 * themselves. They check which thread ran a job, how its exception reaches the waiter, and what a
 * new count does to queued work.
 */
#include "engine/async/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Statics.h"

namespace engine {
namespace {

struct WorkersTest : ::testing::Test {
    // Brings the count back to the default, so one test's SetCount does not carry over into the
    // next.
    ~WorkersTest() override { Statics::ResetAll(); }
};

TEST_F(WorkersTest, EveryJobRunsOnceAndItsOutputIsThereAfterWait) {
    for (std::size_t count : {0u, 1u, 4u}) {
        Workers::SetCount(count);
        std::vector<int> out(200, 0);
        std::vector<Job> jobs;
        // Each job touches only its own element, so no lock is needed. Adding instead of assigning
        // exposes a second run: out[3] would be 12, not 6.
        for (int i = 0; i < 200; ++i) jobs.push_back(Workers::Run([&out, i] { out[i] += i * 2; }));
        for (auto& job : jobs) job.Wait();
        for (auto& job : jobs) EXPECT_TRUE(job.Done());
        for (int i = 0; i < 200; ++i) ASSERT_EQ(out[i], i * 2) << "with " << count << " workers";
    }
}

TEST_F(WorkersTest, WithoutWorkersTheJobRunsInsideRun) {
    Workers::SetCount(0);
    std::thread::id ranOn;
    Job job = Workers::Run([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_TRUE(job.Done());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(Job().Done()) << "an empty job has nothing to wait for";
    Job().Wait();
}

TEST_F(WorkersTest, WaitRethrowsWhatTheWorkThrew) {
    Workers::SetCount(2);
    Job job = Workers::Run([] { throw std::runtime_error("bad bytes"); });
    for (int twice = 0; twice < 2; ++twice) {
        // The exception must outlive the first Wait; a handle that gave it away once would fail on
        // the second pass.
        try {
            job.Wait();
            ADD_FAILURE() << "the work's exception was lost";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "bad bytes");
        }
    }
}

// With the only worker busy, a waiter does the queued job itself instead of idling.
TEST_F(WorkersTest, AWaiterRunsAJobNoWorkerHasStarted) {
    Workers::SetCount(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> blockerStarted{false};
    Job blocker = Workers::Run([&] {
        blockerStarted = true;
        released.wait();
    });
    while (!blockerStarted) std::this_thread::yield();
    std::thread::id ranOn;
    Job queued = Workers::Run([&] { ranOn = std::this_thread::get_id(); });
    // The worker is still held by the blocker here, so a Wait that only idled would never return.
    queued.Wait();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    release.set_value();
    blocker.Wait();
}

// A new count joins the old threads only after their queued work: its waiters get it.
TEST_F(WorkersTest, ChangingTheCountFinishesQueuedWorkFirst) {
    Workers::SetCount(1);
    std::atomic<int> ran{0};
    std::vector<Job> jobs;
    for (int i = 0; i < 50; ++i) jobs.push_back(Workers::Run([&] { ++ran; }));
    Workers::SetCount(0);
    EXPECT_EQ(ran.load(), 50);
    for (auto& job : jobs) EXPECT_TRUE(job.Done());
    Statics::ResetAll();
    EXPECT_EQ(Workers::Count(), Workers::DefaultCount());
}

}  // namespace
}  // namespace engine
