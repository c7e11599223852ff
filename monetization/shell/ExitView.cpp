#include "monetization/shell/ExitView.h"

#include "device/java/JavaObject.h"
#include "engine/core/Application.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "monetization/channel/ChannelAdsManager.h"

float ExitView::tmpTimeScale = 1.f;

namespace {
const auto reg_ = engine::reflect::Register<ExitView, PanelBase>("ExitView")
                      .Field("exitBtn", &ExitView::exitBtn)
                      .Field("cancelBtn", &ExitView::cancelBtn)
                      .Field("closeBtn", &ExitView::closeBtn)
                      .Method("OnExitBtnClick", &ExitView::OnExitBtnClick)
                      .Method("OnCanelBtnClick", &ExitView::OnCanelBtnClick)
                      .Method("Close", &ExitView::Close);
[[maybe_unused]] const engine::StaticReset reset_([] { ExitView::tmpTimeScale = 1.f; });
}  // namespace

void ExitView::Start() {
    if (exitBtn) exitBtn->onClick.AddListener([this] { OnExitBtnClick(); });
    if (cancelBtn) cancelBtn->onClick.AddListener([this] { OnCanelBtnClick(); });
    if (closeBtn) closeBtn->onClick.AddListener([this] { OnCanelBtnClick(); });
    Hide();
}

void ExitView::Show() {
    if (!isShowing) {
        tmpTimeScale = engine::Time::TimeScale();
        engine::Time::SetTimeScale(0.f);
    }
    PanelBase::Show();
    ChannelAdsManager::showInterstitial(ChannelAdsManager::exit_game);
}

// The quit path (cache save, notifications) and the store's save run before the
// process is told to end: after System.exit nothing of ours runs any more.
void ExitView::OnExitBtnClick() {
    engine::Application::Quit();
    // Nothing is left to tell the player with: a failed save is on the console, as ever.
    static_cast<void>(engine::Prefs::Save());
    device::java::FindClass("java.lang.System").CallStatic("exit", 0);
}

void ExitView::OnCanelBtnClick() {
    engine::Time::SetTimeScale(tmpTimeScale);
    Hide();
}

void ExitView::Close() { OnCanelBtnClick(); }
