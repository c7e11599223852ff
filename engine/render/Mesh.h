#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/GpuHandle.h"

namespace engine {

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };
enum class MeshTopology { Triangles = 0, Lines = 1 };

struct Bounds {
    Vector3 min{0}, max{0};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

// Triangle soup with optional normals, uvs and vertex colours (one entry per vertex when
// present). Edit the arrays, then call MarkChanged so the backend uploads again.
class Mesh : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    MeshTopology topology = MeshTopology::Triangles;

    struct Triangle {
        Vector3 a, b, c;
    };
    // In the mesh's own space, for colliders and picking.
    std::vector<Triangle> Triangles() const;
    Bounds GetBounds() const;
    void RecalculateNormals();
    void Clear();
    void MarkChanged() { ++revision_; }
    uint64_t Revision() const { return revision_; }
    GpuHandle* Gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuHandle> handle) const { gpu_ = std::move(handle); }

    // Shared, never edited: "Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad".
    static Mesh& Builtin(PrimitiveType type);
    static Mesh* Builtin(const std::string& name);
    static std::unique_ptr<Mesh> Create(PrimitiveType type);
    // Wavefront-style text: v, vt, vn, f (polygons fanned, negative indices allowed).
    // Throws std::runtime_error naming the line on malformed input.
    static std::unique_ptr<Mesh> ParseObj(const std::string& text, const std::string& name);

private:
    uint64_t revision_ = 1;
    mutable std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
