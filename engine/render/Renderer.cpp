/*
 * Decides which material and mesh a renderer draws with, and queues the result as a DrawItem.
 * MeshRenderer takes its mesh from the MeshFilter beside it and its material from
 * EffectiveMaterial, which prefers the private instance, then the shared material, then a common
 * default.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {
const auto rendererReg = reflect::Register<Renderer, Behaviour>("engine.Renderer")
                             .Field("sharedMaterial", &Renderer::sharedMaterial)
                             .Field("sortingOrder", &Renderer::sortingOrder)
                             .Field("sortingLayerName", &Renderer::sortingLayerName);
const auto filterReg = reflect::Register<MeshFilter, Component>("engine.MeshFilter")
                           .Field("mesh", &MeshFilter::mesh)
                           .Field("primitive", &MeshFilter::primitive);
const auto meshRendererReg = reflect::Register<MeshRenderer, Renderer>("engine.MeshRenderer");

// SetPrimitive indexes this by enum value, so the order must match PrimitiveType.
const char* kPrimitiveNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
}  // namespace

void Renderer::SetSharedMaterial(Material* material) {
    sharedMaterial = Ref<Material>(material);
    // An old instance would otherwise keep hiding the new shared material.
    instance_.reset();
}

Material* Renderer::GetMaterial() {
    // Made on the first call and kept, so later edits affect this renderer alone; read-only
    // callers should use EffectiveMaterial, which creates nothing.
    if (!instance_) instance_ = (SharedMaterial() ? *SharedMaterial() : DefaultMaterial()).Instance();
    return instance_.get();
}

const Material& Renderer::EffectiveMaterial() const {
    if (instance_) return *instance_;
    if (Material* m = SharedMaterial()) return *m;
    return DefaultMaterial();
}

const Material& Renderer::DefaultMaterial() {
    static const auto material = [] {
        auto m = std::make_unique<Material>("unlit");
        m->SetName("Default-Material");
        return m;
    }();
    return *material;
}

Mesh* MeshFilter::GetMesh() const {
    // An assigned mesh wins over the primitive name.
    if (Mesh* m = mesh.Get()) return m;
    return primitive.empty() ? nullptr : Mesh::Builtin(primitive);
}

void MeshFilter::SetMesh(Mesh* m) { mesh = Ref<Mesh>(m); }

void MeshFilter::SetPrimitive(PrimitiveType type) {
    // Without this reset GetMesh would go on returning the old mesh.
    mesh.Reset();
    primitive = kPrimitiveNames[static_cast<int>(type)];
}

void MeshRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& out) {
    auto* filter = GetComponent<MeshFilter>();
    Mesh* m = filter ? filter->GetMesh() : nullptr;
    if (!m) return;
    const Material& mat = EffectiveMaterial();
    DrawItem item;
    item.mesh = m;
    item.material = &mat;
    item.model = GetTransform().LocalToWorldMatrix();
    item.queue = mat.RenderQueue();
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

}  // namespace engine
