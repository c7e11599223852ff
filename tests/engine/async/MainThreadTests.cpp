#include "engine/async/MainThread.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {
namespace {

class MainThreadTest : public ::testing::Test {
protected:
    void TearDown() override {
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
            for (int i = 0; i < kEach; ++i) MainThread::Post([&, t, i] { seen[t].push_back(i); });
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(seen.empty()) << "nothing runs before Drain";

    EXPECT_EQ(MainThread::Drain(), static_cast<std::size_t>(kThreads * kEach));
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads));
    for (auto& [t, order] : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(order[i], i) << "thread " << t;
    }
    EXPECT_EQ(MainThread::Drain(), 0u);
}

TEST_F(MainThreadTest, PostedWhileDrainingWaitsForTheNextDrain) {
    int runs = 0;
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
    bool other = true;
    std::thread([&] { other = MainThread::IsMainThread(); }).join();
    EXPECT_FALSE(other);

    bool claimed = false;
    std::thread([&] {
        MainThread::SetMainThread();
        claimed = MainThread::IsMainThread();
    }).join();
    EXPECT_TRUE(claimed);
    EXPECT_FALSE(MainThread::IsMainThread());
}

}  // namespace
}  // namespace engine
