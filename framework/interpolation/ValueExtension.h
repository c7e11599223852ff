#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/routines/Routine.h"
#include "framework/interpolation/Easings.h"

namespace engine {
class Object;
class Sprite;
class Texture2D;
}  // namespace engine

namespace Velkor::Tools {

// Value animations over real time, and small vector, rectangle and byte helpers.
class ValueExtension {
public:
    using Easing = Easings::EasingFunctions;
    template <class V>
    using Step = std::function<void(V)>;
    using Finish = std::function<void()>;

    static constexpr engine::Vector2 centeredPivot{0.5f, 0.5f};

    // Each starts its routine on the main-thread dispatcher at the next update. The step is
    // called every frame from the start value, and last with exactly the target; then the
    // finish action. An owner, when given, must still live before each call: once it is
    // destroyed the animation ends quietly, so a step bound to a dead component never runs.
    static void IncrementTo(int start, int target, float duration, Step<int> step, Finish finish = nullptr,
                            Easing easing = Easing::Linear, const engine::Object* owner = nullptr);
    static void IncrementTo(float start, float target, float duration, Step<float> step, Finish finish = nullptr,
                            Easing easing = Easing::Linear, const engine::Object* owner = nullptr);
    static void IncrementTo(engine::Vector2 start, engine::Vector2 target, float duration, Step<engine::Vector2> step,
                            Finish finish = nullptr, Easing easing = Easing::Linear,
                            const engine::Object* owner = nullptr);
    static void IncrementTo(engine::Vector3 start, engine::Vector3 target, float duration, Step<engine::Vector3> step,
                            Finish finish = nullptr, Easing easing = Easing::Linear,
                            const engine::Object* owner = nullptr);

    // The routines themselves, not started.
    static engine::Routine IntSubCountTo(int start, int target, float duration, Step<int> step,
                                         Finish finish = nullptr, Easing easing = Easing::Linear,
                                         const engine::Object* owner = nullptr);
    static engine::Routine FloatSubCountTo(float start, float target, float duration, Step<float> step,
                                           Finish finish = nullptr, Easing easing = Easing::Linear,
                                           const engine::Object* owner = nullptr);

    static engine::Vector2 DegreeToVector2(float degree);
    static engine::Vector2 RadianToVector2(float radian);
    static bool AlmostEqual(float a, float b, float epsilon);
    // Counter-clockwise.
    static engine::Vector2 Rotate(engine::Vector2 v, float degrees);
    // A fresh vector in [-|range|, |range|] on each axis; `v` itself is not used.
    static engine::Vector2 Random(engine::Vector2 v, float range);
    static engine::Vector2 Random(engine::Vector2 v, float rangeX, float rangeY);
    // "0A-ff" gives {10, 255}; a piece that is not a hexadecimal byte throws invalid_argument.
    static std::vector<uint8_t> ToByteArray(const std::string& str);
    static std::unique_ptr<engine::Texture2D> ToTexture2D(const std::vector<uint8_t>& bytes, int width, int height);
    static std::unique_ptr<engine::Sprite> ToSprite(const std::vector<uint8_t>& bytes, int width, int height);
    static int GetClosestPowerOf2(int i);
    static engine::Rect Rescaled(const engine::Rect& rect, float multiplier);
    static engine::Rect WithPadding(const engine::Rect& rect, int padding);
};

}  // namespace Velkor::Tools
