#include "game/palettes/PaletteContext.h"

#include "engine/render/Camera.h"

// Until the mode manager and the camera rig are wired in, every mode plays with the shared
// palette cycle, classic is the current mode and the scene's main camera takes the colour.
GameMode PaletteContext::CurrentMode() { return GameMode::classic; }

ModePaletteChoice PaletteContext::ForMode(GameMode) { return {true, {}}; }

engine::Camera* PaletteContext::MainCamera() { return engine::Camera::Main(); }
