#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace Velkor::ZUL::Shop {

// One page view of a category's paged container.
class ShopPageUIRefs : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> cellsHolder;
};

}  // namespace Velkor::ZUL::Shop
