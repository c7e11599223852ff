#pragma once

namespace engine {

// Where text or a block of cells sits in its rect: nine places, upper row first. Text, world
// text and grid layouts read the same stored numbers, so they share one enum.
enum class TextAnchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace engine
