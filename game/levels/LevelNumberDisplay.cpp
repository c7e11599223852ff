/*
 * Registers LevelNumberDisplay by name with the reflection system, as an engine::Behaviour.
 */
#include "game/levels/LevelNumberDisplay.h"

#include "engine/reflect/Reflect.h"

namespace {
const auto reg = engine::reflect::Register<LevelNumberDisplay, engine::Behaviour>("LevelNumberDisplay");
}  // namespace
