#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/sequences/Sequence.h"
#include "framework/ui/AdjustGridLayoutCellSize.h"
#include "shop/screens/SkinShopScreens.h"

// Apart from the other screens: the layout header and the text header both declare the
// engine's text anchor, so they cannot share a source.
namespace Velkor::ZUL::Shop {

namespace {
const auto reg = engine::reflect::Register<FixPageLayout, engine::Behaviour>("FixPageLayout");
}

void FixPageLayout::Start() {
    engine::Ref<FixPageLayout> self(this);
    Velkor::Tools::Sequence::Create()
        .AddFrameDelay(2)
        .AddAction([self] {
            if (!self) return;
            if (auto* fitter = self->GetSceneObject().GetComponent<Velkor::Tools::AdjustGridLayoutCellSize>())
                fitter->UpdateCellSize();
        })
        .AddFrameDelay(1)
        .AddAction([self] {
            if (!self) return;
            if (auto* rect = dynamic_cast<engine::RectTransform*>(&self->GetSceneObject().GetTransform()))
                engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        })
        .Run();
}

}  // namespace Velkor::ZUL::Shop
