#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "shop/items/GenericShopItem.h"
#include "shop/renderers/ShopRendererController.h"

namespace engine {
class Template;
}

namespace Velkor::ZUL::Shop {

// An item shown as a 3D model rendered into its cell. The shop draws pictures only, so
// nothing of the shop reads these fields; they are for the kinds a game derives.
class ShopItem3D : public GenericShopItem {
public:
    ShopItem3D() = default;
    ShopItem3D(std::string id, std::string name, engine::Ref<engine::Template> model, engine::Vector3 offset);

    engine::Ref<engine::Template> template_;
    bool useLockedTemplate = false;
    engine::Ref<engine::Template> lockedTemplate;
    bool useSelectedTemplate = false;
    engine::Ref<engine::Template> selectedTemplate;
    bool overrideGlobalCameraSettings = false;
    // Shared, because the preview renderer matches its records by the very settings object.
    std::shared_ptr<Velkor::Tools::UI::CameraSettings> cameraSettings =
        std::make_shared<Velkor::Tools::UI::CameraSettings>();
    bool overrideGlobal3DItemContainers = false;
    // Container templates, each with a Shop3DItemContainer on its root: the renderer places
    // templates, not live components.
    engine::Ref<engine::Template> selected3DItemContainer;
    engine::Ref<engine::Template> unlocked3DItemContainer;
    engine::Ref<engine::Template> locked3DItemContainer;
    std::map<ShopItemStatus, ShopSpecificRenderItem> renderers;
};

}  // namespace Velkor::ZUL::Shop
