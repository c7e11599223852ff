/*
 * Fades the home buttons and the promotion item in and out together, following the game flow and
 * the gameplay events. Aiming and the winning end state hide them; the home state, a reset or a
 * fall brings them back. Show and Hide both check Visible first and then hand over to Fade, which
 * owns the single running routine. The button clicks are wired once in Start, while the event
 * subscriptions come and go with enabling.
 */
#include "game/screens/MenuButtonsHolder.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/basics/GameEvents.h"
#include "game/basics/Helpers.h"
#include "game/basics/SkinShop.h"
#include "game/flow/GameFlowEvents.h"
#include "game/flow/GameFlowGraph.h"
#include "game/flow/GameStates.h"
#include "game/modes/GameModeManager.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/crosspromo/PushItem.h"
#include "monetization/shell/SettingView.h"

using Velkor::GameFlow::GameFlowEvents;
using Velkor::GameFlow::GameState;

namespace {
const auto reg = engine::reflect::Register<MenuButtonsHolder, engine::Behaviour>("MenuButtonsHolder")
                     .Field("openShopButton", &MenuButtonsHolder::openShopButton)
                     .Field("gameModeUiButton", &MenuButtonsHolder::gameModeUiButton)
                     .Field("noAdsButton", &MenuButtonsHolder::noAdsButton)
                     .Field("settingButton", &MenuButtonsHolder::settingButton)
                     .Field("settingView", &MenuButtonsHolder::settingView)
                     .Field("pushItem", &MenuButtonsHolder::pushItem)
                     .Field("transitionTime", &MenuButtonsHolder::transitionTime)
                     .Method("Show", &MenuButtonsHolder::Show)
                     .Method("Hide", &MenuButtonsHolder::Hide);

// The shop is reached through its service; its opening is a method of the shop's own
// controller, called by name so the screens name no shop type. No shop: the tap does nothing.
void OpenShop() {
    // The service pointer is cast across to engine::Object because the call by name works on
    // reflected objects. A null service stays null through the cast, and nothing is invoked.
    if (auto* shop = dynamic_cast<engine::Object*>(SkinShop::Service())) engine::reflect::Invoke(*shop, "OpenShop");
}

void AddClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.Get()) b->onClick.AddListener(std::move(action));
}
}  // namespace

void MenuButtonsHolder::Awake() { group_ = GetComponent<engine::CanvasGroup>(); }

void MenuButtonsHolder::OnEnable() {
    // Registered with this as the key, which OnDisable uses to remove it; the other handlers are
    // dropped together through subscriptions_.
    GameFlowEvents::OnGameStateChanged.Subscribe(this, [this](GameState* current, GameState*) {
        if (current) OnGameStateChanged(current->Id());
    });
    subscriptions_.Add(GameEvents::OnStartAiming, [this] { Hide(); });
    subscriptions_.Add(GameEvents::OnClickedResetButton, [this] { Show(); });
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3) { Show(); });
    subscriptions_.Add(GameEvents::OnBuyNoAdsSuccess, [this] {
        if (engine::Button* button = noAdsButton.Get()) button->GetSceneObject().SetActive(false);
    });
    // Visible starts out true, so a first Show would return before its own banner request; the
    // banner is therefore asked for here.
    ChannelAdsManager::showBanner();
}

void MenuButtonsHolder::OnDisable() {
    GameFlowEvents::OnGameStateChanged.Unsubscribe(this);
    subscriptions_.Clear();
}

// The no-ads button is bound in the scene.
void MenuButtonsHolder::Start() {
    AddClick(openShopButton, OpenShop);
    AddClick(gameModeUiButton, [] {
        if (GameModeManager* modes = GameModeManager::Instance()) modes->OpenMenu();
    });
    AddClick(settingButton, [this] {
        if (SettingView* view = settingView.Get()) view->Show();
    });
}

// Other states leave the buttons as they are; hiding for play comes from OnStartAiming instead.
void MenuButtonsHolder::OnGameStateChanged(int stateId) {
    if (stateId == Velkor::Generated::GameStates::EndWin)
        Hide();
    else if (stateId == Velkor::Generated::GameStates::Home)
        Show();
}

void MenuButtonsHolder::Show() {
    // Several events can ask for the same thing, such as a fall followed by a reset. The second
    // call stops here, so the fade does not restart.
    if (Visible) return;
    Visible = true;
    Fade(true);
    if (PushItem* item = pushItem.Get()) item->SetVisible(true);
    ChannelAdsManager::showBanner();
}

// The banner stays up while the buttons are away.
void MenuButtonsHolder::Hide() {
    if (!Visible) return;
    Visible = false;
    Fade(false);
    if (PushItem* item = pushItem.Get()) item->SetVisible(false);
}

void MenuButtonsHolder::Fade(bool show) {
    // A Show soon after a Hide would otherwise leave two routines writing to the same group. The
    // handle is emptied as well, because without a group no new routine replaces it.
    StopRoutine(fade_);
    fade_ = {};
    if (engine::CanvasGroup* group = group_.Get())
        fade_ = StartRoutine(Helpers::ActivateElementGroupOverTime(*group, show, transitionTime));
}
