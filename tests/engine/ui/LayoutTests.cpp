/*
 * Checks where UI rects end up on screen, first for single rects and then for children placed by a
 * grid. Table rows carry the inputs and the expected pixels; a parameterised fixture builds the
 * rect or grid from a row, reads its world corners back and compares them within 1e-3. The
 * expected numbers rest on a 1000 by 2000 screen with y growing upwards, so its centre is (500,
 * 1000). The remaining tests cover moves through the transform, a screen resize and a layout pass
 * run by a stepped frame.
 */
#include <optional>

#include "UiFixture.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// A field left out of a row keeps its default, a 100 by 100 rect centred on its parent. Rows use
// designated initialisers, so they must name fields in the order declared here.
struct RectSpec {
    Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, sizeDelta{100.f}, anchoredPosition{0.f};
    std::optional<Vector2> offsetMin{}, offsetMax{};
    void Apply(RectTransform& rt) const {
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = sizeDelta;
        rt.anchoredPosition = anchoredPosition;
        // The offsets go in last because they describe the same edges as sizeDelta and
        // anchoredPosition; writing those fields afterwards would replace them.
        if (offsetMin) rt.SetOffsetMin(*offsetMin);
        if (offsetMax) rt.SetOffsetMax(*offsetMax);
    }
};

struct LayoutCase {
    const char* name;
    float canvasScale;
    std::optional<RectSpec> parent;
    RectSpec child;
    Vector2 bottomLeft, topRight;  // screen pixels
};

// In the top-left row the anchor is the screen corner (0, 2000), position (5, -5) puts the pivot
// at (5, 1995), and pivot (0, 1) makes that the top left of a 200 by 100 rect. With scale 2,
// position 10 becomes 20 pixels and size 100 becomes 200, so x runs from 520 - 100 to 520 + 100.
const LayoutCase kLayoutCases[] = {
    {"centre anchors, moved", 1, {}, {.sizeDelta = {100, 50}, .anchoredPosition = {10, 20}}, {460, 995}, {560, 1045}},
    {"stretched with edge offsets, off-centre pivot", 1, {},
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .pivot = {0.25f, 0.75f}, .sizeDelta = {0, 0}, .offsetMin = Vector2{10, 20},
      .offsetMax = Vector2{-30, -40}},
     {10, 20}, {970, 1960}},
    {"top-left corner", 1, {}, {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .sizeDelta = {200, 100}, .anchoredPosition = {5, -5}},
     {5, 1895}, {205, 1995}},
    {"horizontal stretch, bottom pivot", 1, {},
     {.anchorMin = {0, 0.5f}, .anchorMax = {1, 0.5f}, .pivot = {0.5f, 0}, .sizeDelta = {-100, 80}}, {50, 1000}, {950, 1080}},
    {"canvas scale 2 doubles pixels", 2, {}, {.sizeDelta = {100, 100}, .anchoredPosition = {10, 0}}, {420, 900}, {620, 1100}},
    {"inside an offset parent", 1, RectSpec{.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .sizeDelta = {400, 400}, .anchoredPosition = {100, 100}},
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}, .offsetMin = Vector2{10, 10}, .offsetMax = Vector2{-10, -10}},
     {110, 110}, {490, 490}},
};

struct RectLayout : UiFixture, ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, AnchorsPivotAndOffsetsGiveWorldCorners) {
    const LayoutCase& c = GetParam();
    canvas->scaleFactor = c.canvasScale;
    SceneObject* parent = &Root();
    if (c.parent) {
        auto& p = RectTransform::Create("Parent", parent);
        c.parent->Apply(p);
        parent = &p.GetSceneObject();
    }
    auto& rt = RectTransform::Create("Child", parent);
    c.child.Apply(rt);
    // Corner 0 is bottom left, 1 top left and 2 top right, so corner 1 mixes the x of one expected
    // point with the y of the other.
    auto corners = rt.GetWorldCorners();
    EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3);
    EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3);
    EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3);
    EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3);
    EXPECT_NEAR(corners[1].x, c.bottomLeft.x, 1e-3);
    EXPECT_NEAR(corners[1].y, c.topRight.y, 1e-3);
    Rect r = rt.GetRect();
    // GetRect answers in canvas units with the pivot as origin: width 100 at scale 2 covers 200
    // pixels, and a 960 wide rect with pivot.x 0.25 starts at x = -240.
    EXPECT_NEAR(r.width * c.canvasScale, c.topRight.x - c.bottomLeft.x, 1e-3);
    EXPECT_NEAR(r.x, -rt.pivot.x * r.width, 1e-3);
    // A row that sets offsetMin must set offsetMax too, since both are read here.
    if (c.child.offsetMin) {
        EXPECT_NEAR(rt.OffsetMin().x, c.child.offsetMin->x, 1e-3);
        EXPECT_NEAR(rt.OffsetMax().y, c.child.offsetMax->y, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RectLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(UiFixture, MovingTheTransformMovesTheAnchoredPositionAndBack) {
    auto& rt = MakeRect("Moved", Root(), {100, 100});
    rt.SetLocalPosition({30, 0, 0});  // as a tween would; the canvas's local origin is its centre
    // Brings anchoredPosition in line with the moved transform before it is read.
    rt.ForceUpdateRectTransforms();
    EXPECT_NEAR(rt.anchoredPosition.x, 30, 1e-3);
    rt.anchoredPosition = {-20, 0};
    EXPECT_NEAR(rt.GetWorldCorners()[0].x, 500 - 20 - 50, 1e-3);
}

TEST_F(UiFixture, ScreenResizeReflowsStretchedRects) {
    auto& rt = Full("Panel", Root());
    EXPECT_NEAR(rt.GetWorldCorners()[2].x, 1000, 1e-3);
    // No frame is stepped after the resize, so GetWorldCorners has to reflect the new size by
    // itself.
    Screen::Set(800, 600, 0);
    auto corners = rt.GetWorldCorners();
    EXPECT_NEAR(corners[2].x, 800, 1e-3);
    EXPECT_NEAR(corners[2].y, 600, 1e-3);
}

// Grid cells: 5 children of 100x50, spacing 10, padding left 5 / top 7, in a 300x300 rect.
// Positions are a child's left and top edges measured from the grid's top-left corner.
struct GridCase {
    GridConstraint constraint;
    int count;
    GridCorner corner;
    GridAxis axis;
    TextAnchor alignment;
    int ignored;  // child index with ignoreLayout, or -1
    int child;
    Vector2 leftTop;
};

// Cells advance 110 across and 60 down. Flexible fits two columns, since a third would end at 325,
// past 300; child 3 is then at (5 + 110, 7 + 60). Fixed counts are kept even when the cells run
// past the rect. For MiddleCenter the 210 by 170 block is centred in the 295 by 293 that the
// padding leaves, giving 5 + 42.5 and 7 + 61.5. In the last row child 1 takes no slot, so child 2
// moves up into it.
const GridCase kGridCases[] = {
    {GridConstraint::Flexible, 0, GridCorner::UpperLeft, GridAxis::Horizontal, TextAnchor::UpperLeft, -1, 3, {115, 67}},
    {GridConstraint::Flexible, 0, GridCorner::UpperLeft, GridAxis::Horizontal, TextAnchor::UpperLeft, -1, 4, {5, 127}},
    {GridConstraint::FixedColumnCount, 3, GridCorner::UpperLeft, GridAxis::Horizontal, TextAnchor::UpperLeft, -1, 2, {225, 7}},
    {GridConstraint::FixedColumnCount, 3, GridCorner::UpperLeft, GridAxis::Horizontal, TextAnchor::UpperLeft, -1, 4, {115, 67}},
    {GridConstraint::FixedRowCount, 2, GridCorner::UpperLeft, GridAxis::Vertical, TextAnchor::UpperLeft, -1, 3, {115, 67}},
    {GridConstraint::FixedRowCount, 2, GridCorner::UpperLeft, GridAxis::Vertical, TextAnchor::UpperLeft, -1, 4, {225, 7}},
    {GridConstraint::FixedColumnCount, 3, GridCorner::LowerRight, GridAxis::Horizontal, TextAnchor::UpperLeft, -1, 0, {225, 67}},
    {GridConstraint::FixedColumnCount, 3, GridCorner::LowerRight, GridAxis::Horizontal, TextAnchor::UpperLeft, -1, 4, {115, 7}},
    {GridConstraint::Flexible, 0, GridCorner::UpperLeft, GridAxis::Horizontal, TextAnchor::MiddleCenter, -1, 0, {47.5f, 68.5f}},
    {GridConstraint::FixedColumnCount, 3, GridCorner::UpperLeft, GridAxis::Horizontal, TextAnchor::UpperLeft, 1, 2, {115, 7}},
};

struct GridLayout : UiFixture, ::testing::WithParamInterface<GridCase> {};

TEST_P(GridLayout, PlacesCells) {
    const GridCase& c = GetParam();
    auto& gridRect = MakeRect("Grid", Root(), {300, 300});
    auto& grid = gridRect.GetSceneObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 10};
    grid.padding = {.left = 5, .right = 0, .top = 7, .bottom = 0};
    grid.constraint = c.constraint;
    grid.constraintCount = c.count;
    grid.startCorner = c.corner;
    grid.startAxis = c.axis;
    grid.childAlignment = c.alignment;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        auto& cell = MakeRect("Cell" + std::to_string(i), gridRect.GetSceneObject(), {10, 10});
        cell.pivot = {0.3f, 0.8f};  // cells keep their pivot; placement must not depend on it
        if (i == c.ignored) cell.GetSceneObject().AddComponent<LayoutElement>().ignoreLayout = true;
        cells.push_back(&cell);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(gridRect);
    Vector3 gridTopLeft = gridRect.GetWorldCorners()[1];
    auto corners = cells[c.child]->GetWorldCorners();
    EXPECT_NEAR(corners[1].x - gridTopLeft.x, c.leftTop.x, 1e-3);
    EXPECT_NEAR(gridTopLeft.y - corners[1].y, c.leftTop.y, 1e-3);
    EXPECT_NEAR(corners[2].x - corners[1].x, 100, 1e-3);
    EXPECT_NEAR(corners[1].y - corners[0].y, 50, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridLayout, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(UiFixture, LayoutRunsEachFrameAndSizeFitterGrowsContent) {
    auto& content = MakeRect("Content", Root(), {300, 0});
    auto& grid = content.GetSceneObject().AddComponent<GridLayoutGroup>();
    grid.constraint = GridConstraint::FixedColumnCount;
    grid.constraintCount = 2;
    grid.cellSize = {100, 100};
    grid.spacing = {0, 20};
    content.GetSceneObject().AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i) MakeRect("Cell", content.GetSceneObject(), {1, 1});
    h.Step();
    // Five cells in two columns make three rows with two gaps, 340 in all, grown from a height of
    // 0.
    EXPECT_NEAR(content.GetRect().height, 3 * 100 + 2 * 20, 1e-3);
    EXPECT_NEAR(dynamic_cast<RectTransform*>(content.GetChild(4))->sizeDelta.x, 100, 1e-3);
}

}  // namespace
