/*
 * Lays pages in a row inside a content rect and slides that rect until the current page covers
 * this one. Page changes and drags alter the current number, drag offset or dragging flag, then
 * call UpdateDisplay, which derives positions and visibility from them. PageChanged is raised by
 * SetCurrentPage alone, so adding or removing pages can alter the current number silently.
 */
#include "engine/ui/PagedRect.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

static const auto reg = reflect::Register<PagedRect, Behaviour>("engine.PagedRect")
                            .Field("content", &PagedRect::content)
                            .Field("pagination", &PagedRect::pagination)
                            .Field("showPagination", &PagedRect::showPagination)
                            .Field("usePageDragging", &PagedRect::usePageDragging)
                            .Field("swipeThreshold", &PagedRect::swipeThreshold)
                            .Method("SetCurrentPage", &PagedRect::SetCurrentPage)
                            .Method("NextPage", &PagedRect::NextPage)
                            .Method("PreviousPage", &PagedRect::PreviousPage)
                            .Method("SetShowPagination", &PagedRect::SetShowPagination);

RectTransform& PagedRect::Content() {
    if (!content) {
        RectTransform& c = RectTransform::Create("Content", &GetSceneObject());
        c.Stretch();
        content = c;
    }
    return *content;
}

// Destroyed children may still be listed, so they are skipped here and in GetPage alike, keeping
// count and numbering in agreement.
int PagedRect::NumberOfPages() const {
    RectTransform* c = content.Get();
    if (!c) return 0;
    int n = 0;
    for (size_t i = 0; i < c->ChildCount(); ++i)
        if (!c->GetChild(i)->GetSceneObject().IsDestroyed()) ++n;
    return n;
}

// Returns null for a number out of range. UpdateDisplay uses the result unchecked, so the children
// of content must carry RectTransforms.
RectTransform* PagedRect::GetPage(int page) const {
    RectTransform* c = content.Get();
    if (!c || page < 1) return nullptr;
    int n = 0;
    for (size_t i = 0; i < c->ChildCount(); ++i) {
        Transform* t = c->GetChild(i);
        if (t->GetSceneObject().IsDestroyed()) continue;
        if (++n == page) return dynamic_cast<RectTransform*>(t);
    }
    return nullptr;
}

void PagedRect::AddPage(RectTransform& page) {
    page.GetSceneObject().SetParent(&Content().GetSceneObject(), false);
    page.Stretch();
    if (currentPage_ == 0) currentPage_ = 1;
    UpdateDisplay();
}

void PagedRect::RemovePage(RectTransform& page) {
    // The page has to be gone before the count is taken. Removing page 3 of 3 while it is shown
    // makes 2 current, and removing the last one left gives 0.
    Runtime::DestroyImmediate(page.GetSceneObject());
    int n = NumberOfPages();
    if (currentPage_ > n) currentPage_ = n;
    UpdateDisplay();
}

void PagedRect::SetCurrentPage(int page) {
    int n = NumberOfPages();
    if (page < 1 || page > n) {
        Debug::LogWarning("PagedRect: no page " + std::to_string(page) + " of " + std::to_string(n));
        UpdateDisplay();
        return;
    }
    int previous = currentPage_;
    currentPage_ = page;
    UpdateDisplay();
    // Raised after the display update, so listeners find the new page already in place. Choosing
    // the current page again refreshes the layout without an event.
    if (page != previous) PageChanged.Invoke(page, previous);
}

void PagedRect::SetShowPagination(bool show) {
    showPagination = show;
    UpdateDisplay();
}

float PagedRect::PageWidth() { return dynamic_cast<RectTransform&>(GetTransform()).GetRect().width; }

void PagedRect::UpdateDisplay() {
    if (RectTransform* p = pagination.Get()) p->GetSceneObject().SetActive(showPagination);
    if (!content) return;
    float width = PageWidth();
    int n = NumberOfPages();
    for (int i = 1; i <= n; ++i) {
        RectTransform* page = GetPage(i);
        // At a width of 800, page 3 sits at 1600 and the content moves to -1600, which brings it
        // over this rect; a drag offset is added on top.
        page->anchoredPosition = {width * static_cast<float>(i - 1), 0.f};
        // Hidden pages neither draw nor catch touches; the neighbours show while dragging.
        bool visible = i == currentPage_ || (dragging_ && std::abs(i - currentPage_) == 1);
        page->GetSceneObject().SetActive(visible);
    }
    content->anchoredPosition = {-width * static_cast<float>(currentPage_ - 1) + dragOffset_, content->anchoredPosition.y};
    content->ForceUpdateRectTransforms();
}

void PagedRect::Start() {
    // Covers pages already under content that never went through AddPage.
    if (content && currentPage_ == 0 && NumberOfPages() > 0) currentPage_ = 1;
    UpdateDisplay();
}

// Signed distance since the press, positive to the right, divided by the scale to match the rect's
// units: 150 pixels at scale 1.5 are 100. A zero scale counts as 1.
float PagedRect::DragDistance(const PointerEventData& e) {
    auto& self = dynamic_cast<RectTransform&>(GetTransform());
    Vector3 scale = self.LossyScale();
    return (e.position.x - e.pressPosition.x) / (scale.x != 0 ? scale.x : 1.f);
}

void PagedRect::OnBeginDrag(PointerEventData& e) {
    // Leaving dragging_ false makes the later drag and end events do nothing; switching the option
    // off mid-drag still lets that drag finish.
    if (!usePageDragging) return;
    dragging_ = true;
    dragOffset_ = DragDistance(e);
    UpdateDisplay();
}

void PagedRect::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    dragOffset_ = DragDistance(e);
    UpdateDisplay();
}

void PagedRect::OnEndDrag(PointerEventData& e) {
    if (!dragging_) return;
    float distance = DragDistance(e);
    // Cleared before the page is chosen, so the layout that follows has no offset and hides the
    // neighbours.
    dragging_ = false;
    dragOffset_ = 0.f;
    int target = currentPage_;
    // Dragging left moves forward: -120 against a threshold of 100 goes from page 2 to 3.
    if (std::abs(distance) >= swipeThreshold) target += distance < 0 ? 1 : -1;
    // The range is tested here so that a swipe past either end snaps back without SetCurrentPage's
    // warning.
    if (target >= 1 && target <= NumberOfPages() && target != currentPage_) SetCurrentPage(target);
    else UpdateDisplay();
}

}  // namespace engine
