#pragma once
#include "game/basics/SkinShop.h"

namespace Velkor::ZUL::Shop {

// The game's view of the status is the shop's own, so both name one enumeration.
using ::ShopItemStatus;

enum class ShopItemType { Normal = 0, Rewarded = 1, MultiRewarded = 2, Social = 3, Premium = 4 };

enum class ShopItemSocialNetwork { Velkor = 0, Facebook = 1, Twitter = 2, Instagram = 3, Youtube = 4 };

}  // namespace Velkor::ZUL::Shop
