/*
 * Keeps the shop's small displays current: the coin amount, the page title and the page's grid
 * layout. The first two subscribe when enabled and unsubscribe when disabled, and each also reads
 * the present state once, since an event reports only later changes. The layout part runs a short
 * frame-delayed sequence once, from Start.
 */
#include "shop/screens/SkinShopScreens.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/sequences/Sequence.h"
#include "framework/ui/AdjustGridLayoutCellSize.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "game/basics/SkinShop.h"
#include "shop/skins/SubShopController.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto regMoney = engine::reflect::Register<ShopViewMoneyDisplay, engine::Behaviour>("ShopViewMoneyDisplay")
                          .Field("moneyText", &ShopViewMoneyDisplay::moneyText)
                          .Method("OnCoinAmountChanged_Fake", &ShopViewMoneyDisplay::OnCoinAmountChanged_Fake);
const auto regTitle = engine::reflect::Register<ShopPageTitleLocalize, engine::Behaviour>("ShopPageTitleLocalize")
                          .Field("_text", &ShopPageTitleLocalize::_text);
const auto regLayout = engine::reflect::Register<FixPageLayout, engine::Behaviour>("FixPageLayout");

// Indexed by page, counting from 0, so the valid pages are 0 to 3. A further page needs its title
// added here, or its index is rejected.
const char* const PageTitles[] = {"经典款", "运动款", "稀有款", "珍藏款"};
}  // namespace

void ShopViewMoneyDisplay::OnEnable() {
    OnCoinAmountChanged(InventoryManager::CoinAmount());
    subscriptions_.Add(GameEvents::OnCoinAmountChanged, [this](int amount) { OnCoinAmountChanged(amount); });
}

// The subscription captures this, so it must not outlast the enabled state; OnEnable adds it
// again.
void ShopViewMoneyDisplay::OnDisable() { subscriptions_.Clear(); }

void ShopViewMoneyDisplay::OnCoinAmountChanged(int amount) {
    if (moneyText) moneyText->text = std::to_string(amount);
}

// On an index outside the table it logs an error, returns false and leaves term untouched, so
// ShowTitle keeps the previous title.
bool ShopPageTitleLocalize::GetTermFromPageIndex(int index, std::string& term) {
    if (index < 0 || index >= int(std::size(PageTitles))) {
        engine::Debug::LogError("Unknown page index for translating title.");
        return false;
    }
    term = PageTitles[index];
    return true;
}

void ShopPageTitleLocalize::Awake() {
    if (!_text) _text = GetSceneObject().GetComponent<engine::Text>();
}

// The static controller is shared by all instances and looked up only while empty. Without one, no
// listener is added, and the title stays as it was.
void ShopPageTitleLocalize::OnEnable() {
    if (!_shopController) _shopController = dynamic_cast<SubShopController*>(SkinShop::Service());
    if (!_shopController) return;
    pageListener_ = _shopController->OnShopPageChange.AddListener([this](int page) { OnShopPageChange(page); });
    openListener_ = _shopController->OnOpenShop.Subscribe([this] { OnOpenShop(); });
}

// Each id goes back to the event that issued it: page changes and shop openings keep separate
// listeners.
void ShopPageTitleLocalize::OnDisable() {
    if (!_shopController) return;
    _shopController->OnShopPageChange.RemoveListener(pageListener_);
    _shopController->OnOpenShop.Unsubscribe(openListener_);
}

// Start calls this as well, so the title is filled in even if the shop opened before the
// subscription existed. With no current page the text is left alone.
void ShopPageTitleLocalize::OnOpenShop() {
    ShopPage* page = _shopController ? _shopController->GetCurrentPage() : nullptr;
    if (page) ShowTitle(page->index);
}

void ShopPageTitleLocalize::OnShopPageChange(int pageIndex) { ShowTitle(pageIndex); }

void ShopPageTitleLocalize::ShowTitle(int pageIndex) {
    std::string term;
    if (_text && GetTermFromPageIndex(pageIndex, term)) _text->text = term;
}

// The order matters: the cell size is updated after two frames, and the rebuild one frame later
// lays the grid out with that size. Each step tests self because the page may be destroyed during
// the delays.
void FixPageLayout::Start() {
    engine::Ref<FixPageLayout> self(this);
    Velkor::Tools::Sequence::Create()
        .AddFrameDelay(2)
        .AddAction([self] {
            if (!self) return;
            if (auto* fitter = self->GetSceneObject().GetComponent<Velkor::Tools::AdjustGridLayoutCellSize>())
                fitter->UpdateCellSize();
        })
        .AddFrameDelay(1)
        .AddAction([self] {
            if (!self) return;
            if (auto* rect = dynamic_cast<engine::RectTransform*>(&self->GetSceneObject().GetTransform()))
                engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        })
        .Run();
}

}  // namespace Velkor::ZUL::Shop
