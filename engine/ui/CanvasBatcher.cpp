#include "engine/ui/CanvasBatcher.h"

#include <algorithm>
#include <optional>

#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
const int collector = UiBatch::AddCollector([] { CanvasBatcher::Collect(); });

std::optional<Rect> ClipFor(SceneObject& object) {
    std::optional<Rect> clip;
    for (SceneObject* o = &object; o; o = o->Parent())
        for (RectMask2D* m : o->GetComponents<RectMask2D>()) {
            if (!m->IsEnabled()) continue;
            Rect r = m->ScreenRect();
            if (!clip) {
                clip = r;
                continue;
            }
            float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
            float x1 = std::min(clip->XMax(), r.XMax()), y1 = std::min(clip->YMax(), r.YMax());
            clip = Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
        }
    return clip;
}
}  // namespace

void CanvasBatcher::Collect() {
    for (Canvas* canvas : Canvas::RootCanvases()) {
        bool world = canvas->renderMode == RenderMode::WorldSpace;
        UiCanvasBatch& batch = UiBatch::AddCanvas(world, canvas->sortingOrder, canvas->GetSceneObject().Layer());
        for (Graphic* g : canvas->GetSceneObject().GetComponentsInChildren<Graphic>()) {
            if (!g->IsActiveAndEnabled()) continue;
            float alpha = CanvasGroup::EffectiveAlpha(g->GetSceneObject());
            size_t first = batch.quads.size();
            g->Populate(batch.quads, alpha);
            if (world) continue;
            std::optional<Rect> clip = ClipFor(g->GetSceneObject());
            for (size_t i = first; i < batch.quads.size(); ++i) batch.quads[i].clip = clip;
        }
    }
}

}  // namespace engine
