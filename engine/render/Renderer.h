#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;

// One thing a renderer asks a camera to draw.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4 model{1};
    int queue = 2000;
    float distance = 0;  // from the camera, filled in by the camera
    int order = 0;       // submission order, keeps sorts stable
    int sortingOrder = 0;
    std::optional<Vector3> center;  // where it sorts from; the model's origin when unset
    const std::string* label = nullptr;  // a text mesh's text instead of a mesh
    Color labelColor = Color::White();
};

// A component the cameras draw. Subclasses add their draw items for a camera.
// Material access follows the usual split: SharedMaterial() is the asset (edits reach
// every user); GetMaterial() makes this renderer's own copy on first use.
class Renderer : public Behaviour {
public:
    Ref<Material> sharedMaterial;
    int sortingOrder = 0;
    // The named layer a 2D or text renderer sorts in; kept for the components that set it.
    std::string sortingLayerName;

    Material* SharedMaterial() const { return sharedMaterial.Get(); }
    void SetSharedMaterial(Material* material);
    Material* GetMaterial();
    // What draws: the private copy when there is one, else the shared asset, else the
    // engine's default (white unlit).
    const Material& EffectiveMaterial() const;
    bool HasPrivateMaterial() const { return static_cast<bool>(instance_); }

    virtual void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) = 0;

    static const Material& DefaultMaterial();

private:
    std::unique_ptr<Material> instance_;
};

// Holds the mesh a MeshRenderer draws: an asset, or a built-in shape named in "primitive".
class MeshFilter : public Component {
public:
    Ref<Mesh> mesh;
    std::string primitive;  // "Cube", "Sphere", ... used when no mesh asset is set

    Mesh* GetMesh() const;
    void SetMesh(Mesh* m);
    void SetPrimitive(PrimitiveType type);
};

class MeshRenderer : public Renderer {
public:
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;
};

}  // namespace engine
