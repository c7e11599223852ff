/*
 * Declares a category tab with one look for the selected state and one for the other.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Material;
}  // namespace engine

namespace Velkor::ZUL::Shop {

// One tab of the category row.
class ShopCategoryToggleButton : public engine::Behaviour {
public:
    int index = 0;
    engine::Ref<engine::Image> BorderImg, BGImg, LogoImg;
    engine::Ref<engine::Material> BorderSelectedMat, BorderNotSelectedMat, BGSelectedMat, BGNotSelectedMat;
    // Both colours start as white, so the logo's tint differs between states only once one is
    // changed.
    engine::Color LogoSelectedMat = engine::Color::White();
    engine::Color LogoNotSelectedMat = engine::Color::White();

    // UpdateSelected and UpdateNotSelected both go through this, so an override changes them too.
    virtual void UpdateUI(bool selected);
    void UpdateSelected() { UpdateUI(true); }
    void UpdateNotSelected() { UpdateUI(false); }
    void OnClick();
};

}  // namespace Velkor::ZUL::Shop
