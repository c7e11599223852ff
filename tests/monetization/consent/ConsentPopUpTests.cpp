// The consent pop-up's state machine: the game's template as the provider shows it, and
// small pop-ups made in code for the set-up's rules.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ConsentTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "monetization/consent/ToggleButton.h"

namespace ConsentTesting {
namespace {

using GDPR::STATE;
using GDPR::VelkorGDPRPopUp;

// Both switches start on, so pressing one turns it off. The presses pass through one off, both
// off, and one on again before both are on, and accept is clickable only in that last state.
TEST(ConsentPopUp, TheFirstPagesAcceptNeedsBothSwitchesOn) {
    ConsentFixture f;
    f.Start();
    f.H().Step();
    // The button is held directly so that its interactable flag can be read between presses.
    auto* accept = f.ShownPage("FirstOpenPage")->FindChild("AcceptButton")->GetComponent<engine::Button>();
    f.Press("FirstOpenPage/YearOldToggle");
    EXPECT_FALSE(accept->interactable);
    f.Press("FirstOpenPage/AcceptButton");
    EXPECT_TRUE(f.changes.empty()) << "an unclickable accept reports nothing";
    f.Press("FirstOpenPage/AgreeToggle");
    f.Press("FirstOpenPage/YearOldToggle");
    EXPECT_FALSE(accept->interactable);
    f.Press("FirstOpenPage/AgreeToggle");
    EXPECT_TRUE(accept->interactable);
}

TEST(ConsentPopUp, ShowRequestsSwitchPagesAndAlwaysReportTheShowing) {
    ConsentFixture f;
    f.Start();
    f.H().Step();
    // Entries read location/kind/name. The listener is added after the first showing, so only the
    // two requests made below are recorded.
    std::vector<std::string> shown;
    GDPR::GDPRManager::OnPopUpShown().Add(
        [&](const std::string& location, bool forced, const std::string& name) {
            shown.push_back(location + "/" + (forced ? "forced" : "init") + "/" + name);
        });
    auto& provider = *f.Consent().Provider();
    // A request from the provider counts as "init", while ShowPopUp on the service counts as
    // "forced"; the two strings below tell them apart.
    provider.ShowInitPopUp("Again");
    EXPECT_NE(f.ShownPage("FirstOpenPage"), nullptr);
    f.Press("FirstOpenPage/AcceptButton");
    EXPECT_EQ(f.PopUp()->ActualState, STATE::NONE);
    EXPECT_FALSE(f.PopUp()->Background->ActiveSelf());

    f.Consent().ShowPopUp("Settings");
    EXPECT_NE(f.ShownPage("ConsentChoicePage"), nullptr);
    EXPECT_TRUE(f.PopUp()->Background->ActiveSelf());
    EXPECT_FALSE(f.ShownPage("ConsentChoicePage")->FindChild("BackButton")->ActiveSelf())
        << "made on the first run, so no way back";
    EXPECT_EQ(shown, (std::vector<std::string>{"Again/init/VELKOR", "Settings/forced/VELKOR"}));

    // Closing twice raises one close.
    int closes = 0;
    GDPR::GDPRManager::OnPopUpClosed().Add([&] { ++closes; });
    // The pop-up is open here, so the first call closes it. The second finds the state already
    // NONE and must not raise the event again.
    f.PopUp()->SwitchPage(STATE::NONE);
    f.PopUp()->SwitchPage(STATE::NONE);
    EXPECT_EQ(closes, 1);
    // The player's answers are kept, and the reminder check finds nothing to remind.
    f.H().Step();
    EXPECT_EQ(f.ShownPage("NotificationPage"), nullptr);
}

TEST(ConsentPopUp, TheChoicePageReportsTheSwitchesAndAsksAgainOnARefusal) {
    ConsentFixture f;
    f.Start();
    f.H().Step();
    f.Press("FirstOpenPage/ManageButton");
    f.Press("FirstOpenSurePage/ChooseButton");
    // The ads switch starts on, so this press refuses ads, and saving leads to the SURE page
    // instead of closing.
    f.Press("ConsentChoicePage/AdsToggle");
    f.Press("ConsentChoicePage/SaveButton");
    EXPECT_EQ(f.PopUp()->ActualState, STATE::SURE);
    // Going back keeps the switch off, so one more press turns it on. Were the page reset on
    // return, that press would refuse again and the save would end in SURE.
    f.Press("SurePage/SecondButton");
    f.Press("ConsentChoicePage/AdsToggle");
    f.Press("ConsentChoicePage/SaveButton");
    EXPECT_EQ(f.PopUp()->ActualState, STATE::NONE);
    // The button is looked up through the pop-up's own object, because after the close no page
    // counts as shown.
    EXPECT_TRUE(f.PopUp()->GetSceneObject().FindChild("ConsentChoicePage/BackButton")->ActiveSelf());
    EXPECT_EQ(f.Consent().GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::ACCEPTED);
}

// A pop-up made in code: a text to fill and the pages given.
struct MadePopUp {
    engine::SceneObject& root = engine::SceneObject::Create("PopUp");
    VelkorGDPRPopUp& popUp = root.AddComponent<VelkorGDPRPopUp>();

    // Adds a child object named after the state and lists its page in Pages. Init checks that
    // list, so pages have to be made before it is called.
    GDPR::GDPRPopUpPage& Page(STATE state) {
        auto& object = engine::SceneObject::Create(GDPR::StateName(state), &root);
        auto& page = object.AddComponent<GDPR::GDPRPopUpPage>();
        page.PageState = state;
        popUp.Pages.push_back(&page);
        return page;
    }
    engine::Text& Label(const std::string& text) {
        auto& label = engine::SceneObject::Create("Label", &root).AddComponent<engine::Text>();
        label.text = text;
        return label;
    }
};

TEST(ConsentPopUp, FieldAppliersFillEveryPlaceholderOnce) {
    engine::testing::Harness h;
    MadePopUp made;
    made.Page(STATE::FIRST_OPEN);
    // Two placeholders, and two appliers aimed at the same label. The first fills both, so the
    // organisation's applier finds nothing left to replace and its name never appears: the order
    // of Fields decides.
    auto& label = made.Label("@% loves @%");
    made.popUp.Fields.push_back({{&label}, GDPR::KEY_TO_REPLACE::APP_NAME, GDPR::TEXT_FORMAT::FORCE_UPPER});
    made.popUp.Fields.push_back({{&label}, GDPR::KEY_TO_REPLACE::ORGANISATION, GDPR::TEXT_FORMAT::NO_MODIF});
    // An empty text reference has to be passed over without stopping Init.
    made.popUp.Fields.push_back({{engine::Ref<engine::Text>()}, GDPR::KEY_TO_REPLACE::APP_NAME, GDPR::TEXT_FORMAT::NO_MODIF});
    made.popUp.Init();
    std::string upper = engine::Application::ProductName();
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(label.text, upper + " loves " + upper);
    // A key without a known meaning gives a fixed text, not an exception.
    VelkorGDPRPopUp::FieldApplier unknown{{}, static_cast<GDPR::KEY_TO_REPLACE>(9), GDPR::TEXT_FORMAT::FORCE_LOWER};
    EXPECT_EQ(unknown.GetData(), "key not found");
}

TEST(ConsentPopUp, ATemplateFaultIsNamed) {
    engine::testing::Harness h;
    MadePopUp twice;
    twice.Page(STATE::FIRST_OPEN);
    twice.Page(STATE::FIRST_OPEN);
    // Two pages for one state are ambiguous, so Init refuses the pop-up outright.
    EXPECT_THROW(twice.popUp.Init(), std::invalid_argument);

    MadePopUp missing;
    missing.Page(STATE::FIRST_OPEN);
    missing.popUp.Init();
    // A state without a page passes Init. It shows up only when the pop-up is switched to it, as
    // an error in the log and not as an exception.
    missing.popUp.SwitchPage(STATE::SURE_SURE);
    EXPECT_TRUE(h.ConsoleHas("No Page for GDPR popup state : SURE_SURE", engine::LogLevel::Error));
}

TEST(ConsentPopUp, ALinkShowsWhatItIsToldButOpensItsAddress) {
    engine::testing::Harness h;
    auto& object = engine::SceneObject::Create("Link");
    auto& label = object.AddComponent<engine::Text>();
    auto& link = object.AddComponent<URLLinkBehaviour>();
    link.url = "https://example.org/privacy";
    link.Label = &label;
    // The label takes the address as its default text on the first frame, so SetText has to come
    // after this step for the order to be tested.
    h.Step();
    EXPECT_EQ(label.text, "https://example.org/privacy");
    link.SetText("Privacy");
    // The address is read from url and not from the label, so changing the visible text can't
    // change where the link leads.
    link.GoToUrl();
    EXPECT_EQ(label.text, "Privacy");
    EXPECT_EQ(engine::Application::OpenedURLs().back(), "https://example.org/privacy");
}

}  // namespace
}  // namespace ConsentTesting
