/*
 * Drives tweens with simulated frames from the test harness and checks their values and callbacks
 * at chosen times. Step runs a number of frames and Advance a span of seconds, so the time behind
 * each expected value is known. A table covers completion, kill, loop and time scale rules on one
 * shared kind of move; the later tests cover eases, late start values, rotation, creation inside a
 * frame and seeded shakes. Several tests step one frame before making a tween, so that its time
 * starts with the first full frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Marks a case whose x is not checked, because its object has been destroyed. NaN never equals
// itself, so the test for it must be std::isnan.
constexpr float kSkip = NAN;

struct Counts {
    int complete = 0;
    int kill = 0;
};

// A linear 0 -> 10 move along x over one second, with its callbacks counted.
struct MoveFixture {
    // Members are initialised in this order: the harness must exist and have stepped before the
    // object and tween are made. The callbacks capture this, so the fixture must stay where it was
    // built.
    engine::testing::Harness h;
    bool warm = (h.Step(1), true);  // the first frame has no delta
    SceneObject& obj = SceneObject::Create("mover");
    Counts counts;
    Tween tween = Tweens::LocalMove(obj.GetTransform(), {10, 0, 0}, 1.f)
                      .SetEase(Ease::Linear)
                      .OnComplete([this] { ++counts.complete; })
                      .OnKill([this] { ++counts.kill; });
    float X() const { return obj.GetTransform().LocalPosition().x; }
};

// One row of the table: configure adjusts the new tween and may be empty, act moves time or kills,
// and the rest is the expected outcome.
struct RuleCase {
    const char* what;
    std::function<void(Tween&)> configure;
    std::function<void(MoveFixture&)> act;
    int complete;
    int kill;
    float x;
    bool active;
};

}  // namespace

TEST(Tween, CompletionAndKillRules) {
    // The expected x follows from 10 units per second. A 0.5 s delay leaves 0.25 s of 0.75, giving
    // 2.5. A yoyo at 1.25 s is a quarter of the way back, giving 7.5, and at 10.25 s it has done
    // ten whole loops and runs forward again, giving 2.5. Incremental at 1.5 s gives 10 + 5 = 15.
    // Killing the endless yoyo with completion at 1.25 s ends a backward loop, so x is 0.
    const RuleCase cases[] = {
        {"runs to its end", {}, [](MoveFixture& f) { f.h.Advance(1.2); }, 1, 1, 10, false},
        {"half way", {}, [](MoveFixture& f) { f.h.Advance(0.5); }, 0, 0, 5, true},
        {"kill without completion stays put", {},
         [](MoveFixture& f) { f.h.Advance(0.5), f.tween.Kill(); }, 0, 1, 5, false},
        {"kill with completion jumps to the end", {},
         [](MoveFixture& f) { f.h.Advance(0.5), f.tween.Kill(true); }, 1, 1, 10, false},
        {"kill twice runs the callbacks once", {},
         [](MoveFixture& f) { f.tween.Kill(true), f.tween.Kill(true); }, 1, 1, 10, false},
        {"kill by target", {},
         [](MoveFixture& f) {
             // The transform passed to LocalMove is the tween's target, and the result is the
             // number of tweens killed.
             EXPECT_EQ(Tweens::Kill(f.obj.GetTransform()), 1);
             f.h.Advance(1);
         }, 0, 1, 0, false},
        {"kill by another target leaves it", {},
         [](MoveFixture& f) {
             // The scene object is a different target from its own transform, so nothing matches
             // and the move runs to its end.
             EXPECT_EQ(Tweens::Kill(f.obj), 0);
             f.h.Advance(1.1);
         }, 1, 1, 10, false},
        {"kill by target with completion", {},
         [](MoveFixture& f) { Tweens::Kill(f.obj.GetTransform(), true); }, 1, 1, 10, false},
        {"destroyed target dies without completing", {},
         [](MoveFixture& f) { f.h.Advance(0.5), Destroy(f.obj), f.h.Advance(1); }, 0, 1, kSkip, false},
        {"delay holds the start", [](Tween& t) { t.SetDelay(0.5f); },
         [](MoveFixture& f) { f.h.Advance(0.75); }, 0, 0, 2.5f, true},
        {"restart loops", [](Tween& t) { t.SetLoops(3); }, [](MoveFixture& f) { f.h.Advance(2.5); }, 0, 0, 5, true},
        {"yoyo comes back", [](Tween& t) { t.SetLoops(2, LoopType::Yoyo); },
         [](MoveFixture& f) { f.h.Advance(1.25); }, 0, 0, 7.5f, true},
        {"yoyo twice ends at the start", [](Tween& t) { t.SetLoops(2, LoopType::Yoyo); },
         [](MoveFixture& f) { f.h.Advance(2.1); }, 1, 1, 0, false},
        {"incremental adds the change again", [](Tween& t) { t.SetLoops(2, LoopType::Incremental); },
         [](MoveFixture& f) { f.h.Advance(1.5); }, 0, 0, 15, true},
        {"incremental ends after all loops", [](Tween& t) { t.SetLoops(2, LoopType::Incremental); },
         [](MoveFixture& f) { f.h.Advance(2.5); }, 1, 1, 20, false},
        {"endless yoyo never completes", [](Tween& t) { t.SetLoops(-1, LoopType::Yoyo); },
         [](MoveFixture& f) { f.h.Advance(10.25); }, 0, 0, 2.5f, true},
        {"endless kill with completion ends the current loop", [](Tween& t) { t.SetLoops(-1, LoopType::Yoyo); },
         [](MoveFixture& f) { f.h.Advance(1.25), f.tween.Kill(true); }, 1, 1, 0, false},
        {"paused holds", {}, [](MoveFixture& f) { f.tween.Pause(), f.h.Advance(2); }, 0, 0, 0, true},
        {"played again resumes", {}, [](MoveFixture& f) { f.tween.Pause(), f.h.Advance(2), f.tween.Play(), f.h.Advance(0.5); },
         0, 0, 5, true},
        {"scaled time stops with the time scale", {},
         [](MoveFixture& f) { Time::SetTimeScale(0), f.h.Advance(0.5); }, 0, 0, 0, true},
        {"unscaled ignores the time scale", [](Tween& t) { t.SetUpdate(true); },
         [](MoveFixture& f) { Time::SetTimeScale(0), f.h.Advance(0.5); }, 0, 0, 5, true},
        {"fixed step runs in fixed steps", [](Tween& t) { t.SetUpdate(TweenUpdate::Fixed); },
         [](MoveFixture& f) { f.h.Advance(0.5); }, 0, 0, 5, true},
        {"completion may kill other tweens",
         [](Tween& t) { t.OnComplete([] { Tweens::KillAll(); }); }, [](MoveFixture& f) { f.h.Advance(1.1); }, 0, 1, 10,
         false},
    };
    for (auto& c : cases) {
        // Each case needs its own harness and counters, since some cases set the time scale to 0
        // and later ones expect time to run.
        MoveFixture f;
        // The last case replaces the counting OnComplete here, which is why it expects no
        // completions although x reaches 10.
        if (c.configure) c.configure(f.tween);
        c.act(f);
        EXPECT_EQ(f.counts.complete, c.complete) << c.what;
        EXPECT_EQ(f.counts.kill, c.kill) << c.what;
        EXPECT_EQ(f.tween.IsActive(), c.active) << c.what;
        if (!std::isnan(c.x)) {
            EXPECT_NEAR(f.X(), c.x, 0.02f) << c.what;
        }
    }
}

TEST(Tween, EasesByNameAndByCurve) {
    struct Case {
        const char* what;
        std::function<void(Tween&)> ease;
        float atQuarter;
    };
    // At a quarter of the time, out-quad gives 1 - 0.75 * 0.75 = 0.4375 of the way to 10. The
    // curve spans 2 seconds but is stretched over the tween's one, so it is read at 0.5; its
    // smooth step there is 0.15625. Read at 0.25 it would give about 0.043.
    const Case cases[] = {
        {"default is out-quad", [](Tween&) {}, 4.375f},
        {"in-back dips below the start", [](Tween& t) { t.SetEase(Ease::InBack); }, -0.641f},
        {"curve read over its own span", [](Tween& t) { t.SetEase(AnimationCurve::EaseInOut(0, 0, 2, 1)); }, 1.5625f},
    };
    for (auto& c : cases) {
        engine::testing::Harness h;
        h.SetFrameDelta(0.05);
        h.Step(1);
        float v = -100;
        Tween t = Tweens::Value(0, 10, 1, [&v](float x) { v = x; });
        c.ease(t);
        h.Advance(0.25);
        EXPECT_NEAR(v, c.atQuarter, 1e-3f) << c.what;
        h.Advance(1);
        EXPECT_FLOAT_EQ(v, 10) << c.what;
    }
}

TEST(Tween, StartValuesAreReadWhenTheDelayEnds) {
    engine::testing::Harness h;
    h.Step(1);
    Color c = Color::Black();
    Tweens::ToColor([&c] { return c; }, [&c](const Color& v) { c = v; }, Color::White(), 1).SetEase(Ease::Linear).SetDelay(0.5f);
    c = {1, 0, 0, 0};  // changed before the tween starts: the tween must start from here
    h.Advance(1.0);
    // Half a second of delay and half of the tween have passed. Red goes from 1 to 1 and stays
    // put; had black been taken as the start when the tween was made, it would be 0.5 here.
    EXPECT_NEAR(c.r, 1, 1e-4f);
    EXPECT_NEAR(c.g, 0.5f, 0.02f);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
}

TEST(Tween, RotatesAlongTheShortestArc) {
    engine::testing::Harness h;
    auto& obj = SceneObject::Create();
    h.Step(1);
    obj.GetTransform().SetEulerAngles({0, 350, 0});
    Tweens::Rotate(obj.GetTransform(), {0, 20, 0}, 1).SetEase(Ease::Linear);
    h.Advance(0.5);
    Vector3 fwd = obj.GetTransform().Forward();
    // From 350 to 20 the short way is 30 degrees through 0, so halfway is 5; the long way would
    // pass 185. Measuring the forward vector avoids the wrap of Euler angles.
    EXPECT_NEAR(math::SignedAngle({0, 0, 1}, fwd, {0, 1, 0}), 5, 0.5f);
    h.Advance(0.6);
    EXPECT_NEAR(obj.GetTransform().EulerAngles().y, 20, 1e-3f);
}

TEST(Tween, ATweenMadeDuringAFrameStartsWithTheNextOne) {
    struct Starter : Behaviour {
        float value = -1;
        bool made = false;
        void Update() override {
            // Update runs every frame, so the flag keeps it from starting a second tween that
            // would write to the same value.
            if (made) return;
            made = true;
            Tweens::Value(0, 1, 1, [this](float v) { value = v; }).SetEase(Ease::Linear);
        }
    };
    engine::testing::Harness h;
    auto& s = SceneObject::Create().AddComponent<Starter>();
    h.Step(1);
    EXPECT_EQ(s.value, -1) << "no time passed for the tween yet";
    // Sixty frames make one second: 30 give 0.5, 29 more leave the value just short of 1, and the
    // last one lands on it. Had the creating frame counted, each check would be a frame ahead.
    h.Step(30);
    EXPECT_NEAR(s.value, 0.5f, 1e-4f);
    h.Step(29);
    EXPECT_LT(s.value, 1.f);
    h.Step(1);
    EXPECT_EQ(s.value, 1.f);
}

TEST(Tween, ShakesStayInStrengthFadeAndReturnHome) {
    auto sample = [](uint32_t seed, bool rotation, std::vector<Vector3>* trace) {
        engine::testing::Harness h;
        Tweens::SetSeed(seed);
        auto& obj = SceneObject::Create();
        Transform& t = obj.GetTransform();
        t.SetLocalPosition({1, 2, 3});
        Vector3 strength(0.3f, 0.3f, 0);
        Tween tw = rotation ? Tweens::ShakeRotation(t, 0.7f, {0, 0, 30}) : Tweens::ShakePosition(t, 0.7f, strength);
        float early = 0, late = 0;
        for (int i = 0; i < 42; ++i) {
            h.Step(1);
            // Rotation runs use a zero offset, so the position limits below hold trivially and
            // their result is judged from the trace and the final rotation.
            Vector3 off = rotation ? Vector3(0, 0, 0) : t.LocalPosition() - Vector3(1, 2, 3);
            EXPECT_LE(std::abs(off.x), 0.3f + 1e-5f);
            EXPECT_LE(std::abs(off.y), 0.3f + 1e-5f);
            EXPECT_EQ(off.z, 0.f);
            // The 42 samples fall into thirds of 14; the peak of the last third must be below that
            // of the first.
            if (i < 14) early = std::max(early, glm::length(off));
            if (i >= 28) late = std::max(late, glm::length(off));
            if (trace) trace->push_back(rotation ? t.LocalEulerAngles() : off);
        }
        // The first step carries no delta, so the samples cover 41 frames of time and this step
        // brings it to 42/60 = 0.7 s, the shake's end.
        h.Step(1);
        EXPECT_FALSE(tw.IsActive());
        if (!rotation) {
            EXPECT_EQ(t.LocalPosition(), Vector3(1, 2, 3));
            EXPECT_LT(late, early) << "fade out";
        } else {
            EXPECT_NEAR(glm::dot(t.LocalRotation(), Quaternion(1, 0, 0, 0)), 1, 1e-6f);
        }
    };
    std::vector<Vector3> a, b, c;
    sample(7, false, &a);
    sample(7, false, &b);
    sample(8, false, &c);
    EXPECT_EQ(a, b) << "same seed, same shake";
    EXPECT_NE(a, c);
    std::vector<Vector3> r;
    sample(7, true, &r);
    bool turned = false;
    // Angles may be read as 0 to 360, so a turn of -5 shows as 355. The range accepts a turn of
    // more than one degree either way.
    for (auto& e : r) turned |= e.z > 1 && e.z < 359;
    EXPECT_TRUE(turned);
}
