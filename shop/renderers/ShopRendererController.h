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
    using CameraSettings = Velkor::Tools::UI::CameraSettings;
    using RenderObjectData = Velkor::Tools::UI::RenderObjectData;

    static ShopRendererController* GetOrCreateRenderer(const std::string& id, bool reuseExistingObjects,
                                                       bool destroyNonrenderedObjects,
                                                       bool checkIfDisplayIsVisibleOnScreen);

    using Velkor::Tools::UI::Renderer3DController::CreateRendererFor;
    using Velkor::Tools::UI::Renderer3DController::GetOrCreateRendererFor;
    using Velkor::Tools::UI::Renderer3DController::GetRendererFor;

    // By id: a shop record registered under the id is reused unless creation is forced.
    RenderObjectData* GetOrCreateRendererFor(const std::string& id, engine::Template* object,
                                             engine::Template* containerTemplate, engine::Vector2 size,
                                             std::shared_ptr<CameraSettings> settings = nullptr);
    virtual RenderObjectData* GetOrCreateRendererFor(const std::string& id, engine::Template* object,
                                                     engine::Template* containerTemplate, engine::Vector2 size,
                                                     bool forceCreate, std::shared_ptr<CameraSettings> settings);
    // Without an id: a shop record of the same model and container with the very settings
    // object given is reused; without settings each request makes a new record.
    RenderObjectData* GetOrCreateRendererFor(engine::Template* object, engine::Template* containerTemplate,
                                             engine::Vector2 size, std::shared_ptr<CameraSettings> settings = nullptr);
    virtual RenderObjectData* GetOrCreateRendererFor(engine::Template* object, engine::Template* containerTemplate,
                                                     engine::Vector2 size, bool forceCreate,
                                                     std::shared_ptr<CameraSettings> settings);
    RenderObjectData* CreateRendererFor(const std::string& id, engine::Template* object,
                                        engine::Template* containerTemplate, std::shared_ptr<CameraSettings> settings,
                                        engine::Vector2 size);
    // Any settings match when none are given.
    ShopSpecificRenderItem* GetRendererFor(engine::Template* object, engine::Template* containerTemplate,
                                           const std::shared_ptr<CameraSettings>& settings) const;

protected:
    using Velkor::Tools::UI::Renderer3DController::SubCreateRendererFor;
    RenderObjectData* SubCreateRendererFor(std::shared_ptr<RenderObjectData> renderer, engine::Template* object,
                                           std::shared_ptr<CameraSettings> settings, engine::Vector2 size) override;
    virtual RenderObjectData* SubCreateRendererFor(std::shared_ptr<ShopSpecificRenderItem> renderer,
                                                   engine::Template* object, engine::Template* containerTemplate,
                                                   std::shared_ptr<CameraSettings> settings, engine::Vector2 size);
};

}  // namespace Velkor::ZUL::Shop
