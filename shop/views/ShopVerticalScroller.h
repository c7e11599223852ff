#pragma once
#include "engine/ui/ScrollRect.h"

namespace Velkor::ZUL::Shop {

// A scroll view over one grid of cells that only scrolls up and down. It binds itself to
// the first grid below it when created, so a page's template needs no wiring.
class ShopVerticalScroller : public engine::ScrollRect {
public:
    void Awake() override;
};

}  // namespace Velkor::ZUL::Shop
