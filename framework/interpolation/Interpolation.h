#pragma once
#include <functional>
#include <map>

namespace Velkor::Tools {

// A second catalogue of curves, separate from Easings. Some names do not describe their
// curve (Exp is a square, Smooth equals Cos, CircleOut is a logarithm); the names are kept
// because editor data refers to them by number and by name.
class Interpolation {
public:
    enum class Type {
        Lin = 0,
        Sin = 1,
        Cos = 2,
        Exp = 3,
        Smooth = 4,
        Smoother = 5,
        Boing = 6,
        Circle = 7,
        Swing = 8,
        SwingIn = 9,
        SwingOut = 10,
        BounceOut = 11,
        CircleOut = 12,
        Exp10Out = 13,
        Swing4Out = 14,
        SinOut = 15,
        Swing8Out = 16,
        Swing6Out = 17,
    };

    // Editable in the editor; Duration must be positive, it divides the input.
    struct InterpolationParam {
        float Duration = 0.1f;
        Interpolation::Type Type = Interpolation::Type::Exp;

        template <class D>
        static void Describe(D& d) {
            d.Field("Duration", &InterpolationParam::Duration);
            d.Field("Type", &InterpolationParam::Type);
        }
    };

    using InterpolateFunc = std::function<float(float)>;

    static constexpr float BouncesWidths[4] = {0.34f, 0.34f, 0.2f, 0.15f};
    static constexpr float BouncesHeights[4] = {1.0f, 0.26f, 0.11f, 0.03f};

    static const std::map<Type, InterpolateFunc>& Interpolations();

    static float Interpolate(Type interpolationType, float t);
    static float Interpolate(const InterpolationParam& param, float t);
    // The curve clamped to [0, 1] before blending, so an overshooting curve stays in range.
    static float Lerp(float t, float from, float to, const InterpolationParam& param);

    static float Lin(float t);
    static float Sin(float t);
    static float Cos(float t);
    static float Exp(float t);
    static float Smooth(float t);
    static float Smoother(float t);
    static float Boing(float t);
    static float Circle(float t);
    static float Swing(float t);
    static float SwingIn(float t);
    static float SwingOut(float t);
    static float SwingOut(float t, float rate);
    static float BounceOut(float t);
    static float CircleOut(float t);
    static float Exp10Out(float t);
    static float Swing4Out(float t);
    static float SinOut(float t);
    static float Swing8Out(float t);
    static float Swing6Out(float t);
};

}  // namespace Velkor::Tools
