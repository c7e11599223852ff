#pragma once
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// A sprite, or a plain colour when there is none. Sliced and tiled images draw as simple
// ones; filled images cut the quad along the fill axis (radial fills cut it horizontally).
class Image : public Graphic {
public:
    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 fills from the left (or bottom), 1 from the right (or top).
    int fillOrigin = 0;
    float fillAmount = 1.f;
    bool preserveAspect = false;

    void Populate(std::vector<UiQuad>& out, float groupAlpha) override;
    // The rect actually drawn, in local space, before filling.
    Rect DrawnRect();
};

// A texture drawn with a uv rect.
class RawImage : public Graphic {
public:
    Ref<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void Populate(std::vector<UiQuad>& out, float groupAlpha) override;
};

}  // namespace engine
