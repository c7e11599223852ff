#pragma once
#include <string>
#include <vector>

#include "framework/palettes/MaterialPaletteAsset.h"

namespace Velkor::ZUL::Shop {

// The shop screen's palette over its fixed set of materials.
class ShopMaterialPaletteAsset : public Velkor::Tools::MaterialPaletteAsset {
public:
    static const std::vector<std::string>& MaterialNames();
    // A palette that lacks any of the shop's materials is emptied, so it is rebuilt whole
    // rather than applied half.
    void Validate() override;
    void SubAddMaterial(const std::string&) {}
};

}  // namespace Velkor::ZUL::Shop
