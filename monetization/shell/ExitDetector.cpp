/*
 * Polls the keys once per frame and turns a press of Escape, which stands for the back key, into
 * an exit dialog, asking the publisher's manager first.
 */
#include "monetization/shell/ExitDetector.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/publisher/PayManager.h"

namespace {
const auto reg_ = engine::reflect::Register<ExitDetector, engine::Behaviour>("ExitDetector")
                      .Field("exitPopup", &ExitDetector::exitPopup);
}  // namespace

// Aiming reads one finger only, for the whole game.
void ExitDetector::Start() { engine::Input::SetMultiTouchEnabled(false); }

void ExitDetector::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) {
        auto& pay = *Kx::PayManager::Instance();
        if (pay.IsSupportExit()) {
            pay.OpenExitGame();
        } else if (exitPopup) {
            // The object is activated before Show, since a panel left inactive would stay
            // invisible however its opacity group is set.
            exitPopup->GetSceneObject().SetActive(true);
            exitPopup->Show();
        }
    }
    if (engine::Input::GetKeyDown(engine::Key::M)) ChannelAdsManager::isInternetReady = !ChannelAdsManager::isInternetReady;
}
