#pragma once
#include "engine/core/Component.h"

namespace Velkor::Tools {

// Keeps a press from turning into a drag too early on dense screens: the UI's drag
// threshold is scaled from the pixels wanted at a reference density.
class AdaptDpiDragThreshold : public engine::Behaviour {
public:
    int referenceDpi = 100;
    float referencePixelDrag = 8.f;

    void Awake() override;
    // A reference density of 0 or less leaves the threshold as it is.
    void UpdatePixelDrag(float screenDpi);
    // Rounded to the nearest pixel, a half to the even neighbour.
    static int PixelDrag(float referencePixelDrag, int referenceDpi, float screenDpi);
};

}  // namespace Velkor::Tools
