/*
 * Turns a camera's settings into draw calls and converts points between world, viewport and screen
 * space. Render draws straight into the final target when it finds no image effects; otherwise it
 * draws into a temporary texture, passes that through the effects one after another and blits the
 * result. Drawing a scene collects items from the visible renderers, sorts them and sends them to
 * the backend, with world-space canvases last. The conversions use the same view and projection
 * matrices as drawing, so they agree with the picture.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <typeindex>
#include <unordered_set>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Find.h"
#include "engine/core/Screen.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

namespace engine {

namespace {

const auto reg = reflect::Register<Camera, Behaviour>("engine.Camera")
                     .Field("orthographic", &Camera::orthographic)
                     .Field("fieldOfView", &Camera::fieldOfView)
                     .Field("orthographicSize", &Camera::orthographicSize)
                     .Field("nearClipPlane", &Camera::nearClipPlane)
                     .Field("farClipPlane", &Camera::farClipPlane)
                     .Field("clearFlags", &Camera::clearFlags)
                     .Field("backgroundColor", &Camera::backgroundColor)
                     .Field("cullingMask", &Camera::cullingMask)
                     .Field("targetTexture", &Camera::targetTexture)
                     .Field("depth", &Camera::depth)
                     .Method("Render", &Camera::Render);

ViewState MakeView(const Camera& cam) {
    ViewState v;
    v.cameraName = cam.GetSceneObject().Name();
    v.view = cam.ViewMatrix();
    v.projection = cam.ProjectionMatrix();
    v.cameraPosition = cam.GetTransform().Position();
    // Without a main light the light fields keep the defaults of ViewState. Intensity is folded
    // into the colour: a channel of 0.5 at intensity 2 arrives as 1.
    if (Light* light = Light::Main()) {
        v.lightDirection = light->Direction();
        v.lightColor = Color(light->color.r * light->intensity, light->color.g * light->intensity,
                             light->color.b * light->intensity, 1);
    }
    float k = RenderSettings::ambientIntensity;
    auto scale = [k](const Color& c) { return Color(c.r * k, c.g * k, c.b * k, c.a); };
    v.ambientSky = scale(RenderSettings::ambientSkyColor);
    v.ambientEquator = scale(RenderSettings::ambientEquatorColor);
    v.ambientGround = scale(RenderSettings::ambientGroundColor);
    return v;
}

// Opaque items by queue, then transparent ones by queue and back to front, so blending
// composes correctly.
void SortDraws(std::vector<DrawItem>& items) {
    // Distance counts only from queue 2500 up: of two items there with equal sorting order, at
    // distances 3 and 8, the one at 8 draws first. Below 2500 such ties fall through to the order
    // of collection.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue >= 2500 && a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
}

// A renderer that grew a texture (a text mesh making room in its glyph atlas) moved the
// uv of meshes collected before it, so those are collected again; the second pass finds
// its glyphs placed.
std::vector<DrawItem> CollectItems(const Camera& cam) {
    std::vector<DrawItem> items;
    for (int pass = 0; pass < 2; ++pass) {
        // Read before collecting, so growth caused by a renderer in this pass shows as a
        // difference at the end. The list is emptied too, or a second pass would add items twice.
        const uint64_t growths = Texture2D::GrowthCount();
        items.clear();
        for (Renderer* r : FindObjectsOfType<Renderer>()) {
            if (!r->Enabled() || !cam.SeesLayer(r->GetSceneObject().Layer())) continue;
            r->CollectDraws(cam, items);
        }
        if (Texture2D::GrowthCount() == growths) break;
    }
    return items;
}

void DrawScene(const Camera& cam, RenderTexture* target) {
    RenderBackend& backend = Graphics::Backend();
    backend.SetTarget(target);
    // Depth clears only the depth buffer and keeps the colours already in the target, which lets
    // one camera draw over another.
    bool colour = cam.clearFlags == CameraClearFlags::Skybox || cam.clearFlags == CameraClearFlags::SolidColor;
    bool depth = cam.clearFlags != CameraClearFlags::Nothing;
    if (colour || depth) backend.Clear(colour, depth, cam.backgroundColor);
    backend.SetView(MakeView(cam));

    std::vector<DrawItem> items = CollectItems(cam);
    const Vector3 eye = cam.GetTransform().Position();
    // The index must be stored before sorting, since SortDraws breaks ties with it. Distance is
    // measured to the item's centre if it has one, else to the translation in the fourth column of
    // its model matrix.
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].order = static_cast<int>(i);
        items[i].distance = glm::length(items[i].center.value_or(Vector3(items[i].model[3])) - eye);
    }
    SortDraws(items);
    for (const auto& item : items) {
        if (item.label) backend.DrawLabel(*item.label, item.labelColor, item.model);
        else backend.DrawMesh(*item.mesh, *item.material, item.model);
    }

    const Matrix4 viewProjection = cam.ProjectionMatrix() * cam.ViewMatrix();
    for (const auto& canvas : UiBatch::Canvases())
        if (canvas.worldSpace && cam.SeesLayer(canvas.layer)) backend.DrawUi(canvas, viewProjection);
}

}  // namespace

// Component types that do not implement OnRenderImage. A camera's other components
// (controllers, followers) are found out on their first frame and left out after that, so
// they cost no copy of the picture. Forgotten at a reset, so every run finds them out alike.
static std::unordered_set<std::type_index>& PlainTypes() {
    static std::unordered_set<std::type_index> types;
    return types;
}
static StaticReset plainTypesReset([] { PlainTypes().clear(); });

// Effects that leave their destination untouched are skipped, so a camera's other
// components need not know about the chain.
void Camera::Render() {
    RenderTexture* finalTarget = targetTexture.Get();
    std::vector<Behaviour*> effects;
    for (auto* b : GetSceneObject().GetComponents<Behaviour>())
        if (b != this && b->Enabled() && !PlainTypes().count(typeid(*b))) effects.push_back(b);
    if (effects.empty()) {
        DrawScene(*this, finalTarget);
        return;
    }
    RenderTexture* source = &RenderTexture::GetTemporary(PixelWidth(), PixelHeight(), 24);
    DrawScene(*this, source);
    source->NoteDrawn();
    for (Behaviour* effect : effects) {
        RenderTexture& destination = RenderTexture::GetTemporary(PixelWidth(), PixelHeight(), 0);
        // A changed revision is the sign that the effect wrote to its destination. If it is the
        // same, the texture goes back and the next effect reads the old source.
        uint64_t before = destination.Revision();
        // The result is dropped on purpose: taking the flag here keeps an earlier call from being
        // counted against this effect.
        Component::TakeBaseRenderImageRan();
        effect->OnRenderImage(*source, destination);
        if (Component::TakeBaseRenderImageRan()) PlainTypes().insert(typeid(*effect));
        if (destination.Revision() == before) {
            RenderTexture::ReleaseTemporary(destination);
            continue;
        }
        // The old source is released only after the effect has read it; the destination then feeds
        // the next effect.
        RenderTexture::ReleaseTemporary(*source);
        source = &destination;
    }
    Graphics::Blit(*source, finalTarget, nullptr);
    RenderTexture::ReleaseTemporary(*source);
}

Camera* Camera::Main() {
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->Enabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->Enabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// Without a target texture the size is held at 1 or more, so Aspect does not divide by a zero
// screen height.
int Camera::PixelWidth() const {
    RenderTexture* t = targetTexture.Get();
    return t ? t->Width() : std::max(1, Screen::Width());
}

int Camera::PixelHeight() const {
    RenderTexture* t = targetTexture.Get();
    return t ? t->Height() : std::max(1, Screen::Height());
}

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

// Built from position and rotation alone, so scale on the camera's transform does not stretch the
// view. The inverse maps world space to camera space.
Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    Matrix4 world = glm::translate(Matrix4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        // Size is half the height: 5 at an aspect of 2 shows 20 units across and 10 up.
        float h = orthographicSize, w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = ViewMatrix() * Vector4(world, 1);
    Vector4 clip = ProjectionMatrix() * view;
    // The divide is skipped at w = 0, which a perspective camera gives for points level with its
    // own position. The returned z is the view-space depth, not the clip depth.
    Vector3 ndc = clip.w != 0 ? Vector3(clip) / clip.w : Vector3(clip);
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Ray ray = ScreenPointToRay(screen);
    // z is the distance along the view axis, not along the ray.
    Vector3 forward = GetTransform().Rotation() * Vector3(0, 0, 1);
    float along = glm::dot(ray.direction, forward);
    // A perspective ray passes through the camera position, so going z / along from there reaches
    // depth z: with along 0.5 and z 10 that is 20 units. An orthographic ray starts on the near
    // plane, hence the subtraction: z 10 with near 0.3 moves 9.7.
    if (!orthographic)
        return GetTransform().Position() + ray.direction * (along != 0 ? screen.z / along : screen.z);
    return ray.origin + forward * (screen.z - nearClipPlane);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    Matrix4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    // Pixels become -1 to 1: on a width of 200, x 50 gives -0.5. Unprojecting depths -1 and 1
    // gives points on the near and far planes, so the ray starts on the near plane; screen.z is
    // not used.
    float x = screen.x / PixelWidth() * 2 - 1, y = screen.y / PixelHeight() * 2 - 1;
    Vector4 nearP = inv * Vector4(x, y, -1, 1), farP = inv * Vector4(x, y, 1, 1);
    Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
    return {a, glm::normalize(b - a)};
}

}  // namespace engine
