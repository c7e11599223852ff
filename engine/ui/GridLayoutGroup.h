#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/text/TextAnchor.h"

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    template <class D>
    static void Describe(D& d) {
        d.Field("left", &RectOffset::left);
        d.Field("right", &RectOffset::right);
        d.Field("top", &RectOffset::top);
        d.Field("bottom", &RectOffset::bottom);
    }
};

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

// Places its active children (those not ignoring layout) in equal cells, filling along
// the start axis from the start corner; the block of used cells is aligned in the rect.
class GridLayoutGroup : public Behaviour {
public:
    RectOffset padding;
    Vector2 cellSize{100.f, 100.f};
    Vector2 spacing{0.f, 0.f};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    std::vector<RectTransform*> LayoutChildren() const;
    // Columns and rows the current children take.
    Vector2 CellCounts();
    // Width and height the children need, padding included (what a size fitter uses).
    Vector2 PreferredSize();
    void SetLayout();

private:
    struct Counts {
        int x, y, perMainAxis, actualX, actualY;
    };
    Counts Compute(int childCount);
};

// Fits a rect to its layout group's preferred size on the chosen axes.
enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
class ContentSizeFitter : public Behaviour {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayout();
};

// Layout runs each frame after LateUpdate; code that reads positions right after changing
// children asks for it at once.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    // Every active layout component in the loaded scenes.
    static void RebuildAll();
};

}  // namespace engine
