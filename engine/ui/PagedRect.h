#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// Pages side by side, one shown at a time. Pages are the children of `content` (made on
// first use when unset), each stretched over this rect; pages are numbered from 1. A
// horizontal drag longer than swipeThreshold turns the page; a shorter one snaps back.
class PagedRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    // Shown or hidden with showPagination (page buttons, dots).
    Ref<RectTransform> pagination;
    bool showPagination = true;
    bool usePageDragging = true;
    // In this rect's units (pixels on a screen overlay).
    float swipeThreshold = 100.f;
    // (new page, previous page).
    UiEvent<int, int> PageChanged;

    void AddPage(RectTransform& page);
    // Removes (and destroys) a page; the current page stays when it can.
    void RemovePage(RectTransform& page);
    int NumberOfPages() const;
    RectTransform* GetPage(int page) const;
    // 0 while there are no pages.
    int CurrentPage() const { return currentPage_; }
    // Out-of-range pages are refused with a warning.
    void SetCurrentPage(int page);
    void NextPage() { SetCurrentPage(currentPage_ + 1); }
    void PreviousPage() { SetCurrentPage(currentPage_ - 1); }
    void SetShowPagination(bool show);
    void SetUsePageDragging(bool use) { usePageDragging = use; }
    // Lays the pages out again and shows the current one.
    void UpdateDisplay();

    void Start() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    RectTransform& Content();
    float PageWidth();
    float DragDistance(const PointerEventData& e);
    int currentPage_ = 0;
    float dragOffset_ = 0.f;
    bool dragging_ = false;
};

}  // namespace engine
