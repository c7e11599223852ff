/*
 * Arranges a grid's children in equal cells and resizes rects to fit their grid, from a system in
 * the AfterLate phase or at once on request. LayoutChildren picks the children, Compute turns
 * their number into columns and rows, and both the preferred size and the placement are built on
 * those counts. Nothing is cached here: results go straight into the RectTransform layout fields.
 * A rebuild runs the fitters before the grids, because a grid reads its own rect when it aligns
 * cells or works out how many fit.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Find.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

static const auto regElement = reflect::Register<LayoutElement, Behaviour>("engine.LayoutElement")
                                   .Field("ignoreLayout", &LayoutElement::ignoreLayout)
                                   .Field("minWidth", &LayoutElement::minWidth)
                                   .Field("minHeight", &LayoutElement::minHeight)
                                   .Field("preferredWidth", &LayoutElement::preferredWidth)
                                   .Field("preferredHeight", &LayoutElement::preferredHeight)
                                   .Field("flexibleWidth", &LayoutElement::flexibleWidth)
                                   .Field("flexibleHeight", &LayoutElement::flexibleHeight);
static const auto regGrid = reflect::Register<GridLayoutGroup, Behaviour>("engine.GridLayoutGroup")
                                .Field("padding", &GridLayoutGroup::padding)
                                .Field("cellSize", &GridLayoutGroup::cellSize)
                                .Field("spacing", &GridLayoutGroup::spacing)
                                .Field("startCorner", &GridLayoutGroup::startCorner)
                                .Field("startAxis", &GridLayoutGroup::startAxis)
                                .Field("childAlignment", &GridLayoutGroup::childAlignment)
                                .Field("constraint", &GridLayoutGroup::constraint)
                                .Field("constraintCount", &GridLayoutGroup::constraintCount);
static const auto regFitter = reflect::Register<ContentSizeFitter, Behaviour>("engine.ContentSizeFitter")
                                  .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
                                  .Field("verticalFit", &ContentSizeFitter::verticalFit);
// Initialising this static is what installs the per-frame rebuild.
static const int layoutSystem = Runtime::AddSystem(Phase::AfterLate, [] { LayoutRebuilder::RebuildAll(); });

// Keeps sibling order, which becomes the cell order. Children without a RectTransform are left
// out.
std::vector<RectTransform*> GridLayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    Transform& t = GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        auto* rt = dynamic_cast<RectTransform*>(t.GetChild(i));
        if (!rt || !rt->GetSceneObject().ActiveSelf()) continue;
        auto* le = rt->GetComponent<LayoutElement>();
        // The flag counts only while its LayoutElement is enabled; disabling the element gives the
        // child a cell again.
        if (le && le->IsEnabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// x and y are what the grid can hold, actualX and actualY what the children fill. With 3 fixed
// columns along the horizontal axis, 7 children give 3 by 3, while 2 children give x = 3 but
// actualX = 2, so alignment works on the narrower block.
GridLayoutGroup::Counts GridLayoutGroup::Compute(int childCount) {
    auto* self = dynamic_cast<RectTransform*>(&GetTransform());
    Vector2 size = self ? self->GetRect().Size() : Vector2(0.f);
    // A count of zero or less acts as 1, which also keeps the divisions below from dividing by
    // zero.
    int count = std::max(1, constraintCount);
    auto ceilDiv = [](int a, int b) { return a / b + (a % b > 0 ? 1 : 0); };
    // n cells take n * cell + (n - 1) * gap, so one extra gap on the available length makes the
    // division exact: 320 units with cells of 100 and gaps of 10 give 330 / 110 = 3. The small
    // addend keeps rounding from losing a cell that just fits. A rect too small for one cell still
    // gets 1, and a step of zero or less means no limit.
    auto fit = [&](float avail, float cell, float gap) {
        if (cell + gap <= 0) return INT_MAX;
        return std::max(1, static_cast<int>(std::floor((avail + gap + 0.001f) / (cell + gap))));
    };
    int x = 1, y = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        x = count;
        if (childCount > x) y = ceilDiv(childCount, x);
    } else if (constraint == GridConstraint::FixedRowCount) {
        y = count;
        if (childCount > y) x = ceilDiv(childCount, y);
    } else {
        x = fit(size.x - padding.Horizontal(), cellSize.x, spacing.x);
        y = fit(size.y - padding.Vertical(), cellSize.y, spacing.y);
    }
    // std::clamp needs its upper bound to be no lower than 1, so an empty grid is counted as one
    // cell.
    int n = std::max(1, childCount);
    Counts c{x, y, 0, 0, 0};
    if (startAxis == GridAxis::Horizontal) {
        c.perMainAxis = x;
        c.actualX = std::clamp(x, 1, n);
        // This can end below a fixed row count: 5 children in 4 fixed rows give x = 2, and filling
        // rows of 2 uses just 3 of them.
        c.actualY = std::clamp(y, 1, ceilDiv(n, x));
    } else {
        c.perMainAxis = y;
        c.actualY = std::clamp(y, 1, n);
        c.actualX = std::clamp(x, 1, ceilDiv(n, y));
    }
    return c;
}

Vector2 GridLayoutGroup::CellCounts() {
    Counts c = Compute(static_cast<int>(LayoutChildren().size()));
    return {static_cast<float>(c.actualX), static_cast<float>(c.actualY)};
}

Vector2 GridLayoutGroup::PreferredSize() {
    int n = static_cast<int>(LayoutChildren().size());
    Counts c = Compute(n);
    // A flexible grid prefers one row (or column) per the space it has; fixed grids know.
    int cols = c.actualX, rows = c.actualY;
    // Compute reports 1 by 1 for no children; zeroing both leaves the padding alone as the
    // preferred size.
    if (n == 0) cols = rows = 0;
    return {padding.Horizontal() + cols * cellSize.x + std::max(0, cols - 1) * spacing.x,
            padding.Vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

// Overwrites the anchors, size and anchored position of each laid-out child, so values set
// elsewhere on those fields last until the next rebuild. The child's pivot is respected, not
// changed.
void GridLayoutGroup::SetLayout() {
    auto* self = dynamic_cast<RectTransform*>(&GetTransform());
    if (!self) return;
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    Counts c = Compute(n);
    Vector2 required(c.actualX * cellSize.x + (c.actualX - 1) * spacing.x,
                     c.actualY * cellSize.y + (c.actualY - 1) * spacing.y);
    Vector2 size = self->GetRect().Size();
    // Relies on anchors being numbered row by row, three to a row: the remainder picks left,
    // centre or right and the quotient top, middle or bottom. Value 4 gives a factor of 0.5 on
    // both axes, so a block 320 wide in an unpadded rect of 400 starts at 40.
    int alignment = static_cast<int>(childAlignment);
    // Offsets from the top-left corner, y growing downwards.
    Vector2 start(padding.left + (size.x - required.x - padding.Horizontal()) * (alignment % 3) * 0.5f,
                  padding.top + (size.y - required.y - padding.Vertical()) * (alignment / 3) * 0.5f);
    // The corner's low bit means right and its high bit means bottom, so LowerRight (3) mirrors
    // both axes.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    for (int i = 0; i < n; ++i) {
        int px = i % c.perMainAxis, py = i / c.perMainAxis;
        if (startAxis == GridAxis::Vertical) std::swap(px, py);
        // Mirrors within the used block, not the grid's full capacity, so the cells stay inside
        // the aligned area.
        if (cornerX == 1) px = c.actualX - 1 - px;
        if (cornerY == 1) py = c.actualY - 1 - py;
        RectTransform& rt = *children[i];
        // Absorbs a pending direct move of the child before its fields are overwritten; otherwise
        // the next sync would add that move to the position set below.
        rt.SyncPose();
        // With both anchors on the parent's top-left corner the parent's size adds nothing, so
        // sizeDelta is the child's actual size.
        rt.anchorMin = rt.anchorMax = Vector2(0.f, 1.f);
        rt.sizeDelta = cellSize;
        float left = start.x + (cellSize.x + spacing.x) * px;
        float top = start.y + (cellSize.y + spacing.y) * py;
        // The anchored position places the pivot, and y grows upwards here, hence the negation. A
        // cell of 100 by 100 at left 110, top 0 with a centred pivot gets (160, -50).
        rt.anchoredPosition = {left + cellSize.x * rt.pivot.x, -top - cellSize.y * (1 - rt.pivot.y)};
        rt.ForceUpdateRectTransforms();
    }
}

// Does nothing without an enabled grid on the same object. MinSize and PreferredSize both apply
// the grid's preferred size, which is read once, before either axis is written.
void ContentSizeFitter::SetLayout() {
    auto* rt = dynamic_cast<RectTransform*>(&GetTransform());
    auto* grid = GetComponent<GridLayoutGroup>();
    if (!rt || !grid || !grid->IsEnabled()) return;
    Vector2 preferred = grid->PreferredSize();
    if (horizontalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(0, preferred.x);
    if (verticalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(1, preferred.y);
}

namespace {
// Both lists must hold parents ahead of their children for the two directions below to work.
void Rebuild(std::vector<ContentSizeFitter*> fitters, std::vector<GridLayoutGroup*> grids) {
    // Sizes settle from the leaves up, then cells are placed from the root down.
    for (auto it = fitters.rbegin(); it != fitters.rend(); ++it)
        if ((*it)->IsEnabled()) (*it)->SetLayout();
    for (GridLayoutGroup* g : grids)
        if (g->IsEnabled()) g->SetLayout();
}
}  // namespace

// The root's own pose and its parents' are synced first. Layout components above the root are not
// rerun, even if its size changes.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    SceneObject& o = root.GetSceneObject();
    root.SyncPose();
    Rebuild(o.GetComponentsInChildren<ContentSizeFitter>(), o.GetComponentsInChildren<GridLayoutGroup>());
}

void LayoutRebuilder::RebuildAll() {
    Rebuild(FindObjectsOfType<ContentSizeFitter>(), FindObjectsOfType<GridLayoutGroup>());
}

}  // namespace engine
