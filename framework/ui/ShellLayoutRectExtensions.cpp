/*
 * Tells whether a UI rectangle is on screen by counting its corners inside the screen, and moves
 * its edges through its offsets. The visibility tests are thresholds on that one count. Each
 * setter writes one coordinate of an offset and passes the other back as read, so the neighbouring
 * edge stays put.
 */
#include "framework/ui/ShellLayoutRectExtensions.h"

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace Velkor::Tools {

int ShellLayoutRectExtensions::CountCornersVisibleFrom(engine::RectTransform* rect, const engine::Camera*) {
    // A null rectangle has no visible corners, so it is neither visible nor fully visible.
    if (!rect) return 0;
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    int visible = 0;
    for (const engine::Vector3& corner : rect->GetWorldCorners())
        if (corner.x >= 0.f && corner.x < width && corner.y >= 0.f && corner.y < height) ++visible;
    return visible;
}

bool ShellLayoutRectExtensions::IsFullyVisible(engine::RectTransform* rect) { return IsFullyVisibleFrom(rect, nullptr); }

bool ShellLayoutRectExtensions::IsFullyVisibleFrom(engine::RectTransform* rect, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rect, camera) == 4;
}

bool ShellLayoutRectExtensions::IsVisible(engine::RectTransform* rect) { return IsVisibleFrom(rect, nullptr); }

bool ShellLayoutRectExtensions::IsVisibleFrom(engine::RectTransform* rect, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rect, camera) > 0;
}

void ShellLayoutRectExtensions::SetLeft(engine::RectTransform& rect, float left) {
    rect.SetOffsetMin({left, rect.OffsetMin().y});
}

void ShellLayoutRectExtensions::SetRight(engine::RectTransform& rect, float right) {
    // The offset grows to the right while the argument is an inset, hence the sign: 20 is stored
    // as -20. SetTop does the same for y.
    rect.SetOffsetMax({-right, rect.OffsetMax().y});
}

void ShellLayoutRectExtensions::SetTop(engine::RectTransform& rect, float top) {
    rect.SetOffsetMax({rect.OffsetMax().x, -top});
}

void ShellLayoutRectExtensions::SetBottom(engine::RectTransform& rect, float bottom) {
    rect.SetOffsetMin({rect.OffsetMin().x, bottom});
}

}  // namespace Velkor::Tools
