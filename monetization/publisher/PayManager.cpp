/*
 * Passes exit, more-games and store requests to the Android activity, and shows the game's own
 * exit panel when the implementation reports no exit dialog. PayManager asks its implementation
 * first; ExitPanel then finishes the exchange by quitting or by hiding itself. ShowExitPanel and
 * the two click methods are registered by name, so their registered names must stay in step with
 * whatever refers to them by text.
 */
#include "monetization/publisher/PayManager.h"

#include "engine/core/Application.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "monetization/publisher/AndroidBridge.h"
#include "monetization/publisher/extend/Sys.h"

namespace Kx {

namespace {
AndroidBridge& Bridge() { return AndroidBridge::Instance(); }
// This text has to match "Kx." + "Pay" + "Android", which Instance() builds from kTypeName.
const PlatformClass<PayAndroid> android_("Kx.PayAndroid");
const PlatformClass<PayPc> pc_("Kx.PayPc");
const auto reg_ = engine::reflect::Register<PayManager, engine::Behaviour>("Kx.PayManager")
                      .Method("ShowExitPanel", &PayManager::ShowExitPanel);
const auto panelReg_ = engine::reflect::Register<ExitPanel, engine::Behaviour>("Kx.ExitPanel")
                           .Method("SureClick", &ExitPanel::SureClick)
                           .Method("CancleClick", &ExitPanel::CancleClick);
[[maybe_unused]] const engine::StaticReset reset_([] { PayManager::ResetInstance(); });
}  // namespace

void PayManager::init() {
    if (!mInterface) mInterface = std::make_unique<PayAndroid>();
}

void PayManager::ShowExitPanel() {
    // PayPc answers false and goes on to the panels. An implementation that keeps PayBase's true
    // must bring its own OpenExitGame, as no panel is shown then.
    if (IsSupportExit()) return OpenExitGame();
    // A canvas without a child of that name is skipped; if two canvases have one, both panels
    // open.
    for (auto* canvas : engine::FindObjectsOfType<engine::Canvas>(true))
        if (auto* panel = Extend::Sys::FindChild(canvas->GetSceneObject(), "ExitPanel")) panel->SetActive(true);
}

void ExitPanel::SureClick() { engine::Application::Quit(); }
// The panel is switched off, not destroyed, so ShowExitPanel can switch it on again.
void ExitPanel::CancleClick() { GetSceneObject().SetActive(false); }

bool PayAndroid::IsSupportExit() { return Bridge().CallFun<bool>("isSupportExit"); }
void PayAndroid::OpenExitGame() { Bridge().CallFun("openExitGame"); }
bool PayAndroid::IsMoreGameBtn() { return Bridge().CallFun<bool>("isMoreGameBtn"); }
void PayAndroid::OpenMoreGame() { Bridge().CallFun("openMoreGame"); }
void PayAndroid::OpenMarket(const std::string& packageName) { Bridge().CallFun("openMarket", packageName); }
void PayAndroid::OpenAppraise() { Bridge().CallFun("openAppraise"); }

}  // namespace Kx
