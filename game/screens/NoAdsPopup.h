#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameSingleton.h"
#include "game/screens/UiPage.h"

namespace engine {
class Animator;
}

// The no-ads offer. No purchase is made in this game: the buy button is announced and
// nobody answers it; the close button closes the page (and continues from the end screen).
class NoAdsCanvas : public UiPage {
public:
    // Says that no purchase can be made here, so the buy button never answers with nothing.
    engine::Ref<engine::SceneObject> purchaseUnavailable;

    void OnEnable() override;
    void OnDisable() override;

    void OnClickedBuyNoAds();
    void OnClickedNoAdsCloseButton();

protected:
    void _Initialize() override;
    void _OnOpen() override;
    void _OnClose() override;
    bool ShouldBeOpenOnStart() override { return false; }

private:
    engine::Ref<engine::Animator> animator_;
    GameEventSubscriptions subscriptions_;
};

class NoAdsPopup : public GameSingleton<NoAdsPopup> {
public:
    static constexpr const char* UnlockedNoAdsKey = "UnlockedNoAds";
    static bool UnlockedNoAds();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OpenMenu();
    void CloseMenu();
    void PurchaseHasStarted();
    void PurchaseHasFailed(const std::string& error);

private:
    engine::Ref<NoAdsCanvas> canvas_;
    GameEventSubscriptions subscriptions_;
};

// A button elsewhere on the screens that opens the no-ads page; gone once ads are off.
class UnlockInNoAdsButton : public engine::Behaviour {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnClickedButton();

private:
    void Disable();

    GameEventSubscriptions subscriptions_;
};
