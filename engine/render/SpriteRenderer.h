#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/text/TextAnchor.h"

namespace engine {

// Draws a sprite as a quad in the object's x/y plane, sized by its pixels per unit and
// placed by its pivot; `color` tints it.
class SpriteRenderer : public Renderer {
public:
    Ref<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    Sprite* GetSprite() const { return sprite.Get(); }
    void SetSprite(Sprite* s) { sprite = Ref<Sprite>(s); }

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

private:
    std::unique_ptr<Mesh> mesh_;
    std::unique_ptr<Material> material_;
};

enum class TextAlignment { Left, Center, Right };

// One laid-out glyph: its rect in pixels at the asked size (pen origin at 0, y up) and its
// place in the atlas.
struct TextGlyph {
    Rect rect;
    Rect uv;
};

// Text placed in the world, characterSize world units per 10 pixels of font size. Glyphs
// come from the layout the UI's fonts provide (SetGlyphLayout); until one is set, text
// meshes are recorded by the backend but draw no glyphs.
class TextMesh : public Renderer {
public:
    // Lays `text` out at `pixelSize`, filling glyphs and the line width; returns the atlas
    // (null when nothing can be drawn). Set once at start-up; it survives static resets.
    using GlyphLayout =
        std::function<Texture*(const std::string& text, int pixelSize, std::vector<TextGlyph>& glyphs, float& width)>;
    static void SetGlyphLayout(GlyphLayout layout);

    std::string text;
    Color color = Color::White();
    float characterSize = 1.f;
    int fontSize = 0;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;
    // The glyph quads of the last frame that drew the text (null before one).
    const Mesh* GlyphMesh() const { return mesh_.get(); }

private:
    bool BuildGlyphMesh();
    std::unique_ptr<Mesh> mesh_;
    std::unique_ptr<Material> material_;
};

}  // namespace engine
