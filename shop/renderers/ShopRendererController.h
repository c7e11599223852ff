#pragma once
#include <memory>
#include <string>

#include "shop/items/ShopTypes.h"
#include "shop/renderers/Renderer3DController.h"

namespace engine {
class Transform;
}

namespace Velkor::ZUL::Shop {

// A stage for an item's model: the model stands at its holder point.
class Shop3DItemContainer : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> holder;
};

// A shop item's preview: its model, inside its container when it has one.
class ShopSpecificRenderItem : public Velkor::Tools::UI::RenderObjectData {
public:
    ShopItemStatus status = ShopItemStatus::Locked;
    engine::Ref<engine::SceneObject> container;
    engine::Ref<engine::Template> containerTemplate;

    engine::SceneObject* rootObject() const override;
};

// The shop's preview renderer, whose records are shop items with optional containers.
class ShopRendererController : public Velkor::Tools::UI::Renderer3DController {
public:
    static ShopRendererController* GetOrCreateRenderer(const std::string& id, bool reuseExistingObjects,
                                                       bool destroyNonrenderedObjects,
                                                       bool checkIfDisplayIsVisibleOnScreen);

    using Velkor::Tools::UI::Renderer3DController::GetOrCreateRendererFor;
    virtual Velkor::Tools::UI::RenderObjectData* GetOrCreateRendererFor(
        const std::string& id, engine::Template* object, engine::Template* containerTemplate, engine::Vector2 size,
        bool forceCreate, std::shared_ptr<Velkor::Tools::UI::CameraSettings> settings);

protected:
    using Velkor::Tools::UI::Renderer3DController::SubCreateRendererFor;
    Velkor::Tools::UI::RenderObjectData* SubCreateRendererFor(
        std::unique_ptr<Velkor::Tools::UI::RenderObjectData> renderer, engine::Template* object,
        std::shared_ptr<Velkor::Tools::UI::CameraSettings> settings, engine::Vector2 size) override;
    virtual Velkor::Tools::UI::RenderObjectData* SubCreateRendererFor(
        std::unique_ptr<ShopSpecificRenderItem> renderer, engine::Template* object, engine::Template* containerTemplate,
        std::shared_ptr<Velkor::Tools::UI::CameraSettings> settings);
};

}  // namespace Velkor::ZUL::Shop
