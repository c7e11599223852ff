#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GridLayoutGroup;
class RectTransform;
}  // namespace engine

namespace Velkor::Tools {

// Sizes the cells of the grid layout on its object so that the grid's rows and columns
// fill the grid's own rectangle.
class AdjustGridLayoutCellSize : public engine::Behaviour {
public:
    // Fit the whole grid keeping the cells' aspect; otherwise fit only the constrained axis.
    bool adjustBothAxis = true;
    // Once set in play, it stays set: the fitter then recomputes after every frame, which
    // keeps the grid right while pages resize.
    bool shouldUpdate = false;
    int maxConstraintCount = 0;
    engine::Ref<engine::RectTransform> layoutRect;

    void UpdateCellSize();
    void DoUpdateCellSize();

    void OnEnable() override;
    void LateUpdate() override;

    // The cell size for a grid of `children` in a rectangle of `size`; `cell` unchanged
    // for a flexible grid or a cell with a zero side (there is no aspect to keep).
    struct Grid {
        int constraint = 0;  // engine::GridConstraint
        int constraintCount = 1;
        engine::Vector2 spacing{0.f, 0.f};
        engine::Vector2 cell{0.f, 0.f};
    };
    static engine::Vector2 FittedCell(const Grid& grid, engine::Vector2 size, int children, bool bothAxes);

private:
    engine::GridLayoutGroup* Layout();
    engine::Ref<engine::GridLayoutGroup> grid_;
};

}  // namespace Velkor::Tools
