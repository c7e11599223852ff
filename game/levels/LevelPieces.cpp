/*
 * Registers the hole, collectible and level-number base classes by name with the reflection
 * system, as part of static initialisation.
 */
#include "game/levels/LevelPieces.h"

#include "engine/reflect/Reflect.h"

namespace {
const auto regHole = engine::reflect::Register<LevelHole, engine::Behaviour>("LevelHole");
const auto regCollectible = engine::reflect::Register<LevelCollectible, engine::Behaviour>("LevelCollectible");
const auto regCounter = engine::reflect::Register<LevelNumberDisplay, engine::Behaviour>("LevelNumberDisplay");
}  // namespace
