#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}
class SkinItem;
class SkinShop;

// Puts the skin selected in the shop on the ball: the skin's model becomes a child of the
// ball, and the ball is told so it can collect the model's trails and particles.
class BallSkinController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> _currentBallModel;

    void SetSkin(const std::string& id);
    void DestroyCurrentModel();
    void InstantiateShopItem(SkinItem* item);
    void OnItemSelected(const std::string& id);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void WearSelected();
    // The shop as an object handle, so a shop destroyed first is noticed.
    engine::Ref<engine::Object> shop_;
    SkinShop* Shop() const;
    int selectedToken_ = 0;
};
