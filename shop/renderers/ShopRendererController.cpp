/*
 * Extends the 3D renderer with shop records, whose object can stand inside an instantiated
 * container. Requests naming a container template have their own overloads, and those made through
 * the base's operations are turned into shop records without one; both end in the last
 * SubCreateRendererFor, which builds the copies and registers the record. From there the base
 * takes over displays, textures and rendering, and reaches the container through rootObject.
 */
#include "shop/renderers/ShopRendererController.h"

#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::ZUL::Shop {

namespace {
namespace UI = Velkor::Tools::UI;

const auto regContainer = engine::reflect::Register<Shop3DItemContainer, engine::Behaviour>(
                              "Velkor.ZUL.Shop.Shop3DItemContainer")
                              .Field("holder", &Shop3DItemContainer::holder);
const auto reg = engine::reflect::Register<ShopRendererController, UI::Renderer3DController>(
    "Velkor.ZUL.Shop.ShopRendererController");
}  // namespace

// The base hides, rotates, frames and destroys whatever this returns, so with a container the
// whole stage is treated as one and the object inside follows it. Without one the object itself is
// the root.
engine::SceneObject* ShopSpecificRenderItem::rootObject() const {
    return container ? container.Get() : object3D.Get();
}

ShopRendererController* ShopRendererController::GetOrCreateRenderer(const std::string& id, bool reuse,
                                                                     bool destroyNonrendered, bool checkVisible) {
    ShopRendererController* controller = nullptr;
    if (engine::SceneObject* found = engine::SceneObject::Find(id)) controller = found->GetComponent<ShopRendererController>();
    if (!controller) {
        controller = &engine::SceneObject::Create(id).AddComponent<ShopRendererController>();
        controller->rendererIndex = ++currentRenderersCount;
    }
    // Also applied to a controller that already existed, so its flags follow the latest request.
    controller->SetupRenderer(reuse, destroyNonrendered, checkVisible);
    return controller;
}

UI::RenderObjectData* ShopRendererController::GetOrCreateRendererFor(const std::string& id, engine::Template* object,
                                                                     engine::Template* containerTemplate,
                                                                     engine::Vector2 size,
                                                                     std::shared_ptr<UI::CameraSettings> settings) {
    // The controller's reuse flag is turned round into forceCreate: with reuse on, a matching
    // record is returned before a new one is considered.
    return GetOrCreateRendererFor(id, object, containerTemplate, size, !ReuseExistingObjects, std::move(settings));
}

UI::RenderObjectData* ShopRendererController::GetOrCreateRendererFor(const std::string& id, engine::Template* object,
                                                                     engine::Template* containerTemplate,
                                                                     engine::Vector2 size, bool forceCreate,
                                                                     std::shared_ptr<UI::CameraSettings> settings) {
    if (!settings) settings = std::make_shared<UI::CameraSettings>();
    // Only a shop record counts as a match. Its templates and settings are not compared with the
    // request; if the id holds another kind of record, a new one is made and AddRenderer replaces
    // it.
    if (!forceCreate)
        if (auto* existing = dynamic_cast<ShopSpecificRenderItem*>(GetRenderer(id))) {
            existing->CreateRenderTextureIfNeeded(size);
            return existing;
        }
    return CreateRendererFor(id, object, containerTemplate, std::move(settings), size);
}

UI::RenderObjectData* ShopRendererController::GetOrCreateRendererFor(engine::Template* object,
                                                                     engine::Template* containerTemplate,
                                                                     engine::Vector2 size,
                                                                     std::shared_ptr<UI::CameraSettings> settings) {
    return GetOrCreateRendererFor(object, containerTemplate, size, !ReuseExistingObjects, std::move(settings));
}

UI::RenderObjectData* ShopRendererController::GetOrCreateRendererFor(engine::Template* object,
                                                                     engine::Template* containerTemplate,
                                                                     engine::Vector2 size, bool forceCreate,
                                                                     std::shared_ptr<UI::CameraSettings> settings) {
    // Set before the search on purpose of the pointer comparison in GetRendererFor: new settings
    // match no record, so leaving them out leads to a new object.
    if (!settings) settings = std::make_shared<UI::CameraSettings>();
    if (!forceCreate)
        if (ShopSpecificRenderItem* existing = GetRendererFor(object, containerTemplate, settings)) {
            existing->CreateRenderTextureIfNeeded(size);
            return existing;
        }
    return CreateRendererFor(std::string(), object, containerTemplate, std::move(settings), size);
}

UI::RenderObjectData* ShopRendererController::CreateRendererFor(const std::string& id, engine::Template* object,
                                                                engine::Template* containerTemplate,
                                                                std::shared_ptr<UI::CameraSettings> settings,
                                                                engine::Vector2 size) {
    // A container alone is refused here, although SubCreateRendererFor would accept one.
    if (!object) return nullptr;
    auto made = std::make_shared<ShopSpecificRenderItem>();
    made->id = id.empty() ? RandomId() : id;
    // The record is registered before its texture is made, so by then it has its controller, and
    // the texture can be named after the final id.
    UI::RenderObjectData* data = SubCreateRendererFor(std::move(made), object, containerTemplate, std::move(settings), size);
    if (data) data->CreateRenderTextureIfNeeded(size);
    return data;
}

ShopSpecificRenderItem* ShopRendererController::GetRendererFor(engine::Template* object,
                                                               engine::Template* containerTemplate,
                                                               const std::shared_ptr<UI::CameraSettings>& settings) const {
    for (const auto& [key, data] : activeRenderers) {
        auto* item = dynamic_cast<ShopSpecificRenderItem*>(data.get());
        // Both templates have to match, so the same item in two containers makes two records. A
        // null containerTemplate matches only records made without a container, and null settings
        // match any.
        if (item && item->object3DTemplate.Get() == object && item->containerTemplate.Get() == containerTemplate &&
            (!settings || item->cameraSettings == settings))
            return item;
    }
    return nullptr;
}

// Requests made through the base's operations become shop records too.
UI::RenderObjectData* ShopRendererController::SubCreateRendererFor(std::shared_ptr<UI::RenderObjectData> renderer,
                                                                   engine::Template* object,
                                                                   std::shared_ptr<UI::CameraSettings> settings,
                                                                   engine::Vector2 size) {
    if (!renderer) return nullptr;
    // The base has already made a plain record with its id chosen; only the id is carried over,
    // and the plain record is dropped unregistered. The base's CreateRendererFor goes on with the
    // pointer returned here.
    auto item = std::make_shared<ShopSpecificRenderItem>();
    item->id = renderer->id;
    return SubCreateRendererFor(std::move(item), object, nullptr, std::move(settings), size);
}

UI::RenderObjectData* ShopRendererController::SubCreateRendererFor(std::shared_ptr<ShopSpecificRenderItem> renderer,
                                                                   engine::Template* object,
                                                                   engine::Template* containerTemplate,
                                                                   std::shared_ptr<UI::CameraSettings> settings,
                                                                   engine::Vector2) {
    // Either template may be missing, but not both, since the record would have no root to place
    // or render.
    if (!renderer || (!object && !containerTemplate)) return nullptr;
    renderer->cameraSettings = settings ? std::move(settings) : std::make_shared<UI::CameraSettings>();
    renderer->enabled = true;
    const engine::Quaternion rotation = engine::math::Euler(renderer->cameraSettings->Item3DRotation);
    // Taken once, before anything is registered, and used for whichever part becomes the root. The
    // first record of a controller with index 1, with the main camera at z = -10, stands at (250,
    // 250, -210).
    const engine::Vector3 at = GetPositionToCreateObject();
    engine::Transform* parent = &GetSceneObject().GetTransform();
    // The container is built first because it decides the object's parent: the holder named by a
    // Shop3DItemContainer inside it, or the container's own transform when there is no such
    // component or its holder is unset.
    if (containerTemplate) {
        engine::SceneObject& box = engine::Instantiate(*containerTemplate, at, rotation, parent);
        box.SetName(renderer->id + " Container");
        if (useSpecificLayer) box.SetLayerRecursive(rendererLayer);
        renderer->container = &box;
        renderer->containerTemplate = containerTemplate;
        if (auto* stage = box.GetComponentInChildren<Shop3DItemContainer>(true); stage && stage->holder) parent = stage->holder.Get();
        else parent = &box.GetTransform();
    }
    if (object) {
        // Inside a container the object starts at its parent's position, so a holder raised above
        // the container's origin lifts the item with it. Alone, it takes the free spot itself.
        const engine::Vector3 place = containerTemplate ? parent->Position() : at;
        engine::SceneObject& copy = engine::Instantiate(*object, place, rotation, parent);
        copy.SetName(renderer->id);
        // The container's layer was set before this copy existed, so the copy needs its own call
        // or a camera limited to that layer would miss it.
        if (useSpecificLayer) copy.SetLayerRecursive(rendererLayer);
        renderer->object3D = &copy;
        renderer->object3DTemplate = object;
    }
    // Registering comes last, when container and object3D are both in place: the registry's
    // placement and same-object checks go through rootObject, which depends on them.
    return AddRenderer(std::move(renderer));
}

}  // namespace Velkor::ZUL::Shop
