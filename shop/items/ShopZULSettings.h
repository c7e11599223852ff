/*
 * Ties the shop to its build flag by overriding the name that ZULSettings asks for.
 */
#pragma once
#include <string>

#include "persistence/buildconfig/ZULSettings.h"

namespace Velkor::ZUL::Shop {

class ShopZULSettings : public Velkor::Shell::Tools::ZUL::ZULSettings {
public:
    std::string GetBuildFlagName() const override { return "ZUL_SHOP"; }
};

}  // namespace Velkor::ZUL::Shop
