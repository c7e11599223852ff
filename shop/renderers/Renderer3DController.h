#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "persistence/buildconfig/ZULSettings.h"

namespace engine {
class Camera;
class RawImage;
class RectTransform;
class RenderTexture;
class SceneObject;
class Template;
}  // namespace engine

namespace Velkor::Tools::UI {

class Renderer3DController;

enum class CameraProjectionType { Perspective = 0, Orthographic = 1 };

// How the private camera frames one object.
struct CameraSettings {
    bool initialized = false;
    engine::Vector3 offset{0.f, 0.f, -5.f};
    engine::Vector3 rotation{0.f, 0.f, 0.f};
    engine::Vector3 Item3DRotation{0.f, 0.f, 0.f};
    float nearClipPlane = 0.01f;
    float farClipPlane = 100.f;
    float orthographicSize = 5.f;
    float fieldOfView = 45.f;
    engine::Color backgroundColor{1.f, 1.f, 1.f, 0.f};
    CameraProjectionType projectionType = CameraProjectionType::Perspective;

    virtual ~CameraSettings() = default;
    virtual void OnBeforeSerialize() {}
    // Settings saved before the flag existed take the defaults.
    virtual void OnAfterDeserialize();

    template <class D>
    static void Describe(D& d) {
        d.Field("initialized", &CameraSettings::initialized);
        d.Field("offset", &CameraSettings::offset);
        d.Field("rotation", &CameraSettings::rotation);
        d.Field("Item3DRotation", &CameraSettings::Item3DRotation);
        d.Field("nearClipPlane", &CameraSettings::nearClipPlane);
        d.Field("farClipPlane", &CameraSettings::farClipPlane);
        d.Field("orthographicSize", &CameraSettings::orthographicSize);
        d.Field("fieldOfView", &CameraSettings::fieldOfView);
        d.Field("backgroundColor", &CameraSettings::backgroundColor);
        d.Field("projectionType", &CameraSettings::projectionType);
    }
};

// One object rendered into a texture for the screens' displays. Shared: the controller
// registers it, and whoever asked for it (a shop item's table of previews) may keep it to
// register it again later.
class RenderObjectData : public std::enable_shared_from_this<RenderObjectData> {
public:
    virtual ~RenderObjectData() = default;

    std::string id;
    bool enabled = false;
    std::shared_ptr<CameraSettings> cameraSettings;
    engine::Ref<engine::SceneObject> object3D;
    engine::Ref<engine::Template> object3DTemplate;
    bool alreadyRendered = false;
    engine::Ref<Renderer3DController> rendererController;
    engine::Ref<engine::RenderTexture> renderTexture;
    std::vector<engine::Ref<engine::RectTransform>> displayRects;

    virtual engine::SceneObject* rootObject() const { return object3D.Get(); }

    void Enable(bool enable);
    void Disable() { Enable(false); }
    void AddRenderDisplay(engine::RectTransform* rect);
    void RemoveRenderDisplay(engine::RectTransform* rect);
    bool IsReadyToRender(bool checkIfVisibleOnScreen) const;
    void CreateRenderTextureIfNeeded(engine::Vector2 size);
    void ReleaseRenderTexture(engine::RenderTexture* texture = nullptr);
    engine::Vector3 GetPosition() const;

private:
    // A frame after a display went: hidden, or destroyed with the controller's flag, once no
    // object sharing its copy is shown anywhere.
    void SettleWithoutDisplays();
};

// Renders 3D objects, placed far from the game world, into textures for 2D screens.
class Renderer3DController : public engine::Behaviour {
public:
    static constexpr int STARTING_OFFSET_3D_OBJECTS = 200;
    static constexpr int OFFSET_X_ON_PAGE = 50;
    static constexpr int OFFSET_Y_BETWEEN_STATUSES = 50;
    static inline int currentRenderersCount = 0;

    int rendererIndex = -1;
    std::map<std::string, std::shared_ptr<RenderObjectData>> activeRenderers;
    bool ready = true;
    bool ReuseExistingObjects = true;
    bool DestroyNonrenderedObjects = false;
    bool CheckIfDisplayIsVisibleOnScreen = false;
    bool forceObjectRotationOnEverySnap = false;
    bool useSpecificLayer = false;
    int rendererLayer = 0;

    static Renderer3DController* GetOrCreate3DRenderer(const std::string& id, bool reuseExistingObjects,
                                                       bool destroyNonrenderedObjects,
                                                       bool checkIfDisplayIsVisibleOnScreen);
    void SetupRenderer(bool reuseExistingObjects, bool destroyNonrenderedObjects, bool checkIfDisplayIsVisibleOnScreen);

    engine::Camera& renderCamera();
    // The 1 x 1 texture the camera holds while idle: one per controller, given back when
    // the controller goes.
    engine::RenderTexture& PlaceholderTexture();

    // By id: the object registered under the id is reused unless creation is forced.
    RenderObjectData* GetOrCreateRendererFor(const std::string& id, engine::Template* object, engine::Vector2 size,
                                             std::shared_ptr<CameraSettings> settings = nullptr);
    virtual RenderObjectData* GetOrCreateRendererFor(const std::string& id, engine::Template* object,
                                                     engine::Vector2 size, bool forceCreate,
                                                     std::shared_ptr<CameraSettings> settings);
    // Without an id: an object made from the same template with the very settings object
    // given is reused; without settings each request makes a new object.
    RenderObjectData* GetOrCreateRendererFor(engine::Template* object, engine::Vector2 size,
                                             std::shared_ptr<CameraSettings> settings = nullptr);
    virtual RenderObjectData* GetOrCreateRendererFor(engine::Template* object, engine::Vector2 size, bool forceCreate,
                                                     std::shared_ptr<CameraSettings> settings);
    RenderObjectData* CreateRendererFor(const std::string& id, engine::Template* object,
                                        std::shared_ptr<CameraSettings> settings, engine::Vector2 size);
    RenderObjectData* CreateRendererFor(engine::Template* object, std::shared_ptr<CameraSettings> settings,
                                        engine::Vector2 size);
    RenderObjectData* GetRenderer(const std::string& id) const;
    // Any settings match when none are given.
    RenderObjectData* GetRendererFor(engine::Template* object, const std::shared_ptr<CameraSettings>& settings) const;

    void StartRendering(const std::string& id, engine::RawImage& display);
    // Registers the object under its id first when another one (or none) is registered there.
    void StartRendering(RenderObjectData* renderer, engine::RawImage& display);
    RenderObjectData* StartRendering(const std::string& id, engine::Template* object, engine::Vector2 size,
                                     engine::RawImage& display, bool forceCreate,
                                     std::shared_ptr<CameraSettings> settings = nullptr);
    RenderObjectData* StartRendering(engine::Template* object, engine::Vector2 size, engine::RawImage& display,
                                     bool forceCreate, std::shared_ptr<CameraSettings> settings = nullptr);
    // The id of the object shown, empty when none could be made.
    std::string StartRenderingWithID(engine::Template* object, engine::Vector2 size, engine::RawImage& display,
                                     bool forceCreate, std::shared_ptr<CameraSettings> settings = nullptr);
    void StopRendering(const std::string& id, engine::RawImage& display);
    void StopRendering(RenderObjectData* renderer, engine::RawImage& display);
    void EnableRenderer(const std::string& id, bool enable);
    void DisableRenderer(const std::string& id) { EnableRenderer(id, false); }
    // Replacing a registered object disables it, so its texture goes back to the pool.
    RenderObjectData* AddRenderer(std::shared_ptr<RenderObjectData> renderer);
    void RemoveRenderer(const std::string& id) { activeRenderers.erase(id); }
    void ForceRender(RenderObjectData* renderer);
    std::vector<RenderObjectData*> GetAllRenderers() const;
    std::vector<RenderObjectData*> GetActiveRenderers() const;
    void ClearAll();
    void UpdateCameraActive();
    // Placement of the next object, apart from the others and from other controllers.
    engine::Vector3 GetPositionToCreateObject() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    virtual RenderObjectData* SubCreateRendererFor(std::shared_ptr<RenderObjectData> renderer, engine::Template* object,
                                                   std::shared_ptr<CameraSettings> settings, engine::Vector2 size);
    // A decimal number below 999999 that no registered object uses yet.
    std::string RandomId() const;
    void ShowOn(RenderObjectData& renderer, engine::RawImage& display);

private:
    engine::Ref<engine::Camera> camera_;
    engine::Ref<engine::RenderTexture> placeholder_;
};

class Renderer3DZULSettings : public Velkor::Shell::Tools::ZUL::ZULSettings {
public:
    std::string GetBuildFlagName() const override { return "ZUL_RENDERER_3D"; }
};

}  // namespace Velkor::Tools::UI
