/*
 * Checks how a promise settles once and passes its value or error down a chain of Then, Catch and
 * Finally steps. Each step gives a new promise, so the tests keep the end of a chain and settle
 * its source. Errors stay inside the chain until Done hands an unhandled one to a hook shared by
 * the whole process, which the fixture points at a vector and resets afterwards. Most tests settle
 * on their own thread and can read results at once, because continuations run inside the settling
 * call. ExceptionMessage turns stored errors into text to compare.
 */
#include "engine/async/Promise.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Collects what reaches the unhandled-rejection hook.
class PromiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Promises::SetUnhandledRejectionHook([this](std::exception_ptr e) { unhandled.push_back(ExceptionMessage(e)); });
    }
    // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override { Promises::Reset(); }

    // Needs no lock, as the tests call Done only on the test thread.
    std::vector<std::string> unhandled;
};

// The stored type stays std::runtime_error, which the EXPECT_THROW on Value in the rejection cases
// relies on.
std::exception_ptr Boom() { return std::make_exception_ptr(std::runtime_error("boom")); }

TEST_F(PromiseTest, ThenChainsValuesVoidAndFlattensReturnedPromises) {
    Promise<std::string> inner;
    Promise<int> source;
    std::vector<std::string> seen;

    // The value changes type along the way: int, then void after the push_back, then the string of
    // inner, because a returned promise is unwrapped instead of nested.
    Promise<std::string> end = source.Then([](int v) { return v * 3; })
                                   .Then([&](int v) { seen.push_back(std::to_string(v)); })
                                   .Then([&] { return inner; })
                                   .Then([](const std::string& s) { return s + "!"; });

    // Runs the first steps at once: 2 * 3 gives "6", then the third step returns inner, which is
    // still pending and holds up the end.
    source.Resolve(2);
    EXPECT_EQ(seen, std::vector<std::string>{"6"});
    EXPECT_TRUE(end.IsPending()) << "the chain must wait for the returned promise";
    inner.Resolve("hole");
    ASSERT_TRUE(end.IsResolved());
    EXPECT_EQ(end.Value(), "hole!");
}

struct RejectionCase {
    const char* name;
    // Builds a chain from a resolved source; the chain must end rejected with "boom".
    Promise<int> (*build)(Promise<int> source, int& stepsRun);
};

const RejectionCase kRejectionCases[] = {
    {"rejected source skips every Then",
     [](Promise<int>, int& steps) {
         // This case ignores the source and starts from its own rejected promise. The comma
         // expression counts the step and still passes v on.
         return Promise<int>::Rejected(Boom()).Then([&](int v) { return ++steps, v; }).Then([&](int v) {
             return ++steps, v;
         });
     }},
    {"throwing Then rejects what follows",
     [](Promise<int> s, int& steps) {
         // The return type is spelled out because a body that only throws would be deduced as
         // void, while the next step takes an int.
         return s.Then([](int) -> int { throw std::runtime_error("boom"); }).Then([&](int v) { return ++steps, v; });
     }},
    {"returned rejected promise is flattened",
     [](Promise<int> s, int& steps) {
         // Nothing is thrown here: the handler returns normally, and the failure comes from the
         // promise it returns.
         return s.Then([](int) { return Promise<int>::Rejected(std::runtime_error("boom")); }).Then([&](int v) {
             return ++steps, v;
         });
     }},
    {"throwing Finally rejects a resolved chain",
     [](Promise<int> s, int& steps) {
         // The source holds 1, but an error thrown in Finally replaces that value.
         return s.Finally([] { throw std::runtime_error("boom"); }).Then([&](int v) { return ++steps, v; });
     }},
    {"rethrowing Catch keeps it rejected",
     [](Promise<int>, int& steps) {
         return Promise<int>::Rejected(Boom())
             .Catch([](std::exception_ptr e) -> int { std::rethrow_exception(e); })
             .Then([&](int v) { return ++steps, v; });
     }},
    {"void step throwing rejects",
     [](Promise<int> s, int& steps) {
         // Without a return type this handler is a void step, so the one after it takes no
         // argument.
         return s.Then([](int) { throw std::runtime_error("boom"); }).Then([&] { return ++steps; });
     }},
};

TEST_F(PromiseTest, RejectionReachesTheEndOfTheChain) {
    for (const auto& c : kRejectionCases) {
        SCOPED_TRACE(c.name);
        int steps = 0;
        // The source is already settled, so the whole chain runs inside build and its end can be
        // checked right away.
        Promise<int> end = c.build(Promise<int>::Resolved(1), steps);
        ASSERT_TRUE(end.IsRejected());
        EXPECT_EQ(ExceptionMessage(end.Error()), "boom");
        EXPECT_EQ(steps, 0) << "steps after the failure must be skipped";
        EXPECT_THROW(end.Value(), std::runtime_error);
    }
    EXPECT_TRUE(unhandled.empty()) << "only Done reports";
}

TEST_F(PromiseTest, CatchAndFinallyRunInChainOrder) {
    struct Case {
        bool reject;
        std::string expected;
        int value;
    };
    // Resolved: 0 + 1 = 1, Catch is skipped, and 1 * 10 = 10. Rejected: Then is skipped, Catch
    // supplies 7, and 7 * 10 = 70. Finally runs in both cases and leaves the value alone.
    for (const Case& c : {Case{false, "then finally after", 10}, Case{true, "catch finally after", 70}}) {
        SCOPED_TRACE(c.reject ? "rejected" : "resolved");
        std::string log;
        auto add = [&](const char* step) { log += log.empty() ? step : std::string(" ") + step; };
        Promise<int> source;
        Promise<int> end = source.Then([&](int v) { return add("then"), v + 1; })
                               .Catch([&](std::exception_ptr) { return add("catch"), 7; })
                               .Finally([&] { add("finally"); })
                               .Then([&](int v) { return add("after"), v * 10; });
        EXPECT_EQ(log, "");
        c.reject ? source.Reject(Boom()) : source.Resolve(0);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(end.Value(), c.value);
    }
}

TEST_F(PromiseTest, TwoHandlerThenPicksTheBranch) {
    auto twoWay = [](Promise<int> p) {
        // Just one of the two handlers runs. Both return a string, so the result has the same type
        // on either branch.
        return p.Then([](int v) { return std::to_string(v); },
                      [](std::exception_ptr e) { return "failed: " + ExceptionMessage(e); });
    };
    EXPECT_EQ(twoWay(Promise<int>::Resolved(4)).Value(), "4");
    EXPECT_EQ(twoWay(Promise<int>::Rejected(Boom())).Value(), "failed: boom");
}

TEST_F(PromiseTest, ContinuationRunsOnSettlingThreadOrAtOnceWhenAlreadySettled) {
    Promise<int> early;
    std::thread::id ranOn;
    early.Then([&](int) { ranOn = std::this_thread::get_id(); });
    std::thread settler([&] { early.Resolve(1); });
    // Read the id before join, because a joined std::thread reports only the empty id.
    std::thread::id settlerId = settler.get_id();
    settler.join();
    EXPECT_EQ(ranOn, settlerId);

    Promise<void> late;
    // Settled and joined before anything is attached, so the Then below can't be run by that
    // thread.
    std::thread([&] { late.Resolve(); }).join();
    bool ran = false;
    late.Then([&] { ran = true, ranOn = std::this_thread::get_id(); });
    EXPECT_TRUE(ran) << "added after settlement: runs inside Then";
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(PromiseTest, RacingSettlersOneWinsAndEachContinuationRunsOnce) {
    constexpr int kThreads = 16;
    for (int round = 0; round < 50; ++round) {
        Promise<int> p;
        std::atomic<int> wins{0}, runs{0}, added{0};
        // Holds every thread until all 16 have arrived, so that settling and chaining really
        // overlap.
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                // A third settle, the rest chain while the settle is in flight.
                if (i % 3 == 0) {
                    // Threads 0, 3, 6, 9, 12 and 15 settle: the even ones resolve, the odd ones
                    // reject. Either kind may win, but just one call returns true.
                    bool won = (i % 2 == 0) ? p.Resolve(i) : p.Reject(Boom());
                    wins += won ? 1 : 0;
                } else {
                    ++added;
                    // Finally runs on either outcome, so runs must equal added no matter which
                    // settler won.
                    p.Finally([&] { ++runs; });
                }
            });
        }
        for (auto& t : threads) t.join();
        ASSERT_EQ(wins.load(), 1);
        ASSERT_EQ(runs.load(), added.load());
        EXPECT_FALSE(p.IsPending());
        EXPECT_FALSE(p.Resolve(-1)) << "settling twice is ignored";
    }
}

TEST_F(PromiseTest, AllKeepsOrderRejectsOnFirstErrorAndResolvesEmptyAtOnce) {
    std::vector<Promise<int>> parts(3);
    Promise<std::vector<int>> all = Promise<int>::All(parts);
    // Parts settle in the order 2, 0, 1, yet the results follow their index: 10, 20, 30.
    parts[2].Resolve(30);
    parts[0].Resolve(10);
    EXPECT_TRUE(all.IsPending());
    parts[1].Resolve(20);
    EXPECT_EQ(all.Value(), (std::vector<int>{10, 20, 30}));

    std::vector<Promise<int>> failing(3);
    Promise<std::vector<int>> failed = Promise<int>::All(failing);
    // Part 1 fails first in time, so its error is kept over the later one from part 0, despite the
    // lower index.
    failing[1].Reject(std::runtime_error("first"));
    failing[0].Reject(std::runtime_error("second"));
    failing[2].Resolve(3);
    EXPECT_EQ(ExceptionMessage(failed.Error()), "first");

    // An empty list has no part whose settling could complete it, so it must be resolved on
    // return.
    EXPECT_TRUE(Promise<int>::All({}).IsResolved());
    EXPECT_TRUE(Promise<int>::All({}).Value().empty());
    EXPECT_TRUE(Promise<void>::All({}).IsResolved());

    std::vector<Promise<void>> voids(2);
    Promise<void> allVoid = Promise<void>::All(voids);
    voids[1].Resolve();
    EXPECT_TRUE(allVoid.IsPending());
    voids[0].Resolve();
    EXPECT_TRUE(allVoid.IsResolved());
}

TEST_F(PromiseTest, DoneReportsOnlyUnhandledErrors) {
    struct Case {
        const char* name;
        void (*run)();
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"rejection without handler", [] { Promise<int>::Rejected(Boom()).Then([](int v) { return v; }).Done(); },
         {"boom"}},
        {"throwing resolution handler", [] { Promise<void>::Resolved().Done([] { throw std::logic_error("late"); }); },
         {"late"}},
        {"throwing rejection handler",
         [] { Promise<void>::Rejected(Boom()).Done([] {}, [](std::exception_ptr) { throw std::logic_error("again"); }); },
         {"again"}},
        {"rejection handler given", [] { Promise<void>::Rejected(Boom()).Done([] {}, [](std::exception_ptr) {}); }, {}},
        {"marked handled",
         [] {
             // Done is called without a rejection handler here; the mark alone keeps the error
             // from the hook.
             auto p = Promise<void>::Rejected(Boom());
             p.MarkHandled();
             p.Done();
         },
         {}},
        {"resolved", [] { Promise<int>::Resolved(1).Done([](int) {}); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one vector, so an earlier report would otherwise show up in the next
        // comparison.
        unhandled.clear();
        c.run();
        EXPECT_EQ(unhandled, c.expected);
    }
}

TEST_F(PromiseTest, DefaultHookLogsAnErrorAndAThrowingHookIsContained) {
    Debug::Capture(true);
    Debug::ClearCaptured();
    // Passing null brings back the default hook, which logs the error; this also disconnects the
    // fixture's vector.
    Promises::SetUnhandledRejectionHook(nullptr);
    Promise<void>::Rejected(std::runtime_error("lost ball")).Done();
    Promises::SetUnhandledRejectionHook([](std::exception_ptr) { throw std::runtime_error("hook broke"); });
    Promise<void> settling;
    bool laterRan = false;
    // Done is attached ahead of the chain below, so an exception escaping from its hook could cut
    // off the continuation behind it.
    settling.Done();
    // The rejection skips Then and reaches Catch; setting the flag in both shows that the chain
    // ran at all.
    settling.Then([&] { laterRan = true; }).Catch([&](std::exception_ptr) { laterRan = true; });
    settling.Reject(Boom());
    auto lines = Debug::Captured();
    Debug::Capture(false);
    Debug::ClearCaptured();

    EXPECT_TRUE(laterRan) << "a throwing hook must not skip the other continuations";
    // One line comes from the default hook and one from the hook that threw; the error it was
    // given, "boom", is not checked for.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("lost ball"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[1].text.find("hook broke"), std::string::npos) << lines[1].text;
}

TEST_F(PromiseTest, MisuseIsReportedNotUndefined) {
    Promise<int> pending;
    // Reading too early throws a logic_error instead of blocking, whereas a rejected promise
    // throws its stored error.
    EXPECT_THROW(pending.Value(), std::logic_error);

    Promise<int> nullReject;
    // Even without an exception to store, the promise must count as rejected and give a message
    // that isn't empty.
    nullReject.Reject(std::exception_ptr{});
    ASSERT_TRUE(nullReject.IsRejected());
    EXPECT_NE(ExceptionMessage(nullReject.Error()), "");
}

TEST(ExceptionMessageTest, ReadsEveryKindOfThrownThing) {
    struct Case {
        std::exception_ptr error;
        std::string expected;
    };
    // Standard exceptions give their what() text, thrown strings and literals give themselves,
    // other types a fixed text, and a null pointer its own.
    const Case cases[] = {
        {std::make_exception_ptr(std::out_of_range("range")), "range"},
        {std::make_exception_ptr(std::string("text")), "text"},
        {std::make_exception_ptr("literal"), "literal"},
        {std::make_exception_ptr(42), "unknown error"},
        {nullptr, "no error"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExceptionMessage(c.error), c.expected);
}

}  // namespace
}  // namespace engine
