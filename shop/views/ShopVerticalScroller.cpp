/*
 * Locks a scroll view to vertical movement and binds it to the first grid of cells found below it,
 * warning when there is none.
 */
#include "shop/views/ShopVerticalScroller.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/logging/ShellLog.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg =
    engine::reflect::Register<ShopVerticalScroller, engine::ScrollRect>("Velkor.ZUL.Shop.ShopVerticalScroller");
}

void ShopVerticalScroller::Awake() {
    ScrollRect::Awake();
    // Set before the grid lookup, so a view without a grid is still limited to vertical scrolling.
    horizontal = false;
    vertical = true;
    auto* grid = GetComponentInChildren<engine::GridLayoutGroup>();
    auto* cells = grid ? dynamic_cast<engine::RectTransform*>(&grid->GetTransform()) : nullptr;
    // Without a grid the view keeps the content and viewport it was given.
    if (!cells) {
        Velkor::Tools::ShellLog::LogWarning(Velkor::Tools::LogSource::Shop,
                                            "No grid of cells to scroll under " + GetSceneObject().Name());
        return;
    }
    content = cells;
    // The direct parent of the grid becomes the viewport; the cast gives null if that parent is
    // not a RectTransform.
    viewport = dynamic_cast<engine::RectTransform*>(cells->Parent());
}

}  // namespace Velkor::ZUL::Shop
