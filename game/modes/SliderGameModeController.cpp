/*
 * Makes SliderGameModeController known to reflection by name, as a GameModeController.
 */
#include "game/modes/SliderGameModeController.h"

#include "engine/reflect/Reflect.h"

namespace {
const auto reg = engine::reflect::Register<SliderGameModeController, GameModeController>("SliderGameModeController");
}  // namespace
