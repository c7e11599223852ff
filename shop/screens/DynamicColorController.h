#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Material;
class Text;
}  // namespace engine

namespace Velkor::ZUL::Shop {

class SubShopController;

// Each shop page has its own colours; turning the page fades the title, the background,
// its gradient and the roulette highlight's material to them.
class DynamicColorController : public engine::Behaviour {
public:
    float colorTransitionTime = 0.5f;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Image> backgroundGradient;
    engine::Ref<engine::Material> randomUnlockSelectionMaterial;
    std::vector<engine::Color> pageColors;
    std::vector<engine::Color> pageColorsGradient;
    engine::Ref<engine::Text> _pageTitleText;
    static inline engine::Ref<SubShopController> _shopController;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnShopPageChange(int index);

private:
    int listener_ = 0;
};

}  // namespace Velkor::ZUL::Shop
