/*
 * Looks a descendant up by exact name, returning nullptr when nothing matches.
 */
#include "monetization/publisher/extend/Sys.h"

namespace Kx::Extend {

engine::SceneObject* Sys::FindChild(const engine::SceneObject& trans, const std::string& goName) {
    for (size_t i = 0; i < trans.ChildCount(); ++i)
        if (auto* child = trans.Child(i); !child->IsDestroyed() && child->Name() == goName) return child;
    // Reached only when no direct child matched, so a direct child beats a deeper match.
    for (size_t i = 0; i < trans.ChildCount(); ++i)
        if (auto* hit = FindChild(*trans.Child(i), goName)) return hit;
    return nullptr;
}

}  // namespace Kx::Extend
