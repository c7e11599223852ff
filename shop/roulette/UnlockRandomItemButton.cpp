/*
 * Picks a random locked item of the shown shop page by roulette, lighting one cell at a time with
 * shrinking waits before an item is unlocked. A click gathers the candidates, and if there are
 * some, a coroutine starts that blocks input on the shop canvas, plays the highlights, unlocks,
 * then hands input back and refreshes the button. The rewarded variant puts an ad between the
 * click and that start. The bridge forwards its click through the virtual handler, so it runs
 * whichever variant it points at.
 */
#include "shop/roulette/UnlockRandomItemButton.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PagedRect.h"
#include "framework/extensions/ListExtension.h"
#include "framework/extensions/SharedRandom.h"
#include "monetization/channel/ButtonAdsAvailable.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "shop/controller/ShopController.h"
#include "shop/items/ShopItem.h"
#include "shop/views/ShopItemUI.h"
#include "shop/views/ShopViewCanvasReferencer.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg =
    engine::reflect::Register<UnlockRandomItemButton, engine::Behaviour>("Velkor.ZUL.Shop.UnlockRandomItemButton")
        .Field("_button", &UnlockRandomItemButton::_button)
        .Field("delayChange", &UnlockRandomItemButton::delayChange)
        .Field("startDelay", &UnlockRandomItemButton::startDelay)
        .Field("nbRepeat", &UnlockRandomItemButton::nbRepeat)
        .Field("pageIndex", &UnlockRandomItemButton::pageIndex)
        .Field("autoSelectItem", &UnlockRandomItemButton::autoSelectItem)
        .Method("Onclick", &UnlockRandomItemButton::Onclick);
const auto regBridge = engine::reflect::Register<UnlockRandomItemButtonBridge, engine::Behaviour>(
                           "Velkor.ZUL.Shop.UnlockRandomItemButtonBridge")
                           .Field("script", &UnlockRandomItemButtonBridge::script)
                           .Method("OnClick", &UnlockRandomItemButtonBridge::OnClick);
const auto regRewarded = engine::reflect::Register<UnlockRandomRewardedItemButton, UnlockRandomItemButton>(
                             "Velkor.ZUL.Shop.UnlockRandomRewardedItemButton")
                             .Field("buttonAdsAvailable", &UnlockRandomRewardedItemButton::buttonAdsAvailable)
                             .Method("Onclick", &UnlockRandomRewardedItemButton::Onclick);

// Null when the shop controller or its canvas is missing. SetInteractable accepts null, so the
// roulette still runs without a canvas to block.
engine::CanvasGroup* ShopCanvasGroup() {
    ShopController* controller = ShopController::Instance();
    if (!controller || !controller->shopViewCanvas) return nullptr;
    return controller->shopViewCanvas->GetSceneObject().GetComponent<engine::CanvasGroup>();
}

void SetInteractable(engine::CanvasGroup* group, bool value) {
    if (group) group->interactable = value;
}
}  // namespace

void UnlockRandomItemButton::OnEnable() {
    if (!_button) _button = GetSceneObject().GetComponent<engine::Button>();
    UpdateButtonState();
}

// Both blocks clicks and hides the whole object once nothing is left to win.
void UnlockRandomItemButton::UpdateButtonState() {
    const bool has = HasUnlockableItems();
    if (_button) _button->interactable = has;
    GetSceneObject().SetActive(has);
}

// Tests the configured pageIndex in every category, whereas GetUnlockableItems takes the page and
// category on display. The two can disagree, so a visible button may still find no candidates and
// the click handlers have to cope with an empty list.
bool UnlockRandomItemButton::HasUnlockableItems() const {
    ShopController* controller = ShopController::Instance();
    if (!controller) return false;
    return std::any_of(controller->items.begin(), controller->items.end(), [this](const engine::Ref<ShopItem>& item) {
        return item && !item->IsUnlocked() && item->pageIndex == pageIndex;
    });
}

void UnlockRandomItemButton::Onclick() { StartRoulette(); }

// With no candidates nothing starts and onFinished is not called. The list is moved into the
// coroutine, which takes it by value so that it outlives this call.
void UnlockRandomItemButton::StartRoulette(std::function<void()> onFinished) {
    std::vector<ShopItemUI*> candidates = GetUnlockableItems();
    if (candidates.empty()) return;
    StartRoutine(UnlockRandomAnimation(std::move(candidates), std::move(onFinished)));
}

std::vector<ShopItemUI*> UnlockRandomItemButton::GetUnlockableItems() {
    std::vector<ShopItemUI*> cells;
    ShopController* controller = ShopController::Instance();
    if (!controller) return cells;
    ShopCategory* category = controller->GetActiveCategory();
    const std::string categoryName = category ? category->name : std::string();
    engine::PagedRect* view = controller->GetCurrentScrollView();
    // The view counts pages from 1 and items from 0, so view page 3 matches pageIndex 2. Without a
    // view the page is 0, and the clamp keeps it from going negative.
    const int page = std::max(0, (view ? view->CurrentPage() : 1) - 1);
    // Items without a cell are left out, so the returned pointers are non-null; the animation
    // dereferences them unchecked.
    for (const auto& item : controller->items)
        if (item && !item->IsUnlocked() && item->pageIndex == page && item->categoryName == categoryName)
            if (ShopItemUI* cell = item->shopItemUi()) cells.push_back(cell);
    return cells;
}

// Avoids lighting the same cell twice in a row by drawing from a copy without last: from A, B, C
// with last B, the draw is between A and C. A null last removes nothing, and a single-entry list
// returns its entry even if that was last.
ShopItemUI* UnlockRandomItemButton::GetNextRandom(const std::vector<ShopItemUI*>& list, ShopItemUI* last) {
    if (list.empty()) return nullptr;
    if (list.size() == 1) return list.front();
    std::vector<ShopItemUI*> others = list;
    if (auto at = std::find(others.begin(), others.end(), last); at != others.end()) others.erase(at);
    auto random = Velkor::Tools::Extensions::NewGenerator();
    Velkor::Tools::Extensions::detail::Shuffle(others, random);
    return others.front();
}

engine::Routine UnlockRandomItemButton::UnlockRandomAnimation(std::vector<ShopItemUI*> items,
                                                              std::function<void()> onFinished) {
    engine::CanvasGroup* group = ShopCanvasGroup();
    SetInteractable(group, false);
    ShopItemUI* last = nullptr;
    int step = 0;
    float wait = startDelay;
    // A lone candidate needs no draw: its cell stays lit for startDelay and is then unlocked and
    // selected, whatever autoSelectItem says.
    if (items.size() == 1) {
        ShopItemUI* only = items.front();
        only->EnableRandomAnimationIndicator(true);
        co_await engine::Seconds{startDelay};
        only->EnableRandomAnimationIndicator(false);
        only->UnlockItem(false);
        only->SelectItem();
    } else {
        co_await engine::Seconds{startDelay};
        // The body runs before the count is tested, so at least one cell lights up even when
        // nbRepeat is zero or negative.
        do {
            if (last) last->EnableRandomAnimationIndicator(false);
            last = GetNextRandom(items, last);
            last->EnableRandomAnimationIndicator(true);
            ++step;
            // The wait shrinks before it is used. With the defaults 0.4 and 0.03 the first cell
            // stays lit for 0.37 s, the thirteenth for about 0.01 s, and the last four of the 17
            // for one frame each.
            wait -= delayChange;
            // A wait of zero or less still yields one frame.
            if (wait > 0.f) co_await engine::Seconds{wait};
            else co_await engine::NextFrame{};
        } while (step < nbRepeat);
        if (last) last->EnableRandomAnimationIndicator(false);
        ShopItemUI* won = GetNextRandom(items, last);
        won->UnlockItem(false);
        if (autoSelectItem) won->SelectItem();
    }
    // Looked up afresh because group is a raw pointer taken before the waits.
    SetInteractable(ShopCanvasGroup(), true);
    UpdateButtonState();
    if (onFinished) onFinished();
}

void UnlockRandomItemButtonBridge::OnClick() {
    if (script) script->Onclick();
}

void UnlockRandomRewardedItemButton::OnEnable() { UnlockRandomItemButton::OnEnable(); }

void UnlockRandomRewardedItemButton::UpdateButtonState() {
    UnlockRandomItemButton::UpdateButtonState();
    if (buttonAdsAvailable) buttonAdsAvailable->enableCheck = true;
}

// No ad is asked for while the page shown has nothing to win: the player would watch it
// for nothing.
void UnlockRandomRewardedItemButton::Onclick() {
    if (GetUnlockableItems().empty()) return;
    // The ad's callback arrives later, when this button may already be destroyed, so it holds a
    // Ref it can test instead of a bare this.
    engine::Ref<UnlockRandomRewardedItemButton> self(this);
    ChannelAdsManager::showRewarded(ChannelAdsManager::unlockSkin_sport, [self](bool watched) {
        if (!watched || !self) return;
        // Candidates are gathered again here, so the roulette uses the page shown when the ad
        // ends, not the one shown at the click.
        self->StartRoulette();
        self->UpdateButtonState();
    });
}

void UnlockRandomRewardedItemButton::OnRewardedLoaded(const std::string&) { UpdateButtonState(); }

}  // namespace Velkor::ZUL::Shop
