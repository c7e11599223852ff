/*
 * Builds the built-in shapes, reads Wavefront-style text, and derives normals, bounds and triangle
 * lists from mesh arrays. Shape functions append through a Builder and are reached by way of the
 * kPrimitives table, which Create searches and Builtin puts a per-type cache in front of. The
 * importer makes vertices from face corners and falls back on RecalculateNormals when normals are
 * missing. Triangles and GetBounds compute afresh on each call, while RecalculateNormals and Clear
 * change the arrays and raise the revision.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/reflect/Reflect.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends to a mesh it does not own. Add pushes one entry to each of the three vertex arrays,
// which keeps them the same length. It does not raise the revision, so a mesh that was already
// uploaded needs MarkChanged afterwards.
struct Builder {
    Mesh& m;
    uint32_t Add(Vector3 p, Vector3 n, Vector2 t) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    // A quad facing `n`, corners given counter-clockwise seen from the front.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        // Each quad gets four vertices of its own, so adjoining faces keep separate normals and
        // hard edges: a cube has 24 vertices, not 8.
        uint32_t i0 = Add(a, n, {0, 0}), i1 = Add(b, n, {1, 0}), i2 = Add(c, n, {1, 1}), i3 = Add(d, n, {0, 1});
        Tri(i0, i1, i2);
        Tri(i0, i2, i3);
    }
    // Rings of a surface of revolution around y: radius(t) and height(t) for t in [0,1].
    template <class Profile>
    void Lathe(int segments, int rings, Profile profile) {
        // Shapes may call Lathe several times on one mesh, so indices start from the vertices
        // already there.
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (int r = 0; r <= rings; ++r) {
            float t = static_cast<float>(r) / rings;
            auto [radius, y, ny] = profile(t);
            // The last column repeats the first one's position, because the seam needs both u = 0
            // and u = 1.
            for (int s = 0; s <= segments; ++s) {
                float a = 2 * kPi * s / segments;
                Vector3 dir{std::sin(a), 0, std::cos(a)};
                // ny is the vertical part of a unit normal, so the horizontal part is the root of
                // 1 - ny²: 0.8 for ny = 0.6. The max keeps rounding from putting a negative number
                // under the root.
                Vector3 n = glm::normalize(dir * std::sqrt(std::max(0.f, 1 - ny * ny)) + Vector3(0, ny, 0));
                Add(dir * radius + Vector3(0, y, 0), n, {static_cast<float>(s) / segments, t});
            }
        }
        const uint32_t row = static_cast<uint32_t>(segments + 1);
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // With 24 segments a row holds 25 vertices, so ring 1, segment 2 gives a = base +
                // 27, b = 28, c = 52 and d = 53 past base.
                uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
                Tri(a, c, b);
                Tri(b, c, d);
            }
    }
    // A fan around a centre vertex. The rim has its own vertices, so a cap's flat normal does not
    // mix with the side's.
    void Disc(float y, float radius, int segments, bool up) {
        Vector3 n{0, up ? 1.f : -1.f, 0};
        uint32_t center = Add({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            Add({std::sin(a) * radius, y, std::cos(a) * radius}, n, {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = center + 1 + s, b = a + 1;
            // The same rim order looks reversed from below, so the downward cap swaps two corners
            // to stay counter-clockwise from its front.
            up ? Tri(center, b, a) : Tri(center, a, b);
        }
    }
};

// Lathe unpacks this by position, so the field order matters: distance from the axis, height,
// vertical part of the normal.
struct Profile {
    float radius, y, ny;
};

void MakeCube(Builder& b) {
    const float h = 0.5f;
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
    b.Quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    b.Quad({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
    b.Quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
    b.Quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
    b.Quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
}

void MakeSphere(Builder& b) {
    b.Lathe(24, 16, [](float t) {
        // Runs from -90 to 90 degrees: t = 0 is the bottom pole (radius 0, y = -0.5) and t = 0.5
        // the equator (radius 0.5, y = 0). This makes 17 rows of 25 vertices.
        float a = kPi * (t - 0.5f);
        return Profile{0.5f * std::cos(a), 0.5f * std::sin(a), std::sin(a)};
    });
}

void MakeCylinder(Builder& b) {
    b.Lathe(24, 1, [](float t) { return Profile{0.5f, -1.f + 2.f * t, 0.f}; });
    b.Disc(1.f, 0.5f, 24, true);
    b.Disc(-1.f, 0.5f, 24, false);
}

void MakeCapsule(Builder& b) {
    // Half spheres of radius 0.5 capping a 1-unit body: 2 units tall in all.
    b.Lathe(24, 8, [](float t) {
        // From -90 degrees to 0, so y climbs from -1 to -0.5, where the body begins.
        float a = kPi * 0.5f * (t - 1.f);
        return Profile{0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a), std::sin(a)};
    });
    b.Lathe(24, 1, [](float t) { return Profile{0.5f, -0.5f + t, 0.f}; });
    b.Lathe(24, 8, [](float t) {
        // From 0 to 90 degrees, so y goes on from the body's top at 0.5 up to 1.
        float a = kPi * 0.5f * t;
        return Profile{0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), std::sin(a)};
    });
}

void MakePlane(Builder& b) {
    // 10 x 10 units in x/z facing up, 10 x 10 cells.
    const int cells = 10;
    uint32_t base = static_cast<uint32_t>(b.m.vertices.size());
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Add({x - 5.f, 0, z - 5.f}, {0, 1, 0}, {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // A row is 11 vertices, one more than the cells: the cell at x = 3, z = 2 has a = base
            // + 25 and c = base + 36.
            uint32_t a = base + z * (cells + 1) + x, c = a + cells + 1;
            b.Tri(a, c, a + 1);
            b.Tri(a + 1, c, c + 1);
        }
}

void MakeQuad(Builder& b) { b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1}); }

struct PrimitiveInfo {
    PrimitiveType type;
    const char* name;
    void (*make)(Builder&);
};

// Searched by type or by name, so row order is free, but the names must stay as they are because
// Builtin matches them exactly. A new shape needs a row here and a larger array size.
constexpr std::array<PrimitiveInfo, 6> kPrimitives{{
    {PrimitiveType::Sphere, "Sphere", MakeSphere},
    {PrimitiveType::Capsule, "Capsule", MakeCapsule},
    {PrimitiveType::Cylinder, "Cylinder", MakeCylinder},
    {PrimitiveType::Cube, "Cube", MakeCube},
    {PrimitiveType::Plane, "Plane", MakePlane},
    {PrimitiveType::Quad, "Quad", MakeQuad},
}};

const auto reg = reflect::Register<Mesh, Asset>("engine.Mesh");

// Turns a 1-based or negative index into a 0-based one. With 8 entries, 1 gives 0, 8 gives 7 and
// -1 gives 7; 0 and 9 throw. With an empty list, every index throws.
int ObjIndex(const std::string& token, size_t count, int line) {
    int i = 0;
    try {
        i = std::stoi(token);
    } catch (const std::exception&) {
        throw std::runtime_error("line " + std::to_string(line) + ": bad index '" + token + "'");
    }
    int resolved = i < 0 ? static_cast<int>(count) + i : i - 1;
    if (resolved < 0 || resolved >= static_cast<int>(count))
        throw std::runtime_error("line " + std::to_string(line) + ": index " + token + " out of range");
    return resolved;
}

}  // namespace

// Gives an empty list for line meshes.
std::vector<Mesh::Triangle> Mesh::Triangles() const {
    std::vector<Triangle> out;
    if (topology != MeshTopology::Triangles) return out;
    out.reserve(indices.size() / 3);
    // The bound drops one or two leftover indices at the end; a triangle naming a vertex that does
    // not exist is skipped, not reported.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
            continue;
        out.push_back({vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]});
    }
    return out;
}

Bounds Mesh::GetBounds() const {
    // With no vertices, the box is a point at the origin.
    if (vertices.empty()) return {};
    Bounds b{vertices[0], vertices[0]};
    for (const auto& v : vertices) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    return b;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Our faces run counter-clockwise seen from the front, so c-a x b-a points outward.
        Vector3 n = glm::cross(vertices[c] - vertices[a], vertices[b] - vertices[a]);
        // The cross product is left unnormalized on purpose to the sum: its length is twice the
        // triangle's area, so larger faces pull a shared normal harder.
        normals[a] += n, normals[b] += n, normals[c] += n;
    }
    // Unused vertices and cancelled sums have no direction; they get straight up, since
    // normalizing zero would give NaN.
    for (auto& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : Vector3(0, 1, 0);
    MarkChanged();
}

// The topology stays as it was, so a line mesh is still one when refilled.
void Mesh::Clear() {
    vertices.clear(), normals.clear(), uv.clear(), colors.clear(), indices.clear();
    MarkChanged();
}

// A type absent from the table yields an empty, unnamed mesh, not null.
std::unique_ptr<Mesh> Mesh::Create(PrimitiveType type) {
    auto m = std::make_unique<Mesh>();
    for (const auto& p : kPrimitives)
        if (p.type == type) {
            Builder b{*m};
            p.make(b);
            m->SetName(p.name);
        }
    return m;
}

Mesh& Mesh::Builtin(PrimitiveType type) {
    // Each shape is made on first request and kept until the program ends, so returned references
    // stay valid and an edit would show up for every user of the shape.
    static std::map<PrimitiveType, std::unique_ptr<Mesh>> meshes;
    auto& slot = meshes[type];
    if (!slot) slot = Create(type);
    return *slot;
}

// Case-sensitive; an unknown name gives null.
Mesh* Mesh::Builtin(const std::string& name) {
    for (const auto& p : kPrimitives)
        if (name == p.name) return &Builtin(p.type);
    return nullptr;
}

// Reads line by line in one pass, so a face can use only the positions, uvs and normals listed
// above it. Lines of other kinds are skipped.
std::unique_ptr<Mesh> Mesh::ParseObj(const std::string& text, const std::string& name) {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName(name);
    std::map<std::string, uint32_t> corners;  // "v/vt/vn" -> vertex, so shared corners are shared
    std::istringstream in(text);
    std::string lineText;
    int line = 0;
    auto corner = [&](const std::string& token) {
        if (auto it = corners.find(token); it != corners.end()) return it->second;
        std::string parts[3];
        size_t p = 0;
        // Splits at the slashes, keeping empty parts: "7//3" becomes "7", "" and "3", a corner
        // with a normal but no uv.
        for (char ch : token) ch == '/' ? static_cast<void>(++p) : static_cast<void>(p < 3 ? parts[p] += ch : parts[2]);
        mesh->vertices.push_back(positions[ObjIndex(parts[0], positions.size(), line)]);
        // A missing uv or normal is filled with zero to keep the arrays as long as the vertices.
        mesh->uv.push_back(parts[1].empty() || uvs.empty() ? Vector2(0) : uvs[ObjIndex(parts[1], uvs.size(), line)]);
        mesh->normals.push_back(parts[2].empty() || normals.empty() ? Vector3(0)
                                                                    : normals[ObjIndex(parts[2], normals.size(), line)]);
        uint32_t index = static_cast<uint32_t>(mesh->vertices.size() - 1);
        corners[token] = index;
        return index;
    };
    bool missingNormals = false;
    while (std::getline(in, lineText)) {
        ++line;
        std::istringstream ls(lineText);
        std::string kind;
        ls >> kind;
        if (kind == "v" || kind == "vn") {
            Vector3 v;
            if (!(ls >> v.x >> v.y >> v.z)) throw std::runtime_error("line " + std::to_string(line) + ": expected 3 numbers");
            // The files are right-handed; mirroring z brings them into our left-handed world.
            v.z = -v.z;
            (kind == "v" ? positions : normals).push_back(v);
        } else if (kind == "vt") {
            Vector2 t;
            if (!(ls >> t.x >> t.y)) throw std::runtime_error("line " + std::to_string(line) + ": expected 2 numbers");
            uvs.push_back(t);
        } else if (kind == "f") {
            std::vector<uint32_t> face;
            for (std::string tok; ls >> tok;) {
                face.push_back(corner(tok));
                // One corner without a normal is enough to have them all recomputed below,
                // replacing those the file gave.
                if (tok.find("//") == std::string::npos && std::count(tok.begin(), tok.end(), '/') < 2) missingNormals = true;
            }
            if (face.size() < 3) throw std::runtime_error("line " + std::to_string(line) + ": a face needs 3 corners");
            // The mirror flips the winding; swapping two corners restores counter-clockwise.
            for (size_t i = 1; i + 1 < face.size(); ++i)
                mesh->indices.insert(mesh->indices.end(), {face[0], face[i + 1], face[i]});
        }
    }
    if (missingNormals || normals.empty()) mesh->RecalculateNormals();
    return mesh;
}

}  // namespace engine
