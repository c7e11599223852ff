#pragma once
#include "engine/core/Ref.h"
#include "game/basics/GameMode.h"

namespace engine {
class Camera;
}
class ColorPalette;

// What the palette manager needs of the game modes and the camera rig, in one place so
// the palettes need not include those subsystems.
struct ModePaletteChoice {
    bool hasController = false;
    // Set when the mode carries a palette of its own, which then stays in force.
    engine::Ref<ColorPalette> palette;
};

class PaletteContext {
public:
    static GameMode CurrentMode();
    static ModePaletteChoice ForMode(GameMode mode);
    static engine::Camera* MainCamera();
};
