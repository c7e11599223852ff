/*
 * Sets the event system's drag threshold from the screen's density when the component wakes;
 * UpdatePixelDrag can be called again with another density.
 */
#include "framework/ui/AdaptDpiDragThreshold.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventSystem.h"

namespace Velkor::Tools {

namespace {
const auto reg = engine::reflect::Register<AdaptDpiDragThreshold, engine::Behaviour>("Velkor.Tools.AdaptDpiDragThreshold")
                     .Field("referenceDpi", &AdaptDpiDragThreshold::referenceDpi)
                     .Field("referencePixelDrag", &AdaptDpiDragThreshold::referencePixelDrag)
                     .Method("UpdatePixelDrag", &AdaptDpiDragThreshold::UpdatePixelDrag);
}  // namespace

void AdaptDpiDragThreshold::Awake() { UpdatePixelDrag(engine::Screen::Dpi()); }

int AdaptDpiDragThreshold::PixelDrag(float pixelDrag, int dpi, float screenDpi) {
    // With 8 pixels wanted at 100 dpi, a 320 dpi screen gives 8 * 3.2 = 25.6, stored as 26.
    return static_cast<int>(std::nearbyint(pixelDrag * (screenDpi / static_cast<float>(dpi))));
}

void AdaptDpiDragThreshold::UpdatePixelDrag(float screenDpi) {
    if (referenceDpi <= 0) return;
    // Without an event system to be found there is no threshold to set, and the call does nothing.
    if (auto* events = GetComponent<engine::EventSystem>())
        events->pixelDragThreshold = PixelDrag(referencePixelDrag, referenceDpi, screenDpi);
}

}  // namespace Velkor::Tools
