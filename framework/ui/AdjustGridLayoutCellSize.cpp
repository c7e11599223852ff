/*
 * Computes a grid's cell size from its rectangle, spacing and fixed column or row count, and
 * writes it back to the layout group. UpdateCellSize is the request: in the editor it does the
 * work at once, in play it only raises a flag that LateUpdate acts on. DoUpdateCellSize gathers
 * the live values into a plain Grid, passes them to the static FittedCell and then forces a layout
 * rebuild.
 */
#include "framework/ui/AdjustGridLayoutCellSize.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace Velkor::Tools {

namespace {
const auto reg = engine::reflect::Register<AdjustGridLayoutCellSize, engine::Behaviour>(
                     "Velkor.Tools.AdjustGridLayoutCellSize")
                     .Field("adjustBothAxis", &AdjustGridLayoutCellSize::adjustBothAxis)
                     .Method("UpdateCellSize", &AdjustGridLayoutCellSize::UpdateCellSize);

constexpr int kFixedColumns = static_cast<int>(engine::GridConstraint::FixedColumnCount);
constexpr int kFixedRows = static_cast<int>(engine::GridConstraint::FixedRowCount);

engine::Vector2 BothAxes(const AdjustGridLayoutCellSize::Grid& g, engine::Vector2 size, int children) {
    const int k = g.constraintCount;
    // Rounds up so that a partly filled line counts: 7 children with k = 3 give (7 + 2) / 3 = 3
    // lines. An empty grid counts as one line, which keeps the divisor below from being zero.
    const int lines = std::max((children + k - 1) / k, 1);
    const float columns = static_cast<float>(g.constraint == kFixedColumns ? k : lines);
    const float rows = static_cast<float>(g.constraint == kFixedColumns ? lines : k);
    // There is one gap fewer than there are columns or rows, and the gaps do not scale with the
    // cells, so they come off first.
    const engine::Vector2 available{size.x - g.spacing.x * (columns - 1.f), size.y - g.spacing.y * (rows - 1.f)};
    const engine::Vector2 needed{columns * g.cell.x, rows * g.cell.y};
    // The tighter axis decides, so the cells keep their aspect and both axes fit. Three columns
    // and two rows of 50 by 50 cells in 300 by 160 without spacing give factors 2 and 1.6, hence
    // cells of 80 by 80.
    const float f = std::min(available.x / needed.x, available.y / needed.y);
    return g.cell * f;
}

engine::Vector2 ConstrainedAxis(const AdjustGridLayoutCellSize::Grid& g, engine::Vector2 size) {
    const float k = static_cast<float>(g.constraintCount);
    if (g.constraint == kFixedColumns) {
        // For example, width 320 with 3 columns and spacing 10 gives (320 - 20) / 3 = 100, and a
        // 50 by 25 cell becomes 100 by 50. The height of the rectangle plays no part.
        const float width = (size.x - g.spacing.x * (k - 1.f)) / k;
        return {width, width / g.cell.x * g.cell.y};
    }
    const float height = (size.y - g.spacing.y * (k - 1.f)) / k;
    return {height / g.cell.y * g.cell.x, height};
}
}  // namespace

engine::Vector2 AdjustGridLayoutCellSize::FittedCell(const Grid& grid, engine::Vector2 size, int children,
                                                     bool bothAxes) {
    if (grid.constraint != kFixedColumns && grid.constraint != kFixedRows) return grid.cell;
    // A zero side would divide by zero below; the grid keeps its cells instead.
    if (grid.cell.x == 0.f || grid.cell.y == 0.f) return grid.cell;
    Grid g = grid;
    // Both helpers divide by the count, so anything below 1 is raised to 1.
    g.constraintCount = std::max(1, grid.constraintCount);
    return bothAxes ? BothAxes(g, size, children) : ConstrainedAxis(g, size);
}

engine::GridLayoutGroup* AdjustGridLayoutCellSize::Layout() {
    if (!grid_) grid_ = GetComponent<engine::GridLayoutGroup>();
    return grid_.Get();
}

void AdjustGridLayoutCellSize::UpdateCellSize() {
    if (engine::Application::IsEditor()) {
        DoUpdateCellSize();
        return;
    }
    shouldUpdate = true;
}

void AdjustGridLayoutCellSize::OnEnable() { UpdateCellSize(); }

void AdjustGridLayoutCellSize::LateUpdate() {
    if (shouldUpdate) DoUpdateCellSize();
}

void AdjustGridLayoutCellSize::DoUpdateCellSize() {
    engine::GridLayoutGroup* grid = Layout();
    if (!grid || grid->constraint == engine::GridConstraint::Flexible) return;
    maxConstraintCount = grid->constraintCount;
    layoutRect = dynamic_cast<engine::RectTransform*>(&grid->GetTransform());
    engine::RectTransform* rect = layoutRect.Get();
    if (!rect) return;
    const engine::Rect bounds = rect->GetRect();
    const Grid shape{static_cast<int>(grid->constraint), maxConstraintCount, grid->spacing, grid->cellSize};
    const int children = static_cast<int>(GetTransform().ChildCount());
    // The previous result is the next input. Only its aspect affects the outcome, so repeated runs
    // on an unchanged rectangle settle on the same size.
    grid->cellSize = FittedCell(shape, {bounds.width, bounds.height}, children, adjustBothAxis);
    if (auto* own = dynamic_cast<engine::RectTransform*>(&GetTransform()))
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*own);
}

}  // namespace Velkor::Tools
