/*
 * Works out what the canvas groups on an object and its ancestors add up to: one alpha, and
 * whether interaction and ray casts are allowed. The static queries walk the parent chain afresh
 * on each call. CanvasGroupChain keeps the list of groups and rebuilds it only when the object or
 * the structure version changes.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"

namespace engine {

static const auto reg = reflect::Register<CanvasGroup, Behaviour>("engine.CanvasGroup")
                            .Field("alpha", &CanvasGroup::alpha)
                            .Field("interactable", &CanvasGroup::interactable)
                            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

namespace {
// Visits the enabled groups from `object` upwards; the visitor returns false to stop.
template <class Fn>
void WalkGroups(const SceneObject& object, Fn&& fn) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            // The group is counted before its ignoreParentGroups is looked at. Either condition
            // ends the whole walk, so later groups on the same object are left out too.
            if (!fn(*g) || g->ignoreParentGroups) return;
        }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1.f;
    // Two groups at 0.5 give 0.25. Clamping each factor keeps an alpha of 2 from undoing a
    // parent's fade.
    WalkGroups(object, [&](CanvasGroup& g) { a *= std::clamp(g.alpha, 0.f, 1.f); return true; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool ok = true;
    WalkGroups(object, [&](CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool ok = true;
    WalkGroups(object, [&](CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

void CanvasGroupChain::Refresh(const SceneObject& object) {
    if (objectId_ == object.InstanceId() && structure_ == Runtime::StructureVersion()) return;
    objectId_ = object.InstanceId();
    structure_ = Runtime::StructureVersion();
    groups_.clear();
    // Disabled groups are listed too; the enabled check waits until the question is asked, so
    // switching one on needs no rebuild.
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) groups_.emplace_back(g);
}

// The same walk as WalkGroups, over the kept list.
bool CanvasGroupChain::AllowsInteraction(const SceneObject& object) {
    Refresh(object);
    for (const Ref<CanvasGroup>& ref : groups_) {
        const CanvasGroup* g = ref.Get();
        if (!g || !g->IsEnabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) return true;
    }
    return true;
}

CanvasGroup& CanvasGroup::Ensure(SceneObject& object) {
    if (auto* g = object.GetComponent<CanvasGroup>()) return *g;
    return object.AddComponent<CanvasGroup>();
}

}  // namespace engine
