/*
 * Checks step sequences and a retry timer with growing delays against simulated frames and time. A
 * sequence is filled with actions, delays, waits or routines, then started once or for several
 * passes; its first step runs inside the start call and later ones as the harness steps frames.
 * Marks carry the frame number, which lets the tests pin down how many frames each kind of step
 * costs. The retry timer calls its function on start and again after each reported failure, until
 * a limit is reached or it is reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "framework/sequences/ExponentialBackOff.h"
#include "framework/sequences/Sequence.h"
#include "framework/threading/MainThreadExecutor.h"

using namespace Velkor::Tools;
using engine::Time;

namespace {

class SequenceTest : public ::testing::Test {
protected:
    // Frame numbers at which each mark was made.
    std::function<void()> Mark(const std::string& name) {
        // Copies the name, since the argument may be a temporary, and reads the frame number when
        // the step runs rather than when it is added. The function uses the fixture and is valid
        // only as long as it lives.
        return [this, name] { marks.push_back(name + "@" + std::to_string(Time::FrameCount())); };
    }
    engine::testing::Harness h;
    std::vector<std::string> marks;
};

TEST_F(SequenceTest, FirstStepRunsInsideRunAndEachActionCostsAFrame) {
    Sequence seq = Sequence::Create();
    // In frames: a runs in 0 and b in 1, b's own frame ends at 2, the zero delay adds nothing, the
    // delay of two leads to 4 where c runs, and the end comes at 5.
    seq.AddAction(Mark("a")).AddAction(Mark("b")).AddFrameDelay(0).AddFrameDelay(2).AddAction(Mark("c"));
    seq.Run(0);
    EXPECT_EQ(marks, (std::vector<std::string>{"a@0"}));
    EXPECT_TRUE(seq.IsRunning());
    h.Step(1);
    EXPECT_EQ(marks.back(), "b@1");
    h.Step(2);
    EXPECT_EQ(marks.size(), 2u);
    h.Step(1);
    EXPECT_EQ(marks.back(), "c@4") << "one frame for b, none for a zero frame delay, two for the delay";
    EXPECT_TRUE(seq.IsRunning());
    h.Step(1);
    EXPECT_FALSE(seq.IsRunning()) << "the sequence ends one frame after its last action";
}

TEST_F(SequenceTest, EmptySequenceStartsAndEndsInsideTheCall) {
    Sequence seq = Sequence::Create();
    seq.Run(0);
    // With no steps there is no frame to wait for, so the sequence is already over when Run
    // returns.
    EXPECT_FALSE(seq.IsRunning());
}

TEST_F(SequenceTest, GameTimeDelaysFollowTheTimeScaleAndRealTimeDelaysDoNot) {
    Time::SetTimeScale(0.5f);
    float scaledAt = -1, realAt = -1;
    Sequence scaled = Sequence::Create();
    // Both sequences note real time, so the two delays are measured on the same clock: 1 s of game
    // time at scale 0.5 takes 2 s.
    scaled.AddDelay(1).AddAction([&] { scaledAt = Time::RealtimeSinceStartup(); });
    Sequence real = Sequence::Create();
    real.AddRealTimeDelay(1).AddAction([&] { realAt = Time::RealtimeSinceStartup(); });
    scaled.Run();
    real.Run();
    h.Advance(3);
    EXPECT_NEAR(realAt, 1.0, 0.02);
    EXPECT_NEAR(scaledAt, 2.0, 0.02) << "one second of game time at half speed";
}

TEST_F(SequenceTest, InitialDelayAndWaitUntil) {
    bool open = false;
    Sequence seq = Sequence::Create();
    seq.WaitUntil([&] { return open; }).AddAction(Mark("after"));
    seq.Run(0.5f);
    // The start delay of 0.5 s is long over after this second, so it is the closed condition that
    // still holds the action back.
    h.Advance(1);
    EXPECT_TRUE(marks.empty());
    open = true;
    h.Step(1);
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(SequenceTest, RepeatCountsAndPauses) {
    struct Case {
        int repeats;
        int passes;
    };
    // Zero and -5 still make one pass. The value -1 is left out because it repeats until stopped.
    const Case cases[] = {{1, 1}, {0, 1}, {-5, 1}, {3, 3}};
    for (const auto& c : cases) {
        engine::testing::Harness fresh;
        int passes = 0;
        Sequence seq = Sequence::Create();
        seq.AddAction([&] { ++passes; });
        seq.RunRepeat(c.repeats, 0, 0);
        // More frames than the longest case needs, so extra passes would be counted as well.
        fresh.Step(20);
        EXPECT_EQ(passes, c.passes) << c.repeats;
        EXPECT_FALSE(seq.IsRunning()) << c.repeats;
    }
}

TEST_F(SequenceTest, ThreePassesTwoSecondsApart) {
    std::vector<float> at;
    Sequence seq = Sequence::Create();
    seq.AddAction([&] { at.push_back(Time::GetTime()); });
    // The third argument is the pause between passes.
    seq.RunRepeat(3, 0, 2);
    h.Advance(10);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[1] - at[0], 2 + 1.0 / 60, 0.02) << "the action's frame, then the pause";
    EXPECT_NEAR(at[2] - at[1], 2 + 1.0 / 60, 0.02);
    EXPECT_FALSE(seq.IsRunning());
}

TEST_F(SequenceTest, StopEndsAfterThePassAndStopNowBeforeTheNextStep) {
    int passes = 0;
    Sequence forever = Sequence::Create();
    // Two actions make a pass two frames long, so passes begin in frames 0, 2 and 4. Stop arrives
    // in frame 5, the third pass ends in frame 6, and no fourth begins.
    forever.AddAction([&] { ++passes; }).AddAction([] {});
    forever.RunRepeat(-1);
    h.Step(5);
    forever.Stop();
    h.Step(3);
    EXPECT_FALSE(forever.IsRunning());
    EXPECT_EQ(passes, 3);

    Sequence seq = Sequence::Create();
    // The step refers to the sequence it belongs to, so the local variable must outlive the run.
    seq.AddAction(Mark("a")).AddAction([&] { seq.StopNow(); }).AddAction(Mark("never"));
    seq.Run();
    h.Step(1);
    EXPECT_TRUE(seq.IsRunning()) << "the stopping step's frame is not over yet";
    h.Step(1);
    EXPECT_FALSE(seq.IsRunning());
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(SequenceTest, MisuseLines) {
    Sequence seq = Sequence::Create();
    // Stopping an idle sequence does no more than warn. The two calls write different prefixes,
    // which the checks include.
    seq.Stop();
    EXPECT_TRUE(h.ConsoleHas("[shell]: Sequence is not Running", engine::LogLevel::Warning));
    seq.StopNow();
    EXPECT_TRUE(h.ConsoleHas("[sequence]: Sequence is not Running", engine::LogLevel::Warning));

    int runs = 0;
    // The frame delay keeps the sequence busy, so that the second Run below meets it while it is
    // running and is ignored.
    seq.AddAction([&] { ++runs; }).AddFrameDelay(3);
    seq.Run();
    EXPECT_EQ(runs, 1) << "flags left by the stops above are cleared by the start";
    seq.Run();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(h.ConsoleHas("[shell]: Sequence is already Running", engine::LogLevel::Info));
}

engine::Routine Twice(std::vector<std::string>& marks) {
    marks.push_back("routine start");
    co_await engine::NextFrame{};
    marks.push_back("routine end");
}

TEST_F(SequenceTest, AHandedOverRoutineWorksOnlyOnTheFirstPass) {
    Sequence seq = Sequence::Create();
    // A routine object can be run through once. The first pass uses it up, and it ends in frame 1,
    // where the action follows at once; in later passes it costs no frame, hence action@2 and
    // action@3.
    seq.AddAction(Twice(marks)).AddAction(Mark("action"));
    seq.RunRepeat(3);
    h.Step(10);
    EXPECT_EQ(marks, (std::vector<std::string>{"routine start", "routine end", "action@1", "action@2", "action@3"}));
}

TEST_F(SequenceTest, SequenceStoppedFromOutsideCanRunAgain) {
    Sequence seq = Sequence::Create();
    seq.AddDelay(5).AddAction(Mark("late"));
    seq.Run();
    h.Step(1);
    // Ends the sequence's routine without going through Stop or StopNow, and IsRunning has to
    // notice that.
    MainThreadExecutor::StopAllRoutines();
    EXPECT_FALSE(seq.IsRunning());
    int runs = 0;
    // Removes the old delay and its action; otherwise the new action would be placed behind them
    // and would not run inside Run.
    seq.Clear();
    seq.AddAction([&] { ++runs; });
    seq.Run();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(marks.empty());
}

TEST_F(SequenceTest, EndlessSequenceWithoutStepsWaitsAFramePerPass) {
    Sequence seq = Sequence::Create();
    // A pass without steps takes no time of its own. If it did not wait a frame, the endless loop
    // would spin inside this call.
    seq.RunRepeat(-1);  // must return
    EXPECT_TRUE(seq.IsRunning());
    h.Step(3);
    seq.Stop();
    h.Step(2);
    EXPECT_FALSE(seq.IsRunning());
}

TEST_F(SequenceTest, StaticFormsRunWithoutAHandle) {
    Sequence::Run(Mark("now"));
    Sequence::Run(Mark("later"), 0.5f);
    int factoryCalls = 0;
    // Called once per pass, so each pass gets a new routine, unlike a routine object handed over
    // directly. The lambda has no co_await and is a plain function that returns an empty routine.
    Sequence::RunRepeat([&]() -> engine::Routine {
        ++factoryCalls;
        return engine::Routine();
    }, 2, 0, 0);
    h.Advance(1);
    EXPECT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], "now@0");
    EXPECT_EQ(factoryCalls, 2);
}

// Retries after 0.5, 1, 2, 4 and 8 s; the sixth failure gives up.
TEST(ExponentialBackOffTest, ScheduleAndSixthFailure) {
    engine::testing::Harness h;
    std::vector<std::pair<int, float>> tries;
    // The arguments after the function are the first delay, the growth factor and the number of
    // failures allowed.
    ExponentialBackOff backOff([&](int index) { tries.emplace_back(index, Time::GetTime()); }, 0.5f, 2, 6);
    backOff.Start();
    EXPECT_TRUE(backOff.IsPending());
    for (int failure = 1; failure <= 5; ++failure) {
        float failedAt = Time::GetTime();
        backOff.Failed();
        // Longer than the longest delay of 8 s, so exactly one retry falls into each turn of the
        // loop.
        h.Advance(9);
        ASSERT_EQ(tries.size(), static_cast<size_t>(failure + 1));
        EXPECT_EQ(tries.back().first, failure);
        EXPECT_NEAR(tries.back().second - failedAt, 0.5f * float(1 << (failure - 1)), 0.02) << failure;
    }
    // The sixth failure reaches the limit and schedules nothing. The tries stay at six, with
    // indexes 0 to 5, while the index itself has moved on to 6.
    backOff.Failed();
    EXPECT_TRUE(backOff.HasFailed());
    EXPECT_FALSE(backOff.IsPending());
    h.Advance(20);
    EXPECT_EQ(tries.size(), 6u);
    EXPECT_EQ(backOff.RepetitionIndex(), 6);
}

TEST(ExponentialBackOffTest, SuccededKeepsAScheduledRetryAndResetCancelsIt) {
    engine::testing::Harness h;
    int calls = 0;
    ExponentialBackOff backOff([&](int) { ++calls; }, 1, 3, -1);
    backOff.Start();
    backOff.Failed();
    backOff.Succeded();
    EXPECT_TRUE(backOff.HasSucceded());
    EXPECT_EQ(backOff.RepetitionIndex(), 1);
    // One failure had raised the delay to 1 * 3; success sets it back to 1 but leaves the index at
    // 1.
    EXPECT_FLOAT_EQ(backOff.CurrentDelay(), 1);
    h.Advance(1.5);
    EXPECT_EQ(calls, 2) << "the retry scheduled before the success still runs";

    backOff.Failed();
    backOff.Reset();
    // Long enough for the 1 s retry to have fired if it had not been cancelled.
    h.Advance(3);
    EXPECT_EQ(calls, 2) << "reset cancels the waiting retry";
    EXPECT_EQ(backOff.RepetitionIndex(), 0);
}

TEST(ExponentialBackOffTest, WithoutLimitTheDelayKeepsGrowing) {
    engine::testing::Harness h;
    ExponentialBackOff backOff([](int) {}, 0.5f, 2, -1);
    backOff.Start();
    // Each failure doubles the delay even though no time passes in between: 0.5 * 2^20 = 524288 s,
    // with no upper bound applied.
    for (int i = 0; i < 20; ++i) backOff.Failed();
    EXPECT_FALSE(backOff.HasFailed());
    EXPECT_FLOAT_EQ(backOff.CurrentDelay(), 0.5f * float(1 << 20));
}

TEST(ExponentialBackOffTest, DestroyedWithARetryWaitingIsSafe) {
    engine::testing::Harness h;
    int calls = 0;
    {
        // The inner scope destroys the timer while its 0.1 s retry is waiting. The counter lives
        // outside it, and the one call it holds comes from Start.
        ExponentialBackOff backOff([&](int) { ++calls; }, 0.1f, 2, 5);
        backOff.Start();
        backOff.Failed();
    }
    h.Advance(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
