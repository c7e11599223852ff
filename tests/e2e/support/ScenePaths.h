#pragma once
#include <string>

namespace engine {
class SceneObject;
}

namespace e2e {

// An object by "Root/child/grandchild" path from a root of the loaded scenes; null when any
// step is missing.
engine::SceneObject* Object(const std::string& path);
bool Active(const std::string& path);
// What the player sees of an element: active and not faded out by any group above it.
float SeenAlpha(const std::string& path);

}  // namespace e2e
