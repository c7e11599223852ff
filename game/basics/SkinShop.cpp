#include "game/basics/SkinShop.h"

#include "engine/core/Find.h"
#include "engine/core/Object.h"

// The registry finds its component services in the scene or creates them there, so the
// shop service ("SubShopController") is the scene's component that implements this. The game
// names no shop type, and without a shop it plays on (special levels pay coins only).
SkinShop* SkinShop::Service() { return engine::FindObjectOfType<SkinShop>(true); }

SkinItem* SkinShop::ItemOf(const engine::Ref<engine::Object>& item) { return dynamic_cast<SkinItem*>(item.Get()); }

engine::Ref<engine::Object> SkinShop::HandleOf(SkinItem* item) { return dynamic_cast<engine::Object*>(item); }
