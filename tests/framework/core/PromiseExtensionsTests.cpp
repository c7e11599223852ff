/*
 * Checks the helpers that attach then, catch and finally functions to a promise and run them on
 * the main thread. A function is queued when its source settles and runs in a later step of the
 * harness, while outcomes that need no function pass to the result at once. Each test therefore
 * looks at the result both before and after stepping. Errors are compared by message, or by
 * exception pointer where the very same error has to come through.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "framework/promises/PromiseExtensions.h"

using namespace Velkor::Tools;
using engine::Promise;

namespace {

// Rethrowing is the way to reach the text behind an exception_ptr. The pointer must not be null,
// and an error not derived from std::exception would escape to the caller.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

class PromiseExtensionsTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
    std::vector<std::string> log;
};

TEST_F(PromiseExtensionsTest, ThenRunsAtTheNextUpdateEvenForASettledSource) {
    // The source is already resolved with 7, and still the function waits for frame 1. The result
    // takes over the 7 once the function has run.
    auto result = PromiseExtensions::ThenInMainThread(Promise<int>::Resolved(7), [&](int v) {
        log.push_back("then " + std::to_string(v) + "@" + std::to_string(engine::Time::FrameCount()));
    });
    EXPECT_TRUE(log.empty()) << "never inside the call";
    EXPECT_TRUE(result.IsPending());
    h.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"then 7@1"}));
    ASSERT_TRUE(result.IsResolved());
    EXPECT_EQ(result.Value(), 7);
}

TEST_F(PromiseExtensionsTest, ThenOfAWorkerResolvedSourceRunsOnTheMainThread) {
    Promise<std::string> source;
    const auto mainThread = std::this_thread::get_id();
    bool onMain = false;
    auto result = PromiseExtensions::ThenInMainThread(source, [&](const std::string&) {
        onMain = std::this_thread::get_id() == mainThread;
    });
    // The thread captures a copy of the promise. Copies share one state, so resolving the copy
    // settles the source that the function was attached to.
    std::thread([source] { source.Resolve("from a worker"); }).join();
    h.Step(1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(result.Value(), "from a worker");
}

TEST_F(PromiseExtensionsTest, PromiseReturningFormsFollowTheInnerPromise) {
    Promise<double> inner;
    auto chained = PromiseExtensions::ThenInMainThread(Promise<int>::Resolved(2), [&](int v) {
        log.push_back("called");
        // Copies v, because the outer call is long over when inner settles.
        return inner.Then([v](double d) { return d * v; });
    });
    auto fromVoid = PromiseExtensions::ThenInMainThread(Promise<void>::Resolved(),
                                                        [] { return Promise<int>::Rejected(std::runtime_error("inner")); });
    // One step calls both functions. The first result then waits for its inner promise, and the
    // second takes over the rejection it was given.
    h.Step(1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(chained.IsPending());
    // Settles the result within this call and without another frame: 1.5 * 2 = 3.
    inner.Resolve(1.5);
    EXPECT_DOUBLE_EQ(chained.Value(), 3.0);
    ASSERT_TRUE(fromVoid.IsRejected());
    EXPECT_EQ(MessageOf(fromVoid.Error()), "inner");
}

TEST_F(PromiseExtensionsTest, ASourceFailurePassesThroughEveryThenFormAndTheFunctionNeverRuns) {
    // One exception object serves all three sources, so comparing pointers shows that the error is
    // passed on and not made anew.
    auto error = std::make_exception_ptr(std::runtime_error("source failed"));
    auto plain = PromiseExtensions::ThenInMainThread(Promise<int>::Rejected(error), [&](int) { log.push_back("plain"); });
    auto returning = PromiseExtensions::ThenInMainThread(Promise<int>::Rejected(error), [&](int) {
        log.push_back("returning");
        return Promise<int>::Resolved(1);
    });
    auto fromVoid = PromiseExtensions::ThenInMainThread(Promise<void>::Rejected(error), [&] {
        log.push_back("void");
        return Promise<int>::Resolved(1);
    });
    // All three forms give a Promise<int>, which lets one loop check them. No frame has passed
    // yet, so the rejections did not go through the queue.
    for (const auto* p : {&plain, &returning, &fromVoid}) {
        ASSERT_TRUE(p->IsRejected()) << "rejected at once, on the failing thread";
        EXPECT_EQ(p->Error(), error);
    }
    // Gives a function that was queued by mistake the chance to run and show up in the log.
    h.Step(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(PromiseExtensionsTest, AThrowingFunctionRejectsTheResultInsteadOfLeavingItPending) {
    auto result = PromiseExtensions::ThenInMainThread(Promise<int>::Resolved(1), [](int) {
        throw std::runtime_error("user code failed");
    });
    // The handler's own exception takes the place of "first" as the error of the result.
    auto caught = PromiseExtensions::CatchInMainThread(Promise<int>::Rejected(std::runtime_error("first")),
                                                       [](std::exception_ptr) { throw std::runtime_error("handler"); });
    h.Step(1);
    ASSERT_TRUE(result.IsRejected());
    EXPECT_EQ(MessageOf(result.Error()), "user code failed");
    ASSERT_TRUE(caught.IsRejected());
    EXPECT_EQ(MessageOf(caught.Error()), "handler");
}

TEST_F(PromiseExtensionsTest, CatchRunsInTheLateUpdateOnFailureAndPassesSuccessAtOnce) {
    std::function<void(std::exception_ptr)> never = [&](std::exception_ptr) { log.push_back("never"); };
    // Success needs no handler, so the value 5 is there before any frame is stepped.
    auto passed = PromiseExtensions::CatchInMainThread(Promise<int>::Resolved(5), never);
    ASSERT_TRUE(passed.IsResolved());
    EXPECT_EQ(passed.Value(), 5);

    auto error = std::make_exception_ptr(std::runtime_error("broken"));
    Promise<int> source;
    MainThreadExecutor::ExecuteInUpdate([&] { log.push_back("update"); });
    auto caught = PromiseExtensions::CatchInMainThread(source, [&](std::exception_ptr e) {
        log.push_back(e == error ? "catch same error" : "catch other error");
    });
    // The handler is queued now, and the result stays pending until it has run.
    source.Reject(error);
    EXPECT_TRUE(caught.IsPending());
    h.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "catch same error"}));
    // A handler that returns normally does not turn the failure into success; the result carries
    // the original error on.
    ASSERT_TRUE(caught.IsRejected());
    EXPECT_EQ(caught.Error(), error);
}

TEST_F(PromiseExtensionsTest, FinallySettlesBeforeItsFunctionRuns) {
    auto done = PromiseExtensions::FinallyInMainThread(Promise<int>::Resolved(3), [&] { log.push_back("finally"); });
    // The result does not wait for the function, so code that follows it cannot count on the
    // function's effects.
    ASSERT_TRUE(done.IsResolved());
    EXPECT_TRUE(log.empty());
    h.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"finally"}));

    auto refused = PromiseExtensions::FinallyInMainThread(Promise<int>::Resolved(3), nullptr);
    // The refusal comes back through the returned promise, although the source was resolved, and
    // is not thrown at the caller.
    EXPECT_TRUE(refused.IsRejected()) << "a null function is refused when it is queued";
}

}  // namespace
