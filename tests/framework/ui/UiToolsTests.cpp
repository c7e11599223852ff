/*
 * Checks a set of interface tools: fitting grid cells to a rectangle, telling phones from tablets,
 * scaling the drag threshold with screen density, removing objects by platform, measuring and
 * insetting rectangles, spinning an object, and opening a store page. Pure calculations run from
 * tables of cases, while component behaviour is driven through a harness by stepping frames. Table
 * tests that touch the screen or components build a new harness per case, so one case's state does
 * not reach the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"
#include "framework/store/AppstoreHandler.h"
#include "framework/ui/AdaptDpiDragThreshold.h"
#include "framework/ui/AdjustGridLayoutCellSize.h"
#include "framework/ui/DeviceDetector.h"
#include "framework/ui/Disabler.h"
#include "framework/ui/ShellLayoutRectExtensions.h"
#include "framework/ui/UIRotator.h"

namespace {

using namespace Velkor::Tools;
using Grid = AdjustGridLayoutCellSize::Grid;
// The case table fills its grids with plain integers, so the constraint values are converted once
// here.
constexpr int kColumns = static_cast<int>(engine::GridConstraint::FixedColumnCount);
constexpr int kRows = static_cast<int>(engine::GridConstraint::FixedRowCount);
constexpr int kFlexible = static_cast<int>(engine::GridConstraint::Flexible);

struct FitCase {
    const char* name;
    Grid grid;
    engine::Vector2 rect;
    int children;
    // When false, only the constrained axis decides the scale, and the table sets the other side
    // of the rectangle to 0 to show that it is ignored.
    bool bothAxes;
    engine::Vector2 expected;
};

TEST(AdjustGridLayoutCellSize, FitsCellsToTheRectangle) {
    // Grid values are constraint, count, spacing and cell size. The scale is the smaller of the
    // ratios of free space per cell to cell size, and it applies to both sides. Squeezed case:
    // (110 - 10) / 2 = 50 wide gives 0.5; five children need three rows, (300 - 20) / 3 = 93.3
    // high gives 1.87; so 100 x 50 becomes 50 x 25. Cells may also grow: one row of 60 over a 20
    // high cell gives 3, hence 120 x 60.
    const FitCase cases[] = {
        {"2 columns, 3 rows that fit", {kColumns, 2, {10, 10}, {100, 50}}, {210, 300}, 5, true, {100, 50}},
        {"2 columns squeezed to half", {kColumns, 2, {10, 10}, {100, 50}}, {110, 300}, 5, true, {50, 25}},
        {"rows bound the fit", {kColumns, 2, {10, 10}, {100, 50}}, {1000, 170}, 5, true, {100, 50}},
        {"no children still one row", {kColumns, 3, {10, 0}, {100, 50}}, {170, 1000}, 0, true, {50, 25}},
        {"fixed rows", {kRows, 2, {0, 10}, {40, 40}}, {1000, 90}, 3, true, {40, 40}},
        {"fixed rows grown", {kRows, 1, {0, 0}, {40, 20}}, {1000, 60}, 2, true, {120, 60}},
        {"single axis, columns", {kColumns, 3, {10, 0}, {100, 50}}, {320, 0}, 7, false, {100, 50}},
        {"single axis, columns shrunk", {kColumns, 3, {10, 0}, {100, 50}}, {170, 0}, 7, false, {50, 25}},
        {"single axis, rows", {kRows, 2, {0, 20}, {100, 50}}, {0, 220}, 7, false, {200, 100}},
        {"flexible grids are left alone", {kFlexible, 2, {10, 10}, {100, 50}}, {1, 1}, 5, true, {100, 50}},
        {"a zero cell is left alone", {kColumns, 2, {10, 10}, {0, 0}}, {110, 300}, 5, true, {0, 0}},
        {"a zero width does not divide", {kColumns, 3, {10, 0}, {0, 50}}, {320, 0}, 7, false, {0, 50}},
        {"a zero height does not divide", {kRows, 2, {0, 20}, {100, 0}}, {0, 220}, 7, false, {100, 0}},
        {"a zero count reads as one", {kColumns, 0, {0, 0}, {10, 10}}, {20, 1000}, 3, true, {20, 20}},
    };
    for (const FitCase& c : cases) {
        // Names the row in a failure message, since all rows share the same two checks.
        SCOPED_TRACE(c.name);
        const engine::Vector2 cell = AdjustGridLayoutCellSize::FittedCell(c.grid, c.rect, c.children, c.bothAxes);
        EXPECT_NEAR(cell.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(cell.y, c.expected.y, 1e-4f);
    }
}

TEST(AdjustGridLayoutCellSize, RecomputesAfterEveryFrameOnceAsked) {
    engine::testing::Harness h;
    auto& rect = engine::RectTransform::Create("Grid");
    rect.sizeDelta = {110.f, 300.f};
    auto& grid = rect.GetSceneObject().AddComponent<engine::GridLayoutGroup>();
    grid.constraint = engine::GridConstraint::FixedColumnCount;
    grid.constraintCount = 2;
    grid.spacing = {10.f, 10.f};
    grid.cellSize = {100.f, 50.f};
    // Five children in two columns make three rows, the same figures as the squeezed row of the
    // table.
    for (int i = 0; i < 5; ++i) engine::RectTransform::Create("Cell", &rect.GetSceneObject());
    auto& fitter = rect.GetSceneObject().AddComponent<AdjustGridLayoutCellSize>();
    EXPECT_TRUE(fitter.shouldUpdate);  // enabling asks for a fit after the frame
    // Adding the component only requests a fit; the cell size must not change before a frame has
    // run.
    EXPECT_EQ(grid.cellSize, (engine::Vector2{100.f, 50.f}));
    h.Step();
    EXPECT_EQ(grid.cellSize, (engine::Vector2{50.f, 25.f}));
    EXPECT_EQ(fitter.maxConstraintCount, 2);
    EXPECT_EQ(fitter.layoutRect.Get(), &rect);
    // The flag stays: a later change of the rectangle is followed without another request.
    rect.sizeDelta = {210.f, 300.f};
    // The fit starts from the current 50 x 25 cell: (210 - 10) / 2 = 100 is twice the width, so
    // both sides double. The original proportions survive because both sides always share one
    // factor.
    h.Step();
    EXPECT_TRUE(fitter.shouldUpdate);
    EXPECT_EQ(grid.cellSize, (engine::Vector2{100.f, 50.f}));
}

TEST(DeviceDetector, TellsPhonesFromTabletsByTheirDiagonal) {
    const struct {
        int w, h;
        float dpi;
        DeviceDetector::DEVICE_TYPE expected;
    } cases[] = {
        {1080, 1920, 420.f, DeviceDetector::DEVICE_TYPE::PHONE},   // about 5.2 inches
        {1600, 2560, 240.f, DeviceDetector::DEVICE_TYPE::TABLET},  // about 12.6 inches
        {1300, 2150, 390.f, DeviceDetector::DEVICE_TYPE::PHONE},   // just under 6.5
        {1440, 2960, 0.f, DeviceDetector::DEVICE_TYPE::TABLET},    // no density: infinite
    };
    for (const auto& c : cases) {
        engine::testing::Harness h;
        // Set before the first query, because that query fixes the answer for the rest of the run.
        engine::Screen::Set(c.w, c.h, c.dpi);
        EXPECT_EQ(DeviceDetector::GetDeviceType(), c.expected) << c.w << "x" << c.h << " at " << c.dpi;
        // Read afresh, this screen would have a diagonal of about 141 inches and count as a
        // tablet, so a phone row passes only if the first answer was kept. The next row expects
        // the other type, so the kept answer must also end with its harness.
        engine::Screen::Set(100, 100, 1.f);  // computed once per run
        EXPECT_EQ(DeviceDetector::GetDeviceTypeWithoutEditor(), c.expected);
    }
    EXPECT_FALSE(DeviceIdentifier::HasNotch());
    EXPECT_EQ(DeviceIdentifier::_devicesWithNotch.size(), 8u);
}

TEST(AdaptDpiDragThreshold, ScalesTheDragThresholdWithTheDensity) {
    const struct {
        float screenDpi;
        int referenceDpi;
        float referencePixels;
        int expected;
    } cases[] = {
        {420.f, 100, 8.f, 34},   // 33.6
        {100.f, 100, 8.f, 8},
        {250.f, 100, 1.f, 2},    // 2.5: a half goes to the even neighbour
        {350.f, 100, 1.f, 4},    // 3.5
        {420.f, 0, 8.f, 10},     // no reference density: the threshold stays
        {420.f, -5, 8.f, 10},
    };
    for (const auto& c : cases) {
        engine::testing::Harness h;
        engine::Screen::Set(1080, 1920, c.screenDpi);
        auto& o = engine::SceneObject::Create("EventSystem");
        auto& events = o.AddComponent<engine::EventSystem>();
        auto& adapt = o.AddComponent<AdaptDpiDragThreshold>();
        // Written after the component is added, because adding it already adapts the threshold.
        // The 10 is then the value that the rows without a usable reference density must leave
        // alone.
        events.pixelDragThreshold = 10;
        adapt.referenceDpi = c.referenceDpi;
        adapt.referencePixelDrag = c.referencePixels;
        // The result is the density over the reference density, times the reference pixels: 420 /
        // 100 * 8 = 33.6, rounded to 34. Halves round to even, so 2.5 gives 2 and 3.5 gives 4.
        adapt.UpdatePixelDrag(c.screenDpi);
        EXPECT_EQ(events.pixelDragThreshold, c.expected) << c.screenDpi << " / " << c.referenceDpi;
    }
    engine::testing::Harness h;
    engine::Screen::Set(1080, 1920, 420.f);
    auto& o = engine::SceneObject::Create("EventSystem");
    auto& events = o.AddComponent<engine::EventSystem>();
    o.AddComponent<AdaptDpiDragThreshold>();  // adapts to the screen when created
    EXPECT_EQ(events.pixelDragThreshold, 34);
}

TEST(Disabler, RemovesItsObjectUnlessItShowsOnThisPlatform) {
    for (bool show : {false, true}) {
        engine::testing::Harness h;
        auto& o = engine::SceneObject::Create("Badge");
        o.SetActive(false);  // as a scene file would: the flags are set before creation
        auto& d = o.AddComponent<Disabler>();
        d.showOnIOS = true;  // not this platform
        d.showOnAndroid = show;
        // Activation comes after both flags are set, so the component's start-up sees their final
        // values.
        o.SetActive(true);
        h.Step();
        // Looked up by name rather than through the reference, which is no longer valid if the
        // object was removed.
        EXPECT_EQ(engine::SceneObject::Find("Badge") != nullptr, show);
    }
}

TEST(ShellLayoutRectExtensions, CountsCornersOnScreenAndSetsEdges) {
    engine::testing::Harness h;
    engine::Screen::Set(1000, 800, 160.f);
    auto& rect = engine::RectTransform::Create("Panel");
    rect.sizeDelta = {200.f, 100.f};
    // The panel is 200 wide about its centre, so its corners lie at x = 900 and x = 1100 on a
    // screen 1000 wide: two inside, two outside.
    rect.SetPosition({1000.f, 400.f, 0.f});  // half off the right edge
    EXPECT_EQ(ShellLayoutRectExtensions::CountCornersVisibleFrom(&rect, nullptr), 2);
    EXPECT_TRUE(ShellLayoutRectExtensions::IsVisible(&rect));
    EXPECT_FALSE(ShellLayoutRectExtensions::IsFullyVisible(&rect));
    // Corners now lie at x = 800 and x = 1000. The right edge of the screen is exclusive, so the
    // count stays at 2 although no part of the panel sticks out.
    rect.SetPosition({900.f, 400.f, 0.f});  // the right corners sit exactly on the edge: off screen
    EXPECT_EQ(ShellLayoutRectExtensions::CountCornersVisibleFrom(&rect, nullptr), 2);
    rect.SetPosition({500.f, 400.f, 0.f});
    EXPECT_TRUE(ShellLayoutRectExtensions::IsFullyVisibleFrom(&rect, nullptr));
    EXPECT_EQ(ShellLayoutRectExtensions::CountCornersVisibleFrom(nullptr, nullptr), 0);
    EXPECT_FALSE(ShellLayoutRectExtensions::IsVisibleFrom(nullptr, nullptr));

    auto& parent = engine::RectTransform::Create("Frame");
    parent.sizeDelta = {400.f, 300.f};
    auto& child = engine::RectTransform::Create("Inset", &parent.GetSceneObject());
    // Stretching ties the child to all four edges of its parent, so the offsets set below act as
    // insets from those edges.
    child.Stretch();
    ShellLayoutRectExtensions::SetLeft(child, 10.f);
    ShellLayoutRectExtensions::SetRight(child, 20.f);
    ShellLayoutRectExtensions::SetTop(child, 30.f);
    ShellLayoutRectExtensions::SetBottom(child, 40.f);
    EXPECT_EQ(child.OffsetMin(), (engine::Vector2{10.f, 40.f}));
    // Right and top insets are stored negated, since the upper offset is measured from the
    // parent's upper right corner: 20 and 30 become -20 and -30.
    EXPECT_EQ(child.OffsetMax(), (engine::Vector2{-20.f, -30.f}));
    const engine::Rect r = child.GetRect();
    // Opposite insets add up: 10 + 20 leaves a width of 370, and 30 + 40 leaves a height of 230.
    EXPECT_FLOAT_EQ(r.width, 400.f - 30.f);
    EXPECT_FLOAT_EQ(r.height, 300.f - 70.f);
}

TEST(UIRotator, TurnsAtItsSpeedOnScaledTime) {
    engine::testing::Harness h;
    h.SetFrameDelta(0.1);
    auto& o = engine::SceneObject::Create("Spinner");
    auto& r = o.AddComponent<UIRotator>();
    EXPECT_EQ(r.rotationSpeed, (engine::Vector3{0.f, 0.f, 180.f}));
    r.rotationSpeed = {0.f, 0.f, 90.f};
    h.Step();
    // Read after one frame, so start-up does not count towards the measured turn.
    const float before = o.GetTransform().EulerAngles().z;
    h.Step(5);
    // Five frames of 0.1 s at 90 degrees per second make 45. The angle stays far below 360, so the
    // difference needs no wrapping.
    EXPECT_NEAR(o.GetTransform().EulerAngles().z - before, 45.f, 0.01f);
}

TEST(AppstoreHandler, OpensTheStorePageOnADeviceOnly) {
    engine::testing::Harness h;
    // The tag is enabled before the calls, because the test ends by looking for their messages in
    // the console.
    ShellLog::consoleTagEnablerObject().EnableTag(LogSource::Shell, true);
    AppstoreHandler* store = AppstoreHandler::Instance();
    ASSERT_NE(store, nullptr);
    store->openAppInStore("com.velkor.golf");
    ASSERT_EQ(engine::Application::OpenedURLs().size(), 1u);
    EXPECT_EQ(engine::Application::OpenedURLs()[0], "market://details?id=com.velkor.golf");
    engine::Application::SetIsEditor(true);
    store->openAppInStore("com.velkor.golf");
    // The count is still 1: in the editor the call only logs, and the one opened address is from
    // the earlier device call.
    EXPECT_EQ(engine::Application::OpenedURLs().size(), 1u);
    store->appstoreClosed();
    EXPECT_TRUE(h.ConsoleHas("AppstoreHandler:: Cannot open Appstore in Editor."));
    EXPECT_TRUE(h.ConsoleHas("AppstoreHandler:: Appstore closed."));
}

}  // namespace
