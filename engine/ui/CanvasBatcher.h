#pragma once

namespace engine {

// Hands every root canvas's graphics to the renderer's UI batch, in draw order, with
// canvas-group alpha applied and masks turned into clip rects. Registered once as a
// UiBatch collector; Collect is public for tests that inspect the batch.
class CanvasBatcher {
public:
    static void Collect();
};

}  // namespace engine
