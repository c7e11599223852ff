/*
 * Turns a line of points into a flat strip mesh facing the eye and queues it as one draw.
 * SubmitRibbon rebuilds the caller's mesh, then puts its address in the draw item, so mesh and
 * material must outlive the item. Points and eye must share one space, since the item keeps its
 * identity model matrix.
 */
#include "engine/render/Ribbon.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

void BuildRibbon(const std::vector<RibbonPoint>& points, const Vector3& eye, Mesh& mesh) {
    mesh.Clear();
    if (points.size() < 2) return;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3 prev = points[i == 0 ? 0 : i - 1].position;
        const Vector3 next = points[i + 1 < points.size() ? i + 1 : i].position;
        Vector3 along = next - prev;
        Vector3 toEye = eye - points[i].position;
        Vector3 side = glm::cross(along, toEye);
        float len = glm::length(side);
        // A segment pointing straight at the eye, or coinciding neighbours, gives no usable cross
        // product; a fixed axis avoids dividing by almost zero.
        side = len > 1e-6f ? side / len : Vector3(1, 0, 0);
        Vector3 half = side * (points[i].width * 0.5f);
        Vector3 normal = glm::length(toEye) > 1e-6f ? glm::normalize(toEye) : Vector3(0, 0, -1);
        for (float s : {-1.f, 1.f}) {
            mesh.vertices.push_back(points[i].position + half * s);
            mesh.normals.push_back(normal);
            mesh.uv.push_back({points[i].u, s < 0 ? 0.f : 1.f});
            mesh.colors.push_back(points[i].color);
        }
    }
    for (uint32_t i = 0; i + 1 < points.size(); ++i) {
        // Point i owns vertices 2i and 2i+1: for i = 1 the triangles are 2,4,3 and 3,4,5.
        uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
        mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
    mesh.MarkChanged();
}

void SubmitRibbon(const Renderer& renderer, const std::vector<RibbonPoint>& points, const Vector3& eye, Mesh& mesh,
                  std::vector<DrawItem>& out) {
    BuildRibbon(points, eye, mesh);
    DrawItem item;
    item.mesh = &mesh;
    item.material = &renderer.EffectiveMaterial();
    item.queue = item.material->RenderQueue();
    item.sortingOrder = renderer.sortingOrder;
    item.center = mesh.GetBounds().Center();
    out.push_back(item);
}

}  // namespace engine
