/*
 * Declares a set of stateless easing functions and an enum that selects one by number. A caller
 * either names a curve directly or passes its enumerator to Interpolate, which suits a choice held
 * as data. Inputs are meant to run from 0 to 1, and the caller does any clamping.
 */
#pragma once

namespace Velkor::Tools {

// The classic single-parameter easing curves. Constants are single precision so curves
// land on the same values on every device.
class Easings {
public:
    // Rounded to float; the sine of this value is not exactly 0, so curves built on it meet their
    // end values only within rounding.
    static constexpr float PI = 3.1415927f;
    static constexpr float HALFPI = 1.5707964f;

    // The values are positions in the kCurves table in Easings.cpp. A new curve needs its entry at
    // the same position there, and inserting one in the middle renumbers those after it.
    enum class EasingFunctions {
        Linear = 0,
        QuadraticEaseIn,
        QuadraticEaseOut,
        QuadraticEaseInOut,
        CubicEaseIn,
        CubicEaseOut,
        CubicEaseInOut,
        QuarticEaseIn,
        QuarticEaseOut,
        QuarticEaseInOut,
        QuinticEaseIn,
        QuinticEaseOut,
        QuinticEaseInOut,
        SineEaseIn,
        SineEaseOut,
        SineEaseInOut,
        CircularEaseIn,
        CircularEaseOut,
        CircularEaseInOut,
        ExponentialEaseIn,
        ExponentialEaseOut,
        ExponentialEaseInOut,
        ElasticEaseIn,
        ElasticEaseOut,
        ElasticEaseInOut,
        BackEaseIn,
        BackEaseOut,
        BackEaseInOut,
        BounceEaseIn,
        BounceEaseOut,
        BounceEaseInOut,
    };

    // An unknown curve number returns p unchanged; p is not clamped.
    static float Interpolate(float p, EasingFunctions easingFunction);

    static float Linear(float p);
    static float QuadraticEaseIn(float p);
    static float QuadraticEaseOut(float p);
    static float QuadraticEaseInOut(float p);
    static float CubicEaseIn(float p);
    static float CubicEaseOut(float p);
    static float CubicEaseInOut(float p);
    static float QuarticEaseIn(float p);
    static float QuarticEaseOut(float p);
    static float QuarticEaseInOut(float p);
    static float QuinticEaseIn(float p);
    static float QuinticEaseOut(float p);
    static float QuinticEaseInOut(float p);
    static float SineEaseIn(float p);
    static float SineEaseOut(float p);
    static float SineEaseInOut(float p);
    // The circular curves take square roots and give NaN once p is far enough outside 0 to 1.
    static float CircularEaseIn(float p);
    static float CircularEaseOut(float p);
    static float CircularEaseInOut(float p);
    static float ExponentialEaseIn(float p);
    static float ExponentialEaseOut(float p);
    static float ExponentialEaseInOut(float p);
    // The elastic and back curves leave the 0 to 1 range on the way, so results used as a fraction
    // or index may need clamping.
    static float ElasticEaseIn(float p);
    static float ElasticEaseOut(float p);
    static float ElasticEaseInOut(float p);
    static float BackEaseIn(float p);
    static float BackEaseOut(float p);
    static float BackEaseInOut(float p);
    static float BounceEaseIn(float p);
    static float BounceEaseOut(float p);
    static float BounceEaseInOut(float p);
};

}  // namespace Velkor::Tools
