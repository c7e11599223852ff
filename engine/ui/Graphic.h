#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Rect.h"
#include "engine/render/UiBatch.h"

namespace engine {

class Canvas;
class RectTransform;

// Something drawn on a canvas. It draws as quads in its RectTransform and catches ray
// casts over its rect when raycastTarget is on.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    Ref<Material> material;
    bool raycastTarget = true;
    // Multiplies color when drawn; selectables fade it for their states.
    Color tint = Color::White();

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;
    // Appends this graphic's quads; corners are world positions (pixels on overlays).
    virtual void Populate(std::vector<UiQuad>& out, float groupAlpha);
    // Whether a point in the rect's local space hits the graphic (its rect by default).
    virtual bool HitsLocal(Vector2 local);

protected:
    Color DrawColor(float groupAlpha) const;
    // A quad over a local rect, carried to world space by the rect's transform.
    UiQuad MakeQuad(const Rect& local, const Rect& uv, const Texture* texture, Color c);
};

// Drops the drawing and the ray casts of its subtree outside its rect (screen overlays).
class RectMask2D : public Behaviour {
public:
    // The mask's rect in screen pixels (the bounds of its world corners).
    Rect ScreenRect();
};

}  // namespace engine
