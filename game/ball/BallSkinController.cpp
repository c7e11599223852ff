/*
 * Keeps a copy of the selected skin's model under the ball. Selections arrive from the shop's
 * subscription, while Start puts on the saved choice once the services are ready. Both end in
 * SetSkin, which removes the old model before building the new one and raises OnSkinChanged, from
 * which Ball picks up the model's trails and particles.
 */
#include "game/ball/BallSkinController.h"

#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "framework/services/ServicesManager.h"
#include "framework/services/ServicesManagerEvents.h"
#include "framework/ui/UIRotator.h"
#include "game/basics/GameEvents.h"
#include "game/basics/SkinShop.h"

namespace {
const auto reg = engine::reflect::Register<BallSkinController, engine::Behaviour>("BallSkinController");
}

// Null when there is no shop, so callers check the result.
SkinShop* BallSkinController::Shop() const { return dynamic_cast<SkinShop*>(shop_.Get()); }

// Subscribing here rather than in Start means an early selection is not missed; Start then finds a
// model and leaves it.
void BallSkinController::Awake() {
    shop_ = dynamic_cast<engine::Object*>(SkinShop::Service());
    if (SkinShop* shop = Shop())
        selectedToken_ = shop->SubscribeItemSelected([this](const std::string& id) { OnItemSelected(id); });
}

// Both callbacks capture this, so they must be removed before the object goes.
void BallSkinController::OnDestroy() {
    Velkor::Services::ServicesManagerEvents::UnsubscribeOnServicesInitialized(this);
    if (SkinShop* shop = Shop(); shop && selectedToken_) shop->UnsubscribeItemSelected(selectedToken_);
}

// If the services are not ready yet, the choice is put on when they report in.
void BallSkinController::Start() {
    if (_currentBallModel) return;
    auto* services = Velkor::Services::ServicesManager::Instance();
    if (services && services->IsInitialized()) {
        WearSelected();
        return;
    }
    Velkor::Services::ServicesManagerEvents::SubscribeOnServicesInitialized(this, [this] { WearSelected(); });
}

// With no shop or no selected skin, the ball keeps its present look.
void BallSkinController::WearSelected() {
    SkinShop* shop = Shop();
    if (!shop) return;
    if (SkinItem* selected = shop->GetSelectedSkin()) SetSkin(selected->Id());
}

void BallSkinController::OnItemSelected(const std::string& id) { SetSkin(id); }

// The old model goes even when the id finds no skin, which leaves the ball bare. Selecting the
// same skin again rebuilds it.
void BallSkinController::SetSkin(const std::string& id) {
    DestroyCurrentModel();
    SkinShop* shop = Shop();
    InstantiateShopItem(shop ? shop->GetSkin(id) : nullptr);
}

// Removed at once, so the old and new models are never on the ball together.
void BallSkinController::DestroyCurrentModel() {
    if (_currentBallModel) engine::DestroyImmediate(*_currentBallModel);
    _currentBallModel.Reset();
}

// A skin without a model leaves the ball bare rather than failing the selection.
void BallSkinController::InstantiateShopItem(SkinItem* item) {
    engine::Template* model = item ? item->BallModelTemplate() : nullptr;
    if (!model) return;
    engine::SceneObject& copy = engine::Instantiate(*model, &GetSceneObject().GetTransform());
    // Centres the model on the ball, whatever position the template holds.
    copy.GetTransform().SetLocalPosition({0.f, 0.f, 0.f});
    _currentBallModel = &copy;
    GameEvents::OnSkinChanged.Raise(engine::Ref<engine::SceneObject>(&copy));
    // The component is taken from this copy, not from the shop's template.
    if (auto* rotator = copy.GetComponent<Velkor::Tools::UIRotator>()) engine::Destroy(*rotator);
}
