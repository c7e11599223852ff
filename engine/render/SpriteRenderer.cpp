/*
 * Builds quads for sprites and world-space text and adds them to a camera's draw list. Both
 * renderers rebuild their own mesh when draws are collected and queue pointers to it and to a
 * private material, so the renderer must outlive the queued items. Text takes its glyphs from one
 * layout function shared by all text meshes; without it only the label item is queued.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace engine {

namespace {
const auto spriteReg = reflect::Register<SpriteRenderer, Renderer>("engine.SpriteRenderer")
                           .Field("sprite", &SpriteRenderer::sprite)
                           .Field("color", &SpriteRenderer::color)
                           .Field("flipX", &SpriteRenderer::flipX)
                           .Field("flipY", &SpriteRenderer::flipY);
const auto textReg = reflect::Register<TextMesh, Renderer>("engine.TextMesh")
                         .Field("text", &TextMesh::text)
                         .Field("color", &TextMesh::color)
                         .Field("characterSize", &TextMesh::characterSize)
                         .Field("fontSize", &TextMesh::fontSize)
                         .Field("anchor", &TextMesh::anchor)
                         .Field("alignment", &TextMesh::alignment);
}  // namespace

void SpriteRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& out) {
    Sprite* s = GetSprite();
    if (!s || !s->GetTexture()) return;
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>();
        mesh_->SetName("SpriteRenderer");
    }
    // The sprite's texture goes on a private copy so shared sprite materials stay untouched.
    const Material& base = SharedMaterial() ? *SharedMaterial() : EffectiveMaterial();
    if (!material_) {
        material_ = SharedMaterial() ? base.Instance() : std::make_unique<Material>("sprite");
        material_->SetName(SharedMaterial() ? base.Name() : "Sprites-Default");
    }
    material_->SetMainTexture(s->GetTexture());

    const Rect& r = s->GetRect();
    const float ppu = s->PixelsPerUnit();
    // At 100 pixels per unit a 64x32 rect is 0.64 by 0.32 units; a pivot of 0.5, 0.5 puts its
    // lower left corner at -0.32, -0.16, so the pivot lands on the object's origin.
    const float w = r.width / ppu, h = r.height / ppu;
    const float x0 = -s->Pivot().x * w, y0 = -s->Pivot().y * h;
    Rect uv = s->UvRect();
    // Flipping swaps the texture coordinates and leaves the corners alone, so the winding and the
    // pivot do not change.
    float u0 = flipX ? uv.XMax() : uv.x, u1 = flipX ? uv.x : uv.XMax();
    float v0 = flipY ? uv.YMax() : uv.y, v1 = flipY ? uv.y : uv.YMax();
    mesh_->Clear();
    mesh_->vertices = {{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}};
    mesh_->normals.assign(4, Vector3(0, 0, -1));
    mesh_->uv = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    mesh_->colors.assign(4, color);
    mesh_->indices = {0, 1, 2, 0, 2, 3};
    mesh_->MarkChanged();

    DrawItem item;
    item.mesh = mesh_.get();
    item.material = material_.get();
    item.model = GetTransform().LocalToWorldMatrix();
    item.queue = material_->RenderQueue();
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

namespace {

TextMesh::GlyphLayout& Layout() {
    static TextMesh::GlyphLayout layout;
    return layout;
}

// Anchor -> the fraction of the text's width and height that sits left of / below the origin.
Vector2 AnchorShift(TextAnchor anchor) {
    // Needs the enum to run left to right in rows of three from the top: value 5 gives column 2
    // and row 1, so 1.0 and 0.5.
    int i = static_cast<int>(anchor);
    return {(i % 3) * 0.5f, 1.f - (i / 3) * 0.5f};
}

}  // namespace

void TextMesh::SetGlyphLayout(GlyphLayout layout) { Layout() = std::move(layout); }

bool TextMesh::BuildGlyphMesh() {
    if (!Layout()) return false;
    const int pixelSize = fontSize > 0 ? fontSize : 13;
    std::vector<TextGlyph> glyphs;
    float width = 0;
    Texture* atlas = Layout()(text, pixelSize, glyphs, width);
    // When the build stops here, mesh_ keeps the quads of the last successful one.
    if (!atlas || glyphs.empty()) return false;
    // Mesh and material are made together, so testing the mesh covers both.
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>();
        mesh_->SetName("TextMesh");
        material_ = std::make_unique<Material>("sprite");
        material_->SetName("Font Material");
    }
    material_->SetMainTexture(atlas);
    // A 20 pixel line height comes out as 2 units when characterSize is 1.
    const float scale = characterSize / 10.f;
    const Vector2 shift = AnchorShift(anchor) * Vector2(width, static_cast<float>(pixelSize));
    mesh_->Clear();
    for (const TextGlyph& g : glyphs) {
        uint32_t base = static_cast<uint32_t>(mesh_->vertices.size());
        Rect r(g.rect.x - shift.x, g.rect.y - shift.y, g.rect.width, g.rect.height);
        // Corners go round in the same order as the uv list below, so each vertex gets its own
        // atlas corner.
        for (Vector2 p : {r.Min(), Vector2(r.x, r.YMax()), r.Max(), Vector2(r.XMax(), r.y)})
            mesh_->vertices.push_back(Vector3(p * scale, 0));
        mesh_->uv.insert(mesh_->uv.end(), {g.uv.Min(), {g.uv.x, g.uv.YMax()}, g.uv.Max(), {g.uv.XMax(), g.uv.y}});
        for (int k = 0; k < 4; ++k) mesh_->normals.push_back({0, 0, -1}), mesh_->colors.push_back(color);
        mesh_->indices.insert(mesh_->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_->MarkChanged();
    return true;
}

void TextMesh::CollectDraws(const Camera&, std::vector<DrawItem>& out) {
    if (text.empty()) return;
    DrawItem item;
    item.label = &text;
    item.labelColor = color;
    item.model = GetTransform().LocalToWorldMatrix();
    item.queue = 3000;
    item.sortingOrder = sortingOrder;
    out.push_back(item);
    // The label item is already queued, so a text without glyphs is still recorded; the same item
    // is then reused for the quads.
    if (!BuildGlyphMesh()) return;
    item.label = nullptr;
    item.mesh = mesh_.get();
    item.material = material_.get();
    out.push_back(item);
}

}  // namespace engine
