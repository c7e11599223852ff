#pragma once
#include <cstdint>
#include <functional>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Ease.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Transform;

enum class LoopType { Restart, Yoyo, Incremental };
// Frame tweens run after Update; fixed tweens run inside each fixed step, after physics,
// so they stay in lock-step with bodies they follow.
enum class TweenUpdate { Frame, Fixed };

// A handle to a running tween. Tweens are owned by the Tweens module; a handle outlives
// its tween safely (every call on a dead tween does nothing and IsActive() reads false).
// Setters return the handle so a tween is configured in one expression:
//   Tweens::Move(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo);
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // The curve is read over its own key span: start..end of the keys maps to 0..1 of the tween.
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // -1 loops forever. Incremental adds the whole change again on every loop.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(TweenUpdate update, bool unscaled = false);
    Tween& SetUpdate(bool unscaled);
    // The object whose destruction kills the tween and which Tweens::Kill(target) matches
    // (transform tweens target their Transform). A tween whose target is destroyed dies
    // without its OnComplete, which would write through a dead reference; OnKill still runs,
    // so owners that track their tweens hear of it.
    Tween& SetTarget(const Object& target);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);

    // Complete first jumps to the end, runs OnComplete, then OnKill. Without it only OnKill runs.
    void Kill(bool complete = false);
    void Pause();
    void Play();

    bool IsActive() const;
    bool IsPlaying() const;
    // Progress of the current loop, 0..1, before easing.
    float ElapsedPercentage() const;
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }
    uint64_t Id() const { return id_; }

private:
    friend class Tweens;
    explicit Tween(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

// Creates and steps tweens. Start values are read when a tween starts (after its delay),
// so chained tweens pick up where the previous one left the target.
class Tweens {
public:
    using FloatGetter = std::function<float()>;
    using FloatSetter = std::function<void(float)>;
    using ColorGetter = std::function<Color()>;
    using ColorSetter = std::function<void(const Color&)>;

    static Tween Move(Transform& target, const Vector3& to, float duration);
    static Tween LocalMove(Transform& target, const Vector3& to, float duration);
    // Turns along the shortest arc to the given Euler angles (degrees).
    static Tween Rotate(Transform& target, const Vector3& toEuler, float duration);
    static Tween LocalRotate(Transform& target, const Vector3& toEuler, float duration);
    static Tween LocalScale(Transform& target, const Vector3& to, float duration);
    static Tween LocalScale(Transform& target, float to, float duration);
    // Colour and fade drive any property through a getter and a setter, so materials,
    // images, sprites, texts and camera backgrounds plug in with two lambdas (and SetTarget).
    static Tween ToColor(ColorGetter get, ColorSetter set, const Color& to, float duration);
    static Tween Fade(FloatGetter get, FloatSetter set, float to, float duration);
    static Tween To(FloatGetter get, FloatSetter set, float to, float duration);
    static Tween Value(float from, float to, float duration, FloatSetter set);
    // Shakes around the pose at start and returns to it. Vibrato is shakes per second;
    // randomness (0..180 degrees) is how far each shake turns from the reverse of the last.
    static Tween ShakePosition(Transform& target, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakeRotation(Transform& target, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);

    // Kills every tween whose target is `target`; returns how many died.
    static int Kill(const Object& target, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();
    // Seeds the shakes' random source (the harness reset restores the default seed).
    static void SetSeed(uint32_t seed);

    // Runs one update pass; the runtime calls it from its systems.
    static void Step(TweenUpdate update);
    static void Reset();
};

}  // namespace engine
