#include "game/palettes/PaletteContext.h"

#include "engine/render/Camera.h"
#include "game/modes/GameModeController.h"
#include "game/modes/GameModeManager.h"

GameMode PaletteContext::CurrentMode() { return GameModeManager::CurrentGameMode(); }

// Without a mode manager in the scene every mode plays the shared palette cycle.
ModePaletteChoice PaletteContext::ForMode(GameMode mode) {
    GameModeManager* manager = GameModeManager::Instance();
    if (!manager) return {true, {}};
    GameModeController* controller = manager->GetGameModeController(mode);
    if (!controller) return {false, {}};
    return {true, controller->colorPalette};
}

engine::Camera* PaletteContext::MainCamera() { return engine::Camera::Main(); }
