#pragma once

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace Velkor::Tools {

// Visibility and edge offsets of UI layout rectangles. On-screen tests look at the world
// corners in screen pixels (an overlay canvas); the camera arguments are kept for callers
// and not used.
class ShellLayoutRectExtensions {
public:
    static int CountCornersVisibleFrom(engine::RectTransform* rect, const engine::Camera* camera);
    static bool IsFullyVisible(engine::RectTransform* rect);
    static bool IsFullyVisibleFrom(engine::RectTransform* rect, const engine::Camera* camera);
    static bool IsVisible(engine::RectTransform* rect);
    static bool IsVisibleFrom(engine::RectTransform* rect, const engine::Camera* camera);

    static void SetLeft(engine::RectTransform& rect, float left);
    static void SetRight(engine::RectTransform& rect, float right);
    static void SetTop(engine::RectTransform& rect, float top);
    static void SetBottom(engine::RectTransform& rect, float bottom);
};

}  // namespace Velkor::Tools
