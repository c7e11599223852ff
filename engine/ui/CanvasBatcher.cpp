#include "engine/ui/CanvasBatcher.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
const int collector = UiBatch::AddCollector([] { CanvasBatcher::Collect(); });

std::optional<Rect> Intersect(const std::optional<Rect>& clip, const Rect& r) {
    if (!clip) return r;
    float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
    float x1 = std::min(clip->XMax(), r.XMax()), y1 = std::min(clip->YMax(), r.YMax());
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// What an object hands down to its children: the canvas-group alpha and the mask clip.
struct Inherited {
    float alpha = 1.f;
    std::optional<Rect> clip;
};

// One object of a canvas's tree with the components the batcher reads, in component order;
// `end` is the index just past its subtree.
struct Node {
    SceneObject* object = nullptr;
    std::vector<CanvasGroup*> groups;
    std::vector<RectMask2D*> masks;
    std::vector<Graphic*> graphics;
    size_t end = 0;
};

// Each root canvas's tree, flattened depth first (children in order, as
// GetComponentsInChildren lists graphics) and kept while the runtime's structure version
// stands (objects, components, parents and active flags unchanged): looking the components
// up again every frame cost more than drawing them.
struct Trees {
    uint64_t structure = 0;
    std::unordered_map<const Canvas*, std::vector<Node>> byCanvas;
};
Trees& Cache() {
    static Trees trees;
    return trees;
}
const StaticReset cacheReset([] { Cache() = {}; });

void Flatten(SceneObject& object, std::vector<Node>& nodes) {
    const size_t at = nodes.size();
    nodes.push_back({&object, object.GetComponents<CanvasGroup>(), object.GetComponents<RectMask2D>(),
                     object.GetComponents<Graphic>(), 0});
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (SceneObject* child = object.Child(i); child && !child->IsDestroyed()) Flatten(*child, nodes);
    nodes[at].end = nodes.size();
}

// Any change of structure drops every tree, so none outlives the canvas it was made for.
const std::vector<Node>& TreeOf(Canvas& canvas) {
    Trees& cache = Cache();
    if (cache.structure != Runtime::StructureVersion()) {
        cache.byCanvas.clear();
        cache.structure = Runtime::StructureVersion();
    }
    std::vector<Node>& nodes = cache.byCanvas[&canvas];
    if (nodes.empty()) Flatten(canvas.GetSceneObject(), nodes);
    return nodes;
}

// The groups of one object, as CanvasGroup::EffectiveAlpha walks them from below: in
// component order, a group that ignores its parents ending the walk.
Inherited Own(const Node& node, const Inherited& above) {
    Inherited here = above;
    float factor = 1.f;
    bool ignoresAbove = false;
    for (CanvasGroup* g : node.groups) {
        if (!g->IsEnabled()) continue;
        factor *= std::clamp(g->alpha, 0.f, 1.f);
        if (g->ignoreParentGroups) {
            ignoresAbove = true;
            break;
        }
    }
    here.alpha = ignoresAbove ? factor : above.alpha * factor;
    for (RectMask2D* m : node.masks)
        if (m->IsEnabled()) here.clip = Intersect(here.clip, m->ScreenRect());
    return here;
}

// Hands the alpha and clip down the tree instead of each graphic walking up for them.
void CollectRange(const std::vector<Node>& nodes, size_t from, size_t to, const Inherited& above, bool world,
                  UiCanvasBatch& batch) {
    for (size_t i = from; i < to; i = nodes[i].end) {
        const Node& node = nodes[i];
        if (!node.object->ActiveSelf()) continue;
        const Inherited here = Own(node, above);
        // A graphic under a fully faded group draws nothing, so its quads are not made:
        // hidden panels stay in the tree and are most of a frame's graphics.
        if (here.alpha > 0.f) {
            for (Graphic* g : node.graphics) {
                if (!g->IsEnabled() || g->IsDestroyed()) continue;
                size_t first = batch.quads.size();
                g->Populate(batch.quads, here.alpha);
                if (world) continue;
                for (size_t q = first; q < batch.quads.size(); ++q) batch.quads[q].clip = here.clip;
            }
        }
        CollectRange(nodes, i + 1, node.end, here, world, batch);
    }
}
}  // namespace

void CanvasBatcher::Collect() {
    RectTransform::LayoutPass pass;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        bool world = canvas->renderMode == RenderMode::WorldSpace;
        UiCanvasBatch& batch = UiBatch::AddCanvas(world, canvas->sortingOrder, canvas->GetSceneObject().Layer());
        SceneObject& root = canvas->GetSceneObject();
        if (!root.ActiveInHierarchy()) continue;
        // A root canvas has no canvas above it, but groups and masks on its parents count.
        Inherited above;
        if (SceneObject* parent = root.Parent()) {
            above.alpha = CanvasGroup::EffectiveAlpha(*parent);
            for (SceneObject* o = parent; o; o = o->Parent())
                for (RectMask2D* m : o->GetComponents<RectMask2D>())
                    if (m->IsEnabled()) above.clip = Intersect(above.clip, m->ScreenRect());
        }
        const std::vector<Node>& nodes = TreeOf(*canvas);
        CollectRange(nodes, 0, nodes.size(), above, world, batch);
    }
}

}  // namespace engine
