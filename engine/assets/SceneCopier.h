#pragma once
#include <string>

namespace engine {

class SceneObject;

// Copies a live object tree into new objects without going through its data form, leaving
// exactly what describing the tree (SceneBuilder::Describe) and building that would: the
// same objects, components, field values and ids, made in the same order, references into
// the tree remapped to the copy, the same errors. No hooks run while copying.
class SceneCopier {
public:
    // The copy's root, under `parent` or a root of the active scene; errors name `file`.
    // Throws AssetError (and leaves nothing behind). Null, with nothing made, for a tree whose
    // component types do not all come back by their names: only its data form copies it.
    static SceneObject* Copy(const SceneObject& root, SceneObject* parent, const std::string& file);
};

}  // namespace engine
