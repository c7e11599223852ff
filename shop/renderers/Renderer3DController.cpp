/*
 * Draws 3D objects into textures for 2D displays, using one camera per controller. A request finds
 * or makes a record, which gets a copy of the template at a free spot and a texture; ShowOn ties
 * it to a display, and LateUpdate renders the records that are ready. Records sit in
 * activeRenderers under their id but may be held by callers too, so one that was replaced can be
 * registered again. Stopping a display takes effect on the object a frame later, when it is hidden
 * or destroyed if no display is left.
 */
#include "shop/renderers/Renderer3DController.h"

#include <algorithm>
#include <random>
#include <utility>

#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/interpolation/ValueExtension.h"
#include "framework/sequences/Sequence.h"
#include "framework/ui/ShellLayoutRectExtensions.h"

namespace Velkor::Tools::UI {

namespace {
// Only these three options are registered as fields; the reuse, destroy and visibility flags come
// from code through SetupRenderer.
const auto reg = engine::reflect::Register<Renderer3DController, engine::Behaviour>("Velkor.Tools.UI.Renderer3DController")
                     .Field("forceObjectRotationOnEverySnap", &Renderer3DController::forceObjectRotationOnEverySnap)
                     .Field("useSpecificLayer", &Renderer3DController::useSpecificLayer)
                     .Field("rendererLayer", &Renderer3DController::rendererLayer);

// The count feeds rendererIndex, which picks the row a controller places its objects in, so a
// reset starts the rows over.
const engine::StaticReset reset_([] { Renderer3DController::currentRenderersCount = 0; });

engine::RawImage* DisplayOf(const engine::Ref<engine::RectTransform>& rect) {
    return rect ? rect->GetSceneObject().GetComponent<engine::RawImage>() : nullptr;
}
}  // namespace

void CameraSettings::OnAfterDeserialize() {
    if (initialized) return;
    *this = CameraSettings();
    // The assignment above also puts the flag back to false, so it has to be set afterwards or the
    // next load would discard the values again.
    initialized = true;
}

// ---- one rendered object ----------------------------------------------------------------

void RenderObjectData::Enable(bool enable) {
    // The flag is written first because UpdateCameraActive, called last, reads it to decide
    // whether the camera object stays on. Disabling also gives the texture back and forgets the
    // displays, so enabling alone does not bring a picture back: ShowOn has to add the display and
    // get a texture again.
    enabled = enable;
    if (engine::SceneObject* root = rootObject()) root->SetActive(enable);
    if (!enable) {
        ReleaseRenderTexture();
        displayRects.clear();
    }
    if (rendererController) rendererController->UpdateCameraActive();
}

void RenderObjectData::AddRenderDisplay(engine::RectTransform* rect) {
    if (!rect) return;
    // Done even for a rect already listed, so showing a disabled object again wakes it up.
    // Enable(true) leaves displayRects as it is, and the search below keeps a rect from being
    // listed twice.
    Enable(true);
    if (std::find(displayRects.begin(), displayRects.end(), engine::Ref<engine::RectTransform>(rect)) == displayRects.end())
        displayRects.emplace_back(rect);
}

void RenderObjectData::RemoveRenderDisplay(engine::RectTransform* rect) {
    auto at = std::find(displayRects.begin(), displayRects.end(), engine::Ref<engine::RectTransform>(rect));
    if (!rect || at == displayRects.end()) return;
    displayRects.erase(at);
    // Decided on the object itself, not on whatever holds its id a frame later.
    std::weak_ptr<RenderObjectData> weak = weak_from_this();
    // The frame's wait lets a display be taken away and given back without losing the object: by
    // then displayRects is filled again and SettleWithoutDisplays leaves it alone. The weak
    // pointer means a pending action does not keep a dropped record alive.
    Velkor::Tools::Sequence::Create()
        .AddFrameDelay(1)
        .AddAction([weak] {
            if (std::shared_ptr<RenderObjectData> self = weak.lock()) self->SettleWithoutDisplays();
        })
        .Run();
}

void RenderObjectData::SettleWithoutDisplays() {
    Renderer3DController* controller = rendererController.Get();
    if (!controller) return;
    // Two records can share one copy, so the largest display count among them decides. With no
    // displays here and 2 on another record of the same root, shown is 2 and the copy stays.
    size_t shown = displayRects.size();
    for (const auto& [key, data] : controller->activeRenderers)
        if (data->rootObject() == rootObject()) shown = std::max(shown, data->displayRects.size());
    if (shown > 0) return;
    if (!controller->DestroyNonrenderedObjects) return Disable();
    if (engine::SceneObject* root = rootObject()) engine::Destroy(*root);
    // Another record may have taken this id meanwhile, and erasing by id alone would drop that
    // one. The erase can release the registry's hold on this record; the pointer locked by the
    // delayed action keeps it alive until the call returns.
    if (controller->GetRenderer(id) == this) controller->RemoveRenderer(id);
}

// The cheap checks come first, and the displays are looked at only when asked for. With the
// visibility check on, one visible display is enough, and a record without displays is not ready.
bool RenderObjectData::IsReadyToRender(bool checkIfVisibleOnScreen) const {
    engine::SceneObject* root = rootObject();
    if (!enabled || !root || !root->ActiveInHierarchy() || !renderTexture) return false;
    if (!checkIfVisibleOnScreen) return true;
    return std::any_of(displayRects.begin(), displayRects.end(), [](const engine::Ref<engine::RectTransform>& r) {
        return Velkor::Tools::ShellLayoutRectExtensions::IsVisible(r.Get());
    });
}

void RenderObjectData::CreateRenderTextureIfNeeded(engine::Vector2 size) {
    engine::RenderTexture* previous = renderTexture.Get();
    // Sizes are compared by area: a 256 x 256 texture has 65536 pixels, so a request for 200 x 300
    // (60000) keeps it, while 300 x 300 (90000) replaces it. A texture is not shrunk here.
    if (previous && size.x * size.y <= float(previous->Width()) * float(previous->Height())) return;
    const int side = Velkor::Tools::ValueExtension::GetClosestPowerOf2(int(std::max(size.x, size.y)));
    engine::RenderTexture& made = engine::RenderTexture::GetTemporary(side, side, 24);
    made.SetName(id);
    // The new texture is stored and the displays are moved to it before the old one is released,
    // so none of them is left on a texture that has gone back to the pool. A display that
    // meanwhile shows some other texture is left untouched.
    renderTexture = &made;
    if (!previous) return;
    for (const auto& rect : displayRects)
        if (engine::RawImage* display = DisplayOf(rect); display && display->texture.Get() == previous)
            display->texture = &made;
    ReleaseRenderTexture(previous);
}

void RenderObjectData::ReleaseRenderTexture(engine::RenderTexture* texture) {
    // Without an argument the record gives up its own texture and clears the reference. With one,
    // as when a texture is being replaced, renderTexture already names the successor and must
    // stay.
    const bool own = !texture;
    if (own) texture = renderTexture.Get();
    if (!texture) return;
    if (rendererController) {
        engine::Camera& camera = rendererController->renderCamera();
        // The camera keeps the target of its last render, so it is moved to the placeholder before
        // that texture returns to the pool.
        if (camera.targetTexture.Get() == texture) camera.targetTexture = &rendererController->PlaceholderTexture();
    }
    engine::RenderTexture::ReleaseTemporary(*texture);
    if (own) renderTexture.Reset();
}

engine::Vector3 RenderObjectData::GetPosition() const {
    engine::SceneObject* root = rootObject();
    return root ? root->GetTransform().Position() : engine::Vector3{0.f, 0.f, 0.f};
}

// ---- the controller ---------------------------------------------------------------------

Renderer3DController* Renderer3DController::GetOrCreate3DRenderer(const std::string& id, bool reuseExistingObjects,
                                                                  bool destroyNonrenderedObjects,
                                                                  bool checkIfDisplayIsVisibleOnScreen) {
    Renderer3DController* controller = nullptr;
    if (engine::SceneObject* found = engine::SceneObject::Find(id)) controller = found->GetComponent<Renderer3DController>();
    if (!controller) {
        controller = &engine::SceneObject::Create(id).AddComponent<Renderer3DController>();
        controller->rendererIndex = ++currentRenderersCount;
    }
    // Runs for a controller found as well as for a new one, so the latest caller's flags apply to
    // all its objects.
    controller->SetupRenderer(reuseExistingObjects, destroyNonrenderedObjects, checkIfDisplayIsVisibleOnScreen);
    return controller;
}

void Renderer3DController::SetupRenderer(bool reuse, bool destroyNonrendered, bool checkVisible) {
    ReuseExistingObjects = reuse;
    DestroyNonrenderedObjects = destroyNonrendered;
    CheckIfDisplayIsVisibleOnScreen = checkVisible;
}

void Renderer3DController::Awake() {
    // Keeps the controller and the copies parented to it when the scene changes.
    GetSceneObject().KeepAcrossSceneLoads();
    if (rendererIndex < 0) rendererIndex = ++currentRenderersCount;
    // The loop reads the child count again after each removal, so children must go at once; a
    // postponed removal would keep it from ending.
    auto& self = GetSceneObject().GetTransform();
    while (self.ChildCount() > 0) engine::DestroyImmediate(self.GetChild(0)->GetSceneObject());
}

void Renderer3DController::OnDestroy() {
    // The records go first: releasing their textures can point the camera at the placeholder,
    // which therefore has to outlast them.
    ClearAll();
    if (placeholder_) engine::RenderTexture::ReleaseTemporary(*placeholder_);
    placeholder_.Reset();
}

engine::RenderTexture& Renderer3DController::PlaceholderTexture() {
    if (!placeholder_) placeholder_ = &engine::RenderTexture::GetTemporary(1, 1);
    return *placeholder_;
}

// Made on first use and kept in camera_. The layer mask is set only at that moment, so
// useSpecificLayer and rendererLayer have to be chosen before the first call. Layer 10, for
// example, gives 1 << 10 = 1024, and new copies are put on the same layer so that the camera sees
// them.
engine::Camera& Renderer3DController::renderCamera() {
    if (camera_) return *camera_;
    auto& object = engine::SceneObject::Create(GetSceneObject().Name() + " - Renderer Camera", &GetSceneObject());
    camera_ = &object.AddComponent<engine::Camera>();
    if (useSpecificLayer) camera_->cullingMask = 1 << (rendererLayer % 32);
    camera_->targetTexture = &PlaceholderTexture();
    return *camera_;
}

void Renderer3DController::UpdateCameraActive() {
    // One enabled record is enough to keep the shared camera object active; it goes off when the
    // last one is disabled.
    const bool any = std::any_of(activeRenderers.begin(), activeRenderers.end(),
                                 [](const auto& entry) { return entry.second->enabled; });
    renderCamera().GetSceneObject().SetActive(any);
}

// Each new object goes 50 to the right of the rightmost registered one, and each controller has a
// row of its own. For the controller with index 1 and a main camera at z = -10, the first object
// lands at (250, 250, -210) and the second at (300, 250, -210); index 2 uses y = 300. A camera
// further back, at z = -30, moves the depth to -230.
engine::Vector3 Renderer3DController::GetPositionToCreateObject() const {
    float x = 0.f;
    for (const auto& [key, data] : activeRenderers)
        if (data->rootObject()) x = std::max(x, data->rootObject()->GetTransform().Position().x);
    float cameraZ = -10.f;
    if (engine::Camera* main = engine::Camera::Main()) cameraZ = std::min(main->GetSceneObject().GetTransform().Position().z, -10.f);
    else engine::Debug::LogWarning("Renderer3DController: no main camera, previews are placed from z = -10");
    return {std::max(float(STARTING_OFFSET_3D_OBJECTS), x) + OFFSET_X_ON_PAGE,
            float(STARTING_OFFSET_3D_OBJECTS + rendererIndex * OFFSET_Y_BETWEEN_STATUSES),
            cameraZ - STARTING_OFFSET_3D_OBJECTS};
}

std::string Renderer3DController::RandomId() const {
    // One generator serves all controllers, while the check for a taken id looks at this
    // controller's records only.
    static std::mt19937 random{std::random_device{}()};
    std::string id;
    do id = std::to_string(std::uniform_int_distribution<int>(0, 999998)(random));
    while (activeRenderers.count(id));
    return id;
}

RenderObjectData* Renderer3DController::GetOrCreateRendererFor(const std::string& id, engine::Template* object,
                                                               engine::Vector2 size,
                                                               std::shared_ptr<CameraSettings> settings) {
    return GetOrCreateRendererFor(id, object, size, !ReuseExistingObjects, std::move(settings));
}

RenderObjectData* Renderer3DController::GetOrCreateRendererFor(const std::string& id, engine::Template* object,
                                                               engine::Vector2 size, bool forceCreate,
                                                               std::shared_ptr<CameraSettings> settings) {
    if (!settings) settings = std::make_shared<CameraSettings>();
    // The id alone decides here: an existing record keeps its own template and settings even when
    // the request names others, and only its texture may grow.
    if (!forceCreate)
        if (RenderObjectData* existing = GetRenderer(id)) {
            existing->CreateRenderTextureIfNeeded(size);
            return existing;
        }
    return CreateRendererFor(id, object, std::move(settings), size);
}

RenderObjectData* Renderer3DController::GetOrCreateRendererFor(engine::Template* object, engine::Vector2 size,
                                                               std::shared_ptr<CameraSettings> settings) {
    return GetOrCreateRendererFor(object, size, !ReuseExistingObjects, std::move(settings));
}

RenderObjectData* Renderer3DController::GetOrCreateRendererFor(engine::Template* object, engine::Vector2 size,
                                                               bool forceCreate,
                                                               std::shared_ptr<CameraSettings> settings) {
    // Filled in before the search, which compares settings by pointer. A fresh object equals none
    // that a record holds, so a request without settings falls through to creation.
    if (!settings) settings = std::make_shared<CameraSettings>();
    if (!forceCreate)
        if (RenderObjectData* existing = GetRendererFor(object, settings)) {
            existing->CreateRenderTextureIfNeeded(size);
            return existing;
        }
    return CreateRendererFor(object, std::move(settings), size);
}

RenderObjectData* Renderer3DController::CreateRendererFor(const std::string& id, engine::Template* object,
                                                          std::shared_ptr<CameraSettings> settings,
                                                          engine::Vector2 size) {
    if (!object) return nullptr;
    auto made = std::make_shared<RenderObjectData>();
    made->id = id.empty() ? RandomId() : id;
    // The result is used instead of the record made here, because an override may register a
    // different one in its place.
    RenderObjectData* data = SubCreateRendererFor(std::move(made), object, std::move(settings), size);
    if (data) data->CreateRenderTextureIfNeeded(size);
    return data;
}

RenderObjectData* Renderer3DController::CreateRendererFor(engine::Template* object,
                                                          std::shared_ptr<CameraSettings> settings,
                                                          engine::Vector2 size) {
    return CreateRendererFor(std::string(), object, std::move(settings), size);
}

RenderObjectData* Renderer3DController::SubCreateRendererFor(std::shared_ptr<RenderObjectData> renderer,
                                                             engine::Template* object,
                                                             std::shared_ptr<CameraSettings> settings, engine::Vector2) {
    if (!object || !renderer) return nullptr;
    renderer->object3DTemplate = object;
    renderer->cameraSettings = settings ? std::move(settings) : std::make_shared<CameraSettings>();
    renderer->enabled = true;
    // The position is worked out before the record is registered, so the new copy does not count
    // as its own neighbour.
    engine::SceneObject& copy = engine::Instantiate(*object, GetPositionToCreateObject(),
                                                    engine::math::Euler(renderer->cameraSettings->Item3DRotation),
                                                    &GetSceneObject().GetTransform());
    copy.SetName(renderer->id);
    if (useSpecificLayer) copy.SetLayerRecursive(rendererLayer);
    renderer->object3D = &copy;
    return AddRenderer(std::move(renderer));
}

RenderObjectData* Renderer3DController::GetRenderer(const std::string& id) const {
    auto found = activeRenderers.find(id);
    return found == activeRenderers.end() ? nullptr : found->second.get();
}

RenderObjectData* Renderer3DController::GetRendererFor(engine::Template* object,
                                                       const std::shared_ptr<CameraSettings>& settings) const {
    // Settings match by identity, not by value: two objects with equal numbers are different here.
    // Among several matches the first in id order is returned.
    for (const auto& [key, data] : activeRenderers)
        if (data->object3DTemplate.Get() == object && (!settings || data->cameraSettings == settings)) return data.get();
    return nullptr;
}

RenderObjectData* Renderer3DController::AddRenderer(std::shared_ptr<RenderObjectData> renderer) {
    if (!renderer) return nullptr;
    renderer->rendererController = this;
    auto& slot = activeRenderers[renderer->id];
    // The slot is filled before the old record is disabled, because Disable ends in
    // UpdateCameraActive, which walks the map and must find the newcomer. Registering the same
    // record again yields replaced == slot, and nothing is disabled. From here on the parameter is
    // empty, so the record is read through slot.
    std::shared_ptr<RenderObjectData> replaced = std::exchange(slot, std::move(renderer));
    if (replaced && replaced != slot) {
        replaced->Disable();
        // Kept by nobody else, it can never be shown again: its copy goes with it.
        if (replaced.use_count() == 1)
            if (engine::SceneObject* root = replaced->rootObject()) engine::Destroy(*root);
    }
    return slot.get();
}

void Renderer3DController::ShowOn(RenderObjectData& renderer, engine::RawImage& display) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&display.GetSceneObject().GetTransform());
    // Registering the rect comes first, as it enables the record and lets a later, larger texture
    // reach this display. A display whose transform is not a RectTransform is not listed, though
    // it still receives the current texture.
    renderer.AddRenderDisplay(rect);
    // An object shown again after its last display went gave its texture back; without a new
    // one the display would stay blank.
    if (!renderer.renderTexture && rect) renderer.CreateRenderTextureIfNeeded(rect->GetRect().Size());
    display.texture = renderer.renderTexture.Get();
}

void Renderer3DController::StartRendering(const std::string& id, engine::RawImage& display) {
    if (RenderObjectData* data = GetRenderer(id)) ShowOn(*data, display);
}

void Renderer3DController::StartRendering(RenderObjectData* renderer, engine::RawImage& display) {
    if (!renderer) return;
    const RenderObjectData* registered = GetRenderer(renderer->id);
    // Compared by root object, so a second record sharing the registered copy does not push the
    // registered one out.
    const bool sameObject = registered && registered->rootObject() == renderer->rootObject();
    if (!sameObject) {
        // A shared pointer is needed to register the record, and one can be had only if the record
        // is already owned by some; otherwise the lock comes back empty.
        std::shared_ptr<RenderObjectData> held = renderer->weak_from_this().lock();
        if (!held) {
            engine::Debug::LogWarning("Renderer3DController: a preview not made by a controller cannot be shown");
            return;
        }
        // The registry takes over this hold, so the raw pointer used below stays valid.
        AddRenderer(std::move(held));
    }
    ShowOn(*renderer, display);
}

RenderObjectData* Renderer3DController::StartRendering(const std::string& id, engine::Template* object,
                                                       engine::Vector2 size, engine::RawImage& display,
                                                       bool forceCreate, std::shared_ptr<CameraSettings> settings) {
    RenderObjectData* data = GetOrCreateRendererFor(id, object, size, forceCreate, std::move(settings));
    if (data) ShowOn(*data, display);
    return data;
}

RenderObjectData* Renderer3DController::StartRendering(engine::Template* object, engine::Vector2 size,
                                                       engine::RawImage& display, bool forceCreate,
                                                       std::shared_ptr<CameraSettings> settings) {
    RenderObjectData* data = GetOrCreateRendererFor(object, size, forceCreate, std::move(settings));
    if (data) ShowOn(*data, display);
    return data;
}

std::string Renderer3DController::StartRenderingWithID(engine::Template* object, engine::Vector2 size,
                                                       engine::RawImage& display, bool forceCreate,
                                                       std::shared_ptr<CameraSettings> settings) {
    RenderObjectData* data = StartRendering(object, size, display, forceCreate, std::move(settings));
    return data ? data->id : std::string();
}

void Renderer3DController::StopRendering(const std::string& id, engine::RawImage& display) {
    StopRendering(GetRenderer(id), display);
}

void Renderer3DController::StopRendering(RenderObjectData* renderer, engine::RawImage& display) {
    if (!renderer) return;
    // The display goes blank at once, while the object's own fate is settled a frame later by
    // RemoveRenderDisplay.
    display.texture.Reset();
    renderer->RemoveRenderDisplay(dynamic_cast<engine::RectTransform*>(&display.GetSceneObject().GetTransform()));
}

void Renderer3DController::EnableRenderer(const std::string& id, bool enable) {
    if (RenderObjectData* data = GetRenderer(id)) data->Enable(enable);
}

void Renderer3DController::ForceRender(RenderObjectData* renderer) {
    if (!renderer || !renderer->cameraSettings || !renderer->rootObject()) return;
    // The camera is shared, so the full set of framing values is written before each render and
    // nothing carries over from the previous object. With the default offset, an object at (250,
    // 250, -210) is seen from (250, 250, -215).
    const CameraSettings& s = *renderer->cameraSettings;
    engine::Camera& camera = renderCamera();
    camera.targetTexture = renderer->renderTexture;
    camera.backgroundColor = s.backgroundColor;
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.GetSceneObject().GetTransform().SetPosition(renderer->GetPosition() + s.offset);
    camera.GetSceneObject().GetTransform().SetEulerAngles(s.rotation);
    camera.nearClipPlane = s.nearClipPlane;
    camera.farClipPlane = s.farClipPlane;
    camera.orthographic = s.projectionType == CameraProjectionType::Orthographic;
    camera.fieldOfView = s.fieldOfView;
    camera.orthographicSize = s.orthographicSize;
    // The item's rotation is applied on the first render only, so code that turns the object
    // afterwards is not overruled, unless forceObjectRotationOnEverySnap asks for it each time.
    if (forceObjectRotationOnEverySnap || !renderer->alreadyRendered) {
        renderer->rootObject()->GetTransform().SetEulerAngles(s.Item3DRotation);
        renderer->alreadyRendered = true;
    }
    camera.Render();
}

void Renderer3DController::LateUpdate() {
    if (!ready) return;
    for (const auto& [key, data] : activeRenderers)
        if (data->IsReadyToRender(CheckIfDisplayIsVisibleOnScreen)) ForceRender(data.get());
}

std::vector<RenderObjectData*> Renderer3DController::GetAllRenderers() const {
    std::vector<RenderObjectData*> all;
    for (const auto& [key, data] : activeRenderers) all.push_back(data.get());
    return all;
}

std::vector<RenderObjectData*> Renderer3DController::GetActiveRenderers() const {
    std::vector<RenderObjectData*> ready;
    // The same test as in LateUpdate, so this lists what would be rendered now; a record that is
    // enabled but has no texture or is off screen under the visibility check is left out.
    for (const auto& [key, data] : activeRenderers)
        if (data->IsReadyToRender(CheckIfDisplayIsVisibleOnScreen)) ready.push_back(data.get());
    return ready;
}

void Renderer3DController::ClearAll() {
    for (auto& [key, data] : activeRenderers) {
        // Textures and copies are given up by hand because a record's destructor does neither, and
        // a record held by a caller outlives the clear.
        data->ReleaseRenderTexture();
        if (engine::SceneObject* root = data->rootObject()) engine::Destroy(*root);
    }
    activeRenderers.clear();
}

}  // namespace Velkor::Tools::UI
