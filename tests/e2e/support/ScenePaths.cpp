/*
 * Resolves slash-separated paths to scene objects; the activity and alpha queries go through that
 * lookup and give false or 0 for a missing object.
 */
#include "ScenePaths.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace e2e {

engine::SceneObject* Object(const std::string& path) {
    // Without a slash the whole path names the root, which is then returned itself.
    const auto slash = path.find('/');
    engine::SceneObject* root = engine::SceneObject::Find(path.substr(0, slash));
    return root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
}

bool Active(const std::string& path) {
    engine::SceneObject* object = Object(path);
    return object && object->ActiveInHierarchy();
}

float SeenAlpha(const std::string& path) {
    engine::SceneObject* object = Object(path);
    return object && object->ActiveInHierarchy() ? engine::CanvasGroup::EffectiveAlpha(*object) : 0.f;
}

}  // namespace e2e
