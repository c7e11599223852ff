/*
 * Registers BoosterGameModeController by name with the reflection system, as a GameModeController.
 */
#include "game/modes/BoosterGameModeController.h"

#include "engine/reflect/Reflect.h"

namespace {
const auto reg = engine::reflect::Register<BoosterGameModeController, GameModeController>("BoosterGameModeController");
}  // namespace
