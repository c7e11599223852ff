/*
 * Registers the page component and its cellsHolder reference with the engine's reflection, so both
 * can be reached by name.
 */
#include "shop/views/ShopPageUIRefs.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg = engine::reflect::Register<ShopPageUIRefs, engine::Behaviour>("Velkor.ZUL.Shop.ShopPageUIRefs")
                     .Field("cellsHolder", &ShopPageUIRefs::cellsHolder);
}

}  // namespace Velkor::ZUL::Shop
