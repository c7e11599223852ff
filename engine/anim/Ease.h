#pragma once
#include <optional>
#include <string_view>

#include "engine/reflect/Reflect.h"

namespace engine {

// Named easing functions: each maps progress 0..1 to eased progress, 0 -> 0 and 1 -> 1
// (Back and Elastic overshoot in between).
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace eases {
float Evaluate(Ease ease, float t);
std::string_view Name(Ease ease);
std::optional<Ease> FromName(std::string_view name);
}  // namespace eases

}  // namespace engine

namespace engine::reflect {
// By name ("OutCubic") or by its position in the list.
template <>
struct Codec<Ease> {
    static void Read(const Json& j, Ease& out, LoadContext& ctx);
    static void Write(const Ease& e, Json& out, SaveContext& ctx);
};
}  // namespace engine::reflect
