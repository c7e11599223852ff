/*
 * Declares a consent pop-up whose pages stand for one STATE each, and the label filler that puts
 * application values into its texts. Pages keep a reference back to the pop-up and call it to
 * report an answer or change the state. The pop-up lists its pages in Pages and looks them up in a
 * map that Init derives from that list, so a page added later is hidden with the others but cannot
 * be shown.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "monetization/consent/ConsentTypes.h"
#include "monetization/consent/ToggleButton.h"

namespace Velkor::Services::ExternalServices::GDPR {

// The numbers matter: SwitchPage(int) casts to them and StateName uses them as indexes. A new
// state needs its name in that table and a higher bound there.
enum class STATE : int {
    FIRST_OPEN = 0,
    FIRST_OPEN_SURE = 1,
    CONSENT_CHOICE = 2,
    SURE = 3,
    SURE_SURE = 4,
    NOTIFICATION = 5,
    // Closes the pop-up and fires OnPopUpClosed.
    NONE = 6,
    // Hides the pages and the background without reporting a closing.
    ANYTHING = 7,
};
const char* StateName(STATE state);

// Declared ahead because pages and pop-up refer to each other.
class VelkorGDPRPopUp;

// One page of the pop-up: it stands for one state and its two buttons lead to others.
class GDPRPopUpPage : public engine::Behaviour {
public:
    virtual STATE Init(VelkorGDPRPopUp& popupManager);
    virtual void Show();
    virtual void Hide();
    virtual void MainClick();
    virtual void SecondaryClick();

    bool needBackground = true;
    // Init uses this as the key, so two pages left at NONE make it throw. A page under NONE is not
    // shown either, as UpdatePage handles that state before it looks for a page.
    STATE PageState = STATE::NONE;
    // Left at NONE, a click on the main button closes the pop-up.
    STATE MainClickState = STATE::NONE;
    STATE SecondClickState = STATE::NONE;
    // Empty until Init; clicks and reports do nothing before that.
    engine::Ref<VelkorGDPRPopUp> PopupManager;

protected:
    void Report(const engine::Ref<ToggleButton>& toggle, CONSENT_TYPE type) const;
};

// The first-run page: accepting needs the age and agreement switches on.
class GDPRFirstPage : public GDPRPopUpPage {
public:
    void Show() override;
    void MainClick() override;
    void ChangedToggle();

    engine::Ref<ToggleButton> YearOldToggle;
    engine::Ref<ToggleButton> AgreeToggle;
    engine::Ref<engine::Button> AcceptButton;
    engine::Ref<ToggleButton> AdsToggle;
    engine::Ref<ToggleButton> AnalyticsToggle;

private:
    // Zero means not yet subscribed, which keeps a repeated Show from adding a second listener.
    int yearOldToken_ = 0;
    int agreeToken_ = 0;
};

class GDPRFirstSurePage : public GDPRPopUpPage {
public:
    void MainClick() override;

    engine::Ref<ToggleButton> YearOldToggle;
    engine::Ref<ToggleButton> AgreeToggle;
    engine::Ref<ToggleButton> AdsToggle;
    engine::Ref<ToggleButton> AnalyticsToggle;
};

class GDPRChooseConsentPage : public GDPRPopUpPage {
public:
    STATE Init(VelkorGDPRPopUp& popupManager) override;
    void MainClick() override;

    engine::Ref<ToggleButton> AdsToggle;
    engine::Ref<ToggleButton> AnalyticsToggle;
    engine::Ref<ToggleButton> YearOldToggle;
    engine::Ref<ToggleButton> AgreeToggle;
    engine::Ref<engine::SceneObject> BackButton;
};

enum class KEY_TO_REPLACE : int { APP_NAME = 0, ORGANISATION = 1, ACCOUNT_PRIVACY_LINK = 2 };
enum class TEXT_FORMAT : int { NO_MODIF = 0, FORCE_UPPER = 1, FORCE_LOWER = 2 };

// The pop-up: a state machine over its pages, each page standing for one state.
class VelkorGDPRPopUp : public engine::Behaviour {
public:
    // Fills "@%" in its labels with one value of the application.
    struct FieldApplier {
        std::vector<engine::Ref<engine::Text>> texts;
        KEY_TO_REPLACE KeytoReplace = KEY_TO_REPLACE::APP_NAME;
        TEXT_FORMAT TextFormat = TEXT_FORMAT::NO_MODIF;

        std::string GetData() const;
        void Replace() const;

        template <class D>
        static void Describe(D& d) {
            d.Field("texts", &FieldApplier::texts);
            d.Field("KeytoReplace", &FieldApplier::KeytoReplace);
            d.Field("TextFormat", &FieldApplier::TextFormat);
        }
    };

    // Throws std::invalid_argument when two pages stand for the same state.
    void Init();
    void UpdatePage();
    void SwitchPage(int state);
    void SwitchPage(STATE state);
    void SetBackgroundStatus(bool status);
    void SetUserConsentValue(CONSENT_TARGET target, CONSENT_TYPE type);
    // Null when no page is registered for the state or when its reference has become empty.
    GDPRPopUpPage* PageOf(STATE state) const;

    engine::Ref<engine::SceneObject> Background;
    std::vector<engine::Ref<GDPRPopUpPage>> Pages;
    std::vector<FieldApplier> Fields;
    std::map<STATE, engine::Ref<GDPRPopUpPage>> pageDictionary;
    // Init shows the page of this starting state without a call to SwitchPage.
    STATE ActualState = STATE::FIRST_OPEN;
    GDPRProviderConsentChangedDelegate OnProviderChangedConsent;
    GDPROnPopUpClosedDelegate OnPopUpClosed;
};

}  // namespace Velkor::Services::ExternalServices::GDPR
