/*
 * Dresses an image in a random shop skin. Awake finds and blanks the image, Start collects a
 * sprite for each skin and makes the first pick, and ChangeSkin swaps in another.
 */
#include "game/screens/HomeSkinButtonDisplay.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/basics/ExtensionMethods.h"
#include "game/basics/SkinShop.h"

namespace {
const auto reg = engine::reflect::Register<HomeSkinButtonDisplay, engine::Behaviour>("HomeSkinButtonDisplay")
                     .Field("_skinImage", &HomeSkinButtonDisplay::_skinImage)
                     .Method("ChangeSkin", &HomeSkinButtonDisplay::ChangeSkin);
}

void HomeSkinButtonDisplay::Awake() {
    if (!_skinImage) _skinImage = GetSceneObject().GetComponent<engine::Image>();
    if (_skinImage) _skinImage->sprite.Reset();
}

void HomeSkinButtonDisplay::Start() {
    if (SkinShop* shop = SkinShop::Service())
        for (SkinItem* skin : shop->AllSkins()) _availableSkins.push_back(skin->GetSpriteFor(ShopItemStatus::Unlocked));
    ChangeSkin();
}

void HomeSkinButtonDisplay::ChangeSkin() {
    // With a single skin the pool is empty after the first pick, so later calls keep it.
    if (_availableSkins.empty()) return;
    engine::Ref<engine::Sprite> taken = _ExtensionMethods::PopRandomElement(_availableSkins);
    // Returned only after the draw, so the shown skin cannot be drawn again at once: with A shown,
    // the choice is between B and C.
    if (_currentSkin) _availableSkins.push_back(_currentSkin);
    _currentSkin = taken;
    if (_skinImage) _skinImage->sprite = taken;
}
