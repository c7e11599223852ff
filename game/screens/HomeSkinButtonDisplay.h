#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// The home screen's shop button wears one of the shop's skins, picked at random.
class HomeSkinButtonDisplay : public engine::Behaviour {
public:
    engine::Ref<engine::Image> _skinImage;
    engine::Ref<engine::Sprite> _currentSkin;
    std::vector<engine::Ref<engine::Sprite>> _availableSkins;

    void Awake() override;
    void Start() override;
    void ChangeSkin();
};
