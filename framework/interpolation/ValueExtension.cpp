/*
 * Runs timed value animations as main-thread routines, and gives small stateless helpers for
 * vectors, rectangles, hexadecimal bytes and textures. Int and float animations go straight
 * through the one coroutine CountTo. Vector animations run that same coroutine on a float from 0
 * to 1 and turn each value into a point between start and target. The IncrementTo overloads hand
 * the routine to MainThreadExecutor, while the SubCountTo functions only return it for the caller
 * to start.
 */
#include "framework/interpolation/ValueExtension.h"

#include <cmath>
#include <span>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "framework/threading/MainThreadExecutor.h"

namespace Velkor::Tools {

namespace {

constexpr float kDegToRad = 0.017453292f;

// The owner test of every step: no owner means nobody to outlive.
struct OwnerWatch {
    // `watched` records whether an owner was given at all; `ref` alone could not tell "no owner"
    // from "owner destroyed", and the first must count as alive.
    explicit OwnerWatch(const engine::Object* owner) : watched(owner != nullptr), ref(owner) {}
    bool Alive() const { return !watched || static_cast<bool>(ref); }
    bool watched;
    engine::Ref<const engine::Object> ref;
};

// One animation: the value at each frame, from the eased progress, until the duration has
// passed in real time; then the exact target.
template <class V>
engine::Routine CountTo(V start, V target, float duration, std::function<void(V)> step, std::function<void()> finish,
                        Easings::EasingFunctions easing, OwnerWatch owner) {
    // The arithmetic is in float for every V, so an int animation truncates between the ends: from
    // 0 to 10, an eased progress of 0.25 gives 2.5 and the step gets 2.
    const float initialValue = static_cast<float>(start);
    const float diff = static_cast<float>(target) - static_cast<float>(start);
    float lastTime = engine::Time::RealtimeSinceStartup();
    float timer = 0.f;
    for (;;) {
        // Checked again after every wait, because the owner may die between frames. The loop is
        // left for the final step only after this test has passed, so that step is covered too.
        if (!owner.Alive()) co_return;
        // Tested before the division below: a zero or negative duration goes straight to the
        // target and never divides by zero.
        if (timer >= duration) break;
        step(static_cast<V>(initialValue + Easings::Interpolate(timer / duration, easing) * diff));
        co_await engine::NextFrame{};
        const float now = engine::Time::RealtimeSinceStartup();
        timer += now - lastTime;
        lastTime = now;
    }
    // Passes the target itself, not start plus difference, so rounding cannot leave the value
    // slightly off.
    step(target);
    // The owner is tested once more because the last step may itself have destroyed it.
    if (finish && owner.Alive()) finish();
}

template <class Vec>
void VectorTo(Vec start, Vec target, float duration, std::function<void(Vec)> step, std::function<void()> finish,
              Easings::EasingFunctions easing, const engine::Object* owner) {
    const Vec diff = target - start;
    // Captures by value, since the lambda lives on in the routine after this function has
    // returned. From (0, 0) to (4, 2), a value of 0.5 gives (2, 1).
    auto each = [start, diff, step = std::move(step)](float value) { step(start + diff * value); };
    MainThreadExecutor::ExecuteRoutine(
        CountTo<float>(0.f, 1.f, duration, std::move(each), std::move(finish), easing, OwnerWatch(owner)));
}

}  // namespace

engine::Routine ValueExtension::IntSubCountTo(int start, int target, float duration, Step<int> step, Finish finish,
                                              Easing easing, const engine::Object* owner) {
    // The raw pointer is wrapped before the routine exists, so the coroutine keeps a watch on the
    // owner and not the bare pointer.
    return CountTo<int>(start, target, duration, std::move(step), std::move(finish), easing, OwnerWatch(owner));
}

engine::Routine ValueExtension::FloatSubCountTo(float start, float target, float duration, Step<float> step,
                                                Finish finish, Easing easing, const engine::Object* owner) {
    return CountTo<float>(start, target, duration, std::move(step), std::move(finish), easing, OwnerWatch(owner));
}

void ValueExtension::IncrementTo(int start, int target, float duration, Step<int> step, Finish finish, Easing easing,
                                 const engine::Object* owner) {
    MainThreadExecutor::ExecuteRoutine(
        IntSubCountTo(start, target, duration, std::move(step), std::move(finish), easing, owner));
}

void ValueExtension::IncrementTo(float start, float target, float duration, Step<float> step, Finish finish,
                                 Easing easing, const engine::Object* owner) {
    MainThreadExecutor::ExecuteRoutine(
        FloatSubCountTo(start, target, duration, std::move(step), std::move(finish), easing, owner));
}

void ValueExtension::IncrementTo(engine::Vector2 start, engine::Vector2 target, float duration,
                                 Step<engine::Vector2> step, Finish finish, Easing easing,
                                 const engine::Object* owner) {
    VectorTo(start, target, duration, std::move(step), std::move(finish), easing, owner);
}

void ValueExtension::IncrementTo(engine::Vector3 start, engine::Vector3 target, float duration,
                                 Step<engine::Vector3> step, Finish finish, Easing easing,
                                 const engine::Object* owner) {
    VectorTo(start, target, duration, std::move(step), std::move(finish), easing, owner);
}

engine::Vector2 ValueExtension::DegreeToVector2(float degree) { return RadianToVector2(degree * kDegToRad); }

// A unit vector, with the angle measured from the x axis towards y: 0 gives (1, 0), a quarter turn
// about (0, 1).
engine::Vector2 ValueExtension::RadianToVector2(float radian) { return {std::cos(radian), std::sin(radian)}; }

// The comparison is strict, so an epsilon of 0 is false even for equal values; a NaN on either
// side is false too.
bool ValueExtension::AlmostEqual(float a, float b, float epsilon) { return std::fabs(a - b) < epsilon; }

engine::Vector2 ValueExtension::Rotate(engine::Vector2 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    // The standard rotation matrix: (1, 0) turned by 90 degrees becomes about (0, 1).
    return {c * v.x - s * v.y, c * v.y + s * v.x};
}

engine::Vector2 ValueExtension::Random(engine::Vector2 v, float range) { return Random(v, range, range); }

engine::Vector2 ValueExtension::Random(engine::Vector2, float rangeX, float rangeY) {
    // The absolute values keep the lower bound below the upper one when a range is negative.
    const float x = std::fabs(rangeX), y = std::fabs(rangeY);
    const float rx = engine::Random::Range(-x, x);
    return {rx, engine::Random::Range(-y, y)};
}

std::vector<uint8_t> ValueExtension::ToByteArray(const std::string& str) {
    std::vector<uint8_t> bytes;
    size_t begin = 0;
    for (;;) {
        const size_t end = str.find('-', begin);
        // For "0A-ff" the first piece is "0A" and the search resumes at index 3. A leading,
        // trailing or doubled dash gives an empty piece, which is rejected below, as is an empty
        // input.
        const std::string piece = str.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        size_t used = 0;
        unsigned long value = 0;
        try {
            value = std::stoul(piece, &used, 16);
        } catch (const std::logic_error&) {
            used = 0;
        }
        // stoul stops at the first bad character, so "0G" parses as 0 with one character used and
        // fails the length test. It also accepts signs and leading spaces, hence the last test.
        // "100" is 256 and too large.
        if (piece.empty() || used != piece.size() || value > 0xFF || piece.find_first_of("+- ") != std::string::npos)
            throw std::invalid_argument("not a hexadecimal byte: \"" + piece + "\"");
        bytes.push_back(static_cast<uint8_t>(value));
        if (end == std::string::npos) return bytes;
        begin = end + 1;
    }
}

std::unique_ptr<engine::Texture2D> ValueExtension::ToTexture2D(const std::vector<uint8_t>& bytes, int width,
                                                               int height) {
    auto texture = std::make_unique<engine::Texture2D>(width, height);
    texture->LoadImage(std::span<const uint8_t>(bytes.data(), bytes.size()));
    return texture;
}

// The sprite covers the decoded image, which takes the image's own size.
std::unique_ptr<engine::Sprite> ValueExtension::ToSprite(const std::vector<uint8_t>& bytes, int width, int height) {
    return engine::Sprite::Create(ToTexture2D(bytes, width, height), centeredPivot);
}

// Rounds up, not to the nearest: 5 gives 8, and 8 stays 8. Zero and negatives give 1. The loop
// stops at 2^30 because another shift would not fit an int.
int ValueExtension::GetClosestPowerOf2(int i) {
    int power = 1;
    while (power < i && power < (1 << 30)) power <<= 1;
    return power;
}

engine::Rect ValueExtension::Rescaled(const engine::Rect& rect, float multiplier) {
    // Moves the corner by half the lost size, so the centre stays put: x 0 and width 10 at 0.5
    // become x 2.5 and width 5.
    return {rect.x + (1.f - multiplier) * rect.width * 0.5f, rect.y + (1.f - multiplier) * rect.height * 0.5f,
            rect.width * multiplier, rect.height * multiplier};
}

engine::Rect ValueExtension::WithPadding(const engine::Rect& rect, int padding) {
    const float p = static_cast<float>(padding);
    // The size grows by twice the padding, once per side: x 10 and width 20 with padding 5 become
    // x 5 and width 30. A negative padding shrinks the rectangle.
    return {rect.x - p, rect.y - p, rect.width + 2.f * p, rect.height + 2.f * p};
}

}  // namespace Velkor::Tools
