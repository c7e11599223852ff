#pragma once
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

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

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };

// Text placed in the world. Backends without a glyph atlas record the text only.
class TextMesh : public Renderer {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 1.f;
    int fontSize = 0;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;
};

}  // namespace engine
