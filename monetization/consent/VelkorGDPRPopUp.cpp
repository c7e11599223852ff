/*
 * Drives the consent pop-up as a state machine: pages report answers and ask for another state,
 * and the pop-up hides its pages and shows the one registered for that state. Init has to run
 * first, because it gives the pages their link back to the pop-up and fills the lookup by state. A
 * click then goes from the page to SwitchPage and on to UpdatePage, while answers leave through
 * OnProviderChangedConsent. Reaching NONE fires OnPopUpClosed, so pages report their answers
 * before they switch.
 */
#include "monetization/consent/VelkorGDPRPopUp.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"
#include "framework/services/ServicesManager.h"
#include "monetization/consent/GDPRConfig.h"
#include "monetization/consent/GDPRManager.h"

namespace Velkor::Services::ExternalServices::GDPR {

namespace {
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

template <class T>
engine::reflect::Registrar<T> PageFields(const std::string& name) {
    return engine::reflect::Register<T, GDPRPopUpPage>(name);
}

// Runs during static initialisation, only for its side effect; the int exists so that there is
// something to initialise.
const int registered_ = [] {
    const std::string ns = "Velkor.Services.ExternalServices.GDPR.";
    engine::reflect::Register<GDPRPopUpPage, engine::Behaviour>(ns + "GDPRPopUpPage")
        .Field("needBackground", &GDPRPopUpPage::needBackground)
        .Field("PageState", &GDPRPopUpPage::PageState)
        .Field("MainClickState", &GDPRPopUpPage::MainClickState)
        .Field("SecondClickState", &GDPRPopUpPage::SecondClickState)
        .Method("MainClick", &GDPRPopUpPage::MainClick)
        .Method("SecondaryClick", &GDPRPopUpPage::SecondaryClick);
    PageFields<GDPRFirstPage>(ns + "GDPRFirstPage")
        .Field("YearOldToggle", &GDPRFirstPage::YearOldToggle)
        .Field("AgreeToggle", &GDPRFirstPage::AgreeToggle)
        .Field("AcceptButton", &GDPRFirstPage::AcceptButton)
        .Field("AdsToggle", &GDPRFirstPage::AdsToggle)
        .Field("AnalyticsToggle", &GDPRFirstPage::AnalyticsToggle);
    PageFields<GDPRFirstSurePage>(ns + "GDPRFirstSurePage")
        .Field("YearOldToggle", &GDPRFirstSurePage::YearOldToggle)
        .Field("AgreeToggle", &GDPRFirstSurePage::AgreeToggle)
        .Field("AdsToggle", &GDPRFirstSurePage::AdsToggle)
        .Field("AnalyticsToggle", &GDPRFirstSurePage::AnalyticsToggle);
    PageFields<GDPRChooseConsentPage>(ns + "GDPRChooseConsentPage")
        .Field("AdsToggle", &GDPRChooseConsentPage::AdsToggle)
        .Field("AnalyticsToggle", &GDPRChooseConsentPage::AnalyticsToggle)
        .Field("YearOldToggle", &GDPRChooseConsentPage::YearOldToggle)
        .Field("AgreeToggle", &GDPRChooseConsentPage::AgreeToggle)
        .Field("BackButton", &GDPRChooseConsentPage::BackButton);
    // SwitchPage is overloaded, so the cast below picks the int version; without it the member's
    // address would be ambiguous.
    engine::reflect::Register<VelkorGDPRPopUp, engine::Behaviour>(ns + "VelkorGDPRPopUp")
        .Field("Background", &VelkorGDPRPopUp::Background)
        .Field("Pages", &VelkorGDPRPopUp::Pages)
        .Field("Fields", &VelkorGDPRPopUp::Fields)
        .Field("ActualState", &VelkorGDPRPopUp::ActualState)
        .Method("SwitchPage", static_cast<void (VelkorGDPRPopUp::*)(int)>(&VelkorGDPRPopUp::SwitchPage));
    return 0;
}();

// Changes case byte by byte. The lambda takes unsigned char because toupper and tolower are
// undefined for most negative values, which a plain char can hold for bytes above 127.
std::string Cased(std::string text, TEXT_FORMAT format) {
    if (format == TEXT_FORMAT::NO_MODIF) return text;
    auto change = format == TEXT_FORMAT::FORCE_UPPER ? ::toupper : ::tolower;
    std::transform(text.begin(), text.end(), text.begin(), [change](unsigned char c) { return char(change(c)); });
    return text;
}
}  // namespace

// The number of the state is the index, so the table must keep the order of STATE. 2 gives
// "CONSENT_CHOICE"; 8 or -1, which SwitchPage(int) can let through, gives "UNDEFINED".
const char* StateName(STATE state) {
    static const char* const names[] = {"FIRST_OPEN", "FIRST_OPEN_SURE", "CONSENT_CHOICE", "SURE",
                                        "SURE_SURE",  "NOTIFICATION",    "NONE",           "ANYTHING"};
    int i = static_cast<int>(state);
    return i >= 0 && i < 8 ? names[i] : "UNDEFINED";
}

// ---- pages ---------------------------------------------------------------------------------

STATE GDPRPopUpPage::Init(VelkorGDPRPopUp& popupManager) {
    PopupManager = &popupManager;
    // The pop-up uses the returned state as the page's key in pageDictionary.
    return PageState;
}

void GDPRPopUpPage::Show() {
    GetSceneObject().SetActive(true);
    // The background is set on each showing, so going from a page that needs it to one that does
    // not also turns it off.
    if (PopupManager) PopupManager->SetBackgroundStatus(needBackground);
}

void GDPRPopUpPage::Hide() { GetSceneObject().SetActive(false); }

void GDPRPopUpPage::MainClick() {
    if (PopupManager) PopupManager->SwitchPage(MainClickState);
}

void GDPRPopUpPage::SecondaryClick() {
    if (PopupManager) PopupManager->SwitchPage(SecondClickState);
}

// The toggle's id says which consent target is answered. A page without that toggle reports
// nothing for it, so callers may pass empty references.
void GDPRPopUpPage::Report(const engine::Ref<ToggleButton>& toggle, CONSENT_TYPE type) const {
    if (PopupManager && toggle) PopupManager->SetUserConsentValue(toggle->id, type);
}

void GDPRFirstPage::Show() {
    GDPRPopUpPage::Show();
    // Through SetStatus, so the switches' pictures show what their flags say.
    if (YearOldToggle) YearOldToggle->SetStatus(true);
    if (AgreeToggle) AgreeToggle->SetStatus(true);
    // Set after both toggles, so the button ends up enabled whatever ChangedToggle made of a
    // half-updated pair on a repeated showing.
    if (AcceptButton) AcceptButton->interactable = true;
    // Once per page, however often it is shown: one change gives one check.
    if (YearOldToggle && !yearOldToken_) yearOldToken_ = YearOldToggle->OnChangedValue.Add([this](bool) { ChangedToggle(); });
    if (AgreeToggle && !agreeToken_) agreeToken_ = AgreeToggle->OnChangedValue.Add([this](bool) { ChangedToggle(); });
}

// A missing toggle counts as off here, so the button stays disabled from the first change on if
// either one is not assigned.
void GDPRFirstPage::ChangedToggle() {
    if (!AcceptButton) return;
    AcceptButton->interactable = YearOldToggle && AgreeToggle && YearOldToggle->IsEnabled && AgreeToggle->IsEnabled;
}

void GDPRFirstPage::MainClick() {
    // Pointers to the members are listed, which avoids copying the references. The answers go out
    // before the base click, since that may switch to NONE and announce the closing.
    for (const auto* toggle : {&YearOldToggle, &AgreeToggle, &AdsToggle, &AnalyticsToggle})
        Report(*toggle, CONSENT_TYPE::ACCEPTED);
    GDPRPopUpPage::MainClick();
}

void GDPRFirstSurePage::MainClick() {
    for (const auto* toggle : {&YearOldToggle, &AgreeToggle, &AdsToggle, &AnalyticsToggle})
        Report(*toggle, CONSENT_TYPE::ACCEPTED);
    GDPRPopUpPage::MainClick();
}

// Going back is offered only when the consent service is present and says that no answer is needed
// any more; without a registry or service the button is hidden.
STATE GDPRChooseConsentPage::Init(VelkorGDPRPopUp& popupManager) {
    auto* registry = Velkor::Services::ServicesManager::Instance();
    GDPRManager* consent = registry ? registry->GetService<GDPRManager>() : nullptr;
    if (BackButton) BackButton->SetActive(consent && !consent->IsGDPRNeeded());
    return GDPRPopUpPage::Init(popupManager);
}

// Sends the player's choice first, then picks the next page. With ads on and analytics off it
// reports ACCEPTED and DENIED and goes to SURE, leaving MainClickState unused; with both on it
// follows MainClickState.
void GDPRChooseConsentPage::MainClick() {
    // A missing toggle reads as DENIED. Report skips it, but it still makes allOn false and so
    // leads to SURE.
    auto answer = [](const engine::Ref<ToggleButton>& t) {
        return t && t->IsEnabled ? CONSENT_TYPE::ACCEPTED : CONSENT_TYPE::DENIED;
    };
    Report(YearOldToggle, CONSENT_TYPE::ACCEPTED);
    Report(AgreeToggle, CONSENT_TYPE::ACCEPTED);
    Report(AdsToggle, answer(AdsToggle));
    Report(AnalyticsToggle, answer(AnalyticsToggle));
    bool allOn = answer(AdsToggle) == CONSENT_TYPE::ACCEPTED && answer(AnalyticsToggle) == CONSENT_TYPE::ACCEPTED;
    if (!allOn) {
        if (PopupManager) PopupManager->SwitchPage(STATE::SURE);
        return;
    }
    if (BackButton) BackButton->SetActive(true);
    GDPRPopUpPage::MainClick();
}

// ---- pop-up --------------------------------------------------------------------------------

std::string VelkorGDPRPopUp::FieldApplier::GetData() const {
    std::string value;
    switch (KeytoReplace) {
        case KEY_TO_REPLACE::APP_NAME: value = engine::Application::ProductName(); break;
        case KEY_TO_REPLACE::ORGANISATION: value = engine::Application::CompanyName(); break;
        case KEY_TO_REPLACE::ACCOUNT_PRIVACY_LINK: value = GDPRConfig::Instance()->linkToPrivacy; break;
        default: value = "KEY NOT FOUND";
    }
    return Cased(value, TextFormat);
}

void VelkorGDPRPopUp::FieldApplier::Replace() const {
    const std::string data = GetData();
    for (const auto& label : texts) {
        if (!label) continue;
        std::string& text = label->text;
        // The search resumes behind the inserted text, so a value that itself contains "@%" cannot
        // loop for ever. With "Foo", "@% by @%" is changed at 0, then at 7, and ends as "Foo by
        // Foo".
        for (size_t at = text.find("@%"); at != std::string::npos; at = text.find("@%", at + data.size()))
            text.replace(at, 2, data);
    }
}

// Meant to run once per pop-up: pageDictionary is not cleared, so a second run would meet its own
// keys and throw.
void VelkorGDPRPopUp::Init() {
    engine::Application::SetTargetFrameRate(60);
    for (const auto& page : Pages) {
        if (!page) continue;
        // The page gets its link to the pop-up here, before its key is checked and before any page
        // is shown.
        STATE state = page->Init(*this);
        if (!pageDictionary.emplace(state, page).second)
            throw std::invalid_argument(std::string("An item with the same key has already been added. Key: ") +
                                        StateName(state));
    }
    for (const auto& field : Fields) field.Replace();
    // Comes last, because it needs the filled dictionary and shows labels that have already been
    // replaced.
    UpdatePage();
}

GDPRPopUpPage* VelkorGDPRPopUp::PageOf(STATE state) const {
    auto it = pageDictionary.find(state);
    return it == pageDictionary.end() ? nullptr : it->second.Get();
}

// Hides the pages first, so at most the one for ActualState is left showing. NONE closes and tells
// the listeners; ANYTHING clears the screen without that event.
void VelkorGDPRPopUp::UpdatePage() {
    for (const auto& page : Pages)
        if (page) page->Hide();
    if (ActualState == STATE::NONE) {
        OnPopUpClosed.Invoke();
        SetBackgroundStatus(false);
        return;
    }
    if (ActualState == STATE::ANYTHING) {
        SetBackgroundStatus(false);
        return;
    }
    if (GDPRPopUpPage* page = PageOf(ActualState)) {
        page->Show();
        return;
    }
    // Reached with the pages already hidden; the background keeps the status it had.
    ShellLog::LogError(LogSource::GDPR, std::string("No Page for GDPR popup state : ") + StateName(ActualState));
}

// The number is not checked here. One outside STATE finds no page, so UpdatePage logs it as
// "UNDEFINED".
void VelkorGDPRPopUp::SwitchPage(int state) { SwitchPage(static_cast<STATE>(state)); }

void VelkorGDPRPopUp::SwitchPage(STATE state) {
    // Asking for the current state does nothing, so a second switch to NONE does not fire
    // OnPopUpClosed again.
    if (state == ActualState) return;
    // Must be set before UpdatePage, which takes the state from this field and not from an
    // argument.
    ActualState = state;
    UpdatePage();
}

void VelkorGDPRPopUp::SetBackgroundStatus(bool status) {
    if (Background) Background->SetActive(status);
}

void VelkorGDPRPopUp::SetUserConsentValue(CONSENT_TARGET target, CONSENT_TYPE type) {
    OnProviderChangedConsent.Invoke(target, type);
}

}  // namespace Velkor::Services::ExternalServices::GDPR
