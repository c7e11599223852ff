/*
 * Drives a three-page container through direct calls and simulated drags, and checks which page is
 * shown and which changes are reported. Pages builds the container and records each PageChanged
 * call as a pair; every PageCase then acts on a fresh Pages, and PageChanges compares the recorded
 * pairs, the current page and the active state of the page objects. Page numbers start at 1.
 */
#include <functional>

#include "UiFixture.h"
#include "engine/ui/PagedRect.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// Three full-screen pages, each with an image so drags over a page reach the container.
struct Pages : UiFixture {
    PagedRect* paged;
    RectTransform* pagination;
    std::vector<std::pair<int, int>> changes;
    Pages() {
        auto& rt = Full("Paged", Root());
        paged = &rt.GetSceneObject().AddComponent<PagedRect>();
        pagination = &MakeRect("Dots", rt.GetSceneObject(), {100, 20});
        paged->pagination = *pagination;
        for (int i = 1; i <= 3; ++i) {
            auto& page = RectTransform::Create("Page" + std::to_string(i));
            ImageOn(page);
            paged->AddPage(page);
        }
        // Added after the pages, so the record starts empty whatever AddPage may report.
        paged->PageChanged.AddListener([this](int now, int before) { changes.emplace_back(now, before); });
    }
    // Presses at the screen centre and slides sideways in four equal moves before releasing: dx =
    // -150 passes x = 462.5, 425, 387.5 and 350.
    void Drag(float dx) {
        events->PointerDown(0, {500, 1000});
        for (int step = 1; step <= 4; ++step) events->PointerMove(0, {500 + dx * step / 4, 1000});
        events->PointerUp(0, {500 + dx, 1000});
    }
};

struct PageCase {
    const char* name;
    std::function<void(Pages&)> act;
    std::vector<std::pair<int, int>> changes;  // (new, previous)
    int current;
};

// Requests outside 1 to 3 are ignored, not clamped, and neither they nor a request for the current
// page report a change. The drag rows place the threshold between 50 and 150 pixels. The row that
// starts from page 3 clears the record first, so only the drag's own change (2, 3) is compared.
const PageCase kPageCases[] = {
    {"go to page 3", [](Pages& p) { p.paged->SetCurrentPage(3); }, {{3, 1}}, 3},
    {"go to the current page", [](Pages& p) { p.paged->SetCurrentPage(1); }, {}, 1},
    {"past the last page", [](Pages& p) { p.paged->SetCurrentPage(4); }, {}, 1},
    {"page 0", [](Pages& p) { p.paged->SetCurrentPage(0); }, {}, 1},
    {"next twice, then once too many", [](Pages& p) { for (int i = 0; i < 3; ++i) p.paged->NextPage(); }, {{2, 1}, {3, 2}}, 3},
    {"previous on the first page", [](Pages& p) { p.paged->PreviousPage(); }, {}, 1},
    {"drag left past the threshold", [](Pages& p) { p.Drag(-150); }, {{2, 1}}, 2},
    {"drag left short of it", [](Pages& p) { p.Drag(-50); }, {}, 1},
    {"drag right on the first page", [](Pages& p) { p.Drag(150); }, {}, 1},
    {"drag right from page 3", [](Pages& p) { p.paged->SetCurrentPage(3); p.changes.clear(); p.Drag(150); }, {{2, 3}}, 2},
    {"dragging switched off", [](Pages& p) { p.paged->SetUsePageDragging(false); p.Drag(-300); }, {}, 1},
};

struct PageChanges : Pages, ::testing::WithParamInterface<PageCase> {};

TEST_P(PageChanges, ReportNewAndPreviousPage) {
    const PageCase& c = GetParam();
    c.act(*this);
    EXPECT_EQ(changes, c.changes) << c.name;
    EXPECT_EQ(paged->CurrentPage(), c.current) << c.name;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(paged->GetPage(i)->GetSceneObject().ActiveSelf(), i == c.current) << c.name;
    // The shown page always sits over the container.
    EXPECT_NEAR(paged->GetPage(c.current)->GetWorldCorners()[0].x, 0, 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PageChanges, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Pages, PagesAddedLaterAndPaginationSwitch) {
    EXPECT_EQ(paged->NumberOfPages(), 3);
    auto& extra = RectTransform::Create("Page4");
    paged->AddPage(extra);
    paged->SetCurrentPage(4);
    // The previous page is still 1, so adding a fourth page did not move the selection.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{4, 1}}));
    paged->SetShowPagination(false);
    EXPECT_FALSE(pagination->GetSceneObject().ActiveSelf());
    paged->SetShowPagination(true);
    EXPECT_TRUE(pagination->GetSceneObject().ActiveSelf());
}

}  // namespace
