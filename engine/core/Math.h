#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace engine {

// World space is left-handed and y-up: forward +z, right +x, up +y; a positive yaw
// turns +z toward +x. glm's rotation formulas give exactly that, so we use them as is.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    static Color HSVToRGB(float h, float s, float v);
};

namespace math {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline Vector3 Forward() { return {0, 0, 1}; }
inline Vector3 Right() { return {1, 0, 0}; }
inline Vector3 Up() { return {0, 1, 0}; }

// Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
// Inverse of Euler, each angle in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Identity();
float Angle(const Vector3& from, const Vector3& to);
// Signed angle from `from` to `to` around `axis`, in degrees, in (-180, 180].
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
float Angle(const Quaternion& a, const Quaternion& b);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float Repeat(float t, float length);
float PingPong(float t, float length);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);

std::string ToString(const Vector3& v);

}  // namespace math
}  // namespace engine
