// The consent service over the recorded phone and the game's own pop-up template: the
// first run in Europe holding back the registry, refusals and their reminder, the region
// test and its failure, and the gates that keep a refusal from analytics and the ads SDK.
#include <gtest/gtest.h>

#include "ConsentTestSupport.h"
#include "analytics/center/AnalyticsCenter.h"
#include "device/sdk/AdvertisingId.h"
#include "device/sdk/MediationSdk.h"
#include "engine/core/SceneObject.h"
#include "monetization/consent/GDPRConfig.h"
#include "monetization/consent/ToggleButton.h"

namespace ConsentTesting {
namespace {

using T = CONSENT_TARGET;
using C = CONSENT_TYPE;
using Change = ConsentFixture::Change;

// Keeps the order of arrival, so tests can compare the sequence too. Names without "gdpr" are left
// out, among them the "idfa consent response" event.
std::vector<std::string> ConsentEvents() {
    std::vector<std::string> names;
    for (const auto& e : Received().events)
        if (e.name.find("gdpr") != std::string::npos)
            names.push_back(e.name);
    return names;
}

// The call rfind(text, 0) == 0 matches only at the start of the name, so other properties that
// merely contain the words are skipped.
std::vector<std::string> PropertyTexts() {
    std::vector<std::string> out;
    for (const auto& p : Received().properties)
        if (p.name.rfind("gdpr consent ", 0) == 0) out.push_back(p.name + "=" + p.value);
    return out;
}

// Plays the first run to its end through the pages' buttons.
void AcceptAll(ConsentFixture& f) { f.Press("FirstOpenPage/AcceptButton"); }

// A refusal takes two confirmations: saving with the ads switch off opens SurePage, and its main
// button leads to SureSurePage, whose main button finally records the answer.
void RefuseAds(ConsentFixture& f) {
    f.Press("FirstOpenPage/ManageButton");
    f.Press("FirstOpenSurePage/ChooseButton");
    f.Press("ConsentChoicePage/AdsToggle");
    f.Press("ConsentChoicePage/SaveButton");
    f.Press("SurePage/MainButton");
    f.Press("SureSurePage/MainButton");
}

// Plays one run and returns the stored preferences, which a second fixture can load to act as a
// later start of the same installation.
Installation RunAndKeep(const std::function<void(ConsentFixture&)>& play) {
    ConsentFixture f;
    f.Start();
    f.H().Step(2);
    play(f);
    // Time passes before the preferences are read, so that answers not written at once are part of
    // the copy.
    f.H().Advance(1);
    return engine::Prefs::Entries();
}

TEST(ConsentFirstRun, TheRegistryWaitsForTheAnswersWhichAreReportedAndStoredOneByOne) {
    // The third service comes after consent in the list; whether it has started shows if the
    // registry is really being held back.
    ConsentFixture f({kCenter, kConsent, kIdfa});
    f.Start();
    f.H().Advance(5);  // far past the registry's time-out for other services
    // An open question holds the registry without counting as a time-out, so a slow player doesn't
    // make the consent service fail.
    EXPECT_FALSE(f.Registry().IsInitialized());
    EXPECT_FALSE(f.H().ConsoleHas("Timeout error"));
    ASSERT_NE(f.ShownPage("FirstOpenPage"), nullptr);
    const auto* shown = Received().Last("show popup gdpr");
    ASSERT_NE(shown, nullptr) << testing::PrintToString(Received().Names());
    EXPECT_EQ(shown->Text("custom"), "True");
    EXPECT_EQ(shown->Text("location"), "Init");

    // The accept-all page offers only the age and policy switches, both on in flag and picture.
    auto* page = f.ShownPage("FirstOpenPage");
    // The hidden switches still count: accepting here also reports ADS and ANALYTICS as accepted,
    // as the list of changes below shows.
    EXPECT_FALSE(page->FindChild("AdsToggle")->ActiveSelf());
    EXPECT_FALSE(page->FindChild("AnalyticsToggle")->ActiveSelf());
    for (const char* name : {"YearOldToggle", "AgreeToggle"}) {
        auto* toggle = page->FindChild(name)->GetComponent<ToggleButton>();
        EXPECT_TRUE(toggle->IsEnabled) << name;
        EXPECT_EQ(toggle->Image->color, toggle->EnabledColor) << name;
    }

    AcceptAll(f);
    // The advertising id is fetched on worker threads. They have to finish first, and the second
    // that follows lets the main loop take up their result.
    device::AdvertisingId::WaitForWorkers();
    f.H().Advance(1);
    // One change for each target, from UNKNOWN, in this fixed order. The events, the user
    // properties and the stored record keep the same order.
    EXPECT_EQ(f.changes, (std::vector<Change>{{T::COPPA, C::UNKNOWN, C::ACCEPTED},
                                              {T::ALREADY_READ, C::UNKNOWN, C::ACCEPTED},
                                              {T::ADS, C::UNKNOWN, C::ACCEPTED},
                                              {T::ANALYTICS, C::UNKNOWN, C::ACCEPTED}}));
    EXPECT_EQ(ConsentEvents(), (std::vector<std::string>{"show popup gdpr", "set consent gdpr coppa",
                                                         "set consent gdpr already read", "set consent gdpr ads",
                                                         "set consent gdpr analytics"}));
    EXPECT_EQ(Received().Last("set consent gdpr ads")->Text("consent"), "1");
    EXPECT_EQ(PropertyTexts(), (std::vector<std::string>{"gdpr consent COPPA=string:ACCEPTED",
                                                         "gdpr consent ALREADY_READ=string:ACCEPTED",
                                                         "gdpr consent ADS=string:ACCEPTED",
                                                         "gdpr consent ANALYTICS=string:ACCEPTED"}));
    // Answers are stored as numbers, 1 for accepted and, as the refusal test shows, 2 for denied.
    // Records on players' phones depend on these values, so they can't be renumbered freely.
    EXPECT_EQ(AdsTesting::StoredRecord("consent_key_cache"), R"({"COPPA":1,"ALREADY_READ":1,"ADS":1,"ANALYTICS":1})");
    EXPECT_TRUE(f.Registry().IsInitialized());
    EXPECT_EQ(Received().Count("idfa consent response"), 1) << "the service after it started only now";
    EXPECT_EQ(f.ShownPage("FirstOpenPage"), nullptr);
    EXPECT_EQ(f.ShownPage("NotificationPage"), nullptr);
}

TEST(ConsentFirstRun, ALaterRunAsksNothingAndGoesOnInsideInit) {
    Installation installed = RunAndKeep(AcceptAll);
    ConsentFixture f;
    // The stored answers go in after the fixture is built and before Start, which is when the
    // service reads them.
    engine::Prefs::ReplaceAll(installed);
    f.Start();
    // No frame has run yet: with the answers stored, consent finishes inside its own Init and the
    // registry doesn't wait.
    EXPECT_TRUE(f.Registry().IsInitialized());
    f.H().Advance(1);
    EXPECT_EQ(f.PopUp(), nullptr);
    EXPECT_TRUE(ConsentEvents().empty()) << testing::PrintToString(ConsentEvents());
    EXPECT_FALSE(f.Consent().IsGDPRNeeded());
}

TEST(ConsentRefusal, TheRefusalIsStoredRemindedAndPassedToTheAdsSdk) {
    ConsentFixture first;
    first.Start();
    first.H().Step(2);
    // Ads is the one target denied. The others are accepted, so the reminder has to come from a
    // single refusal.
    RefuseAds(first);
    EXPECT_EQ(first.changes, (std::vector<Change>{{T::COPPA, C::UNKNOWN, C::ACCEPTED},
                                                  {T::ALREADY_READ, C::UNKNOWN, C::ACCEPTED},
                                                  {T::ADS, C::UNKNOWN, C::DENIED},
                                                  {T::ANALYTICS, C::UNKNOWN, C::ACCEPTED}}));
    first.H().Step();
    EXPECT_NE(first.ShownPage("NotificationPage"), nullptr) << "the reminder follows the close";
    first.H().Advance(1);
    EXPECT_EQ(AdsTesting::StoredRecord("consent_key_cache"), R"({"COPPA":1,"ALREADY_READ":1,"ADS":2,"ANALYTICS":1})");

    // The same answer again changes and sends nothing.
    const size_t events = Received().events.size();
    // An answer equal to the stored one is dropped before it reaches listeners or analytics: still
    // 4 changes and the same event count.
    first.Consent().OnUserConsentChanged(T::ADS, C::DENIED);
    first.H().Advance(1);
    EXPECT_EQ(first.changes.size(), 4u);
    EXPECT_EQ(Received().events.size(), events);
    Installation installed = engine::Prefs::Entries();

    // The next start: the reminder one frame after Init, the SDK told there is no consent.
    ConsentFixture next({kCenter, kConsent, kAds});
    // Only the answers carry over to the second fixture. The dialog state also has to be set
    // before Start, so the ads service finds it while starting.
    engine::Prefs::ReplaceAll(installed);
    device::Profile::Current().mediation.consentDialogState = "applies";
    next.Start();
    // Init itself shows nothing; the reminder comes with the next frame.
    EXPECT_EQ(next.PopUp(), nullptr);
    next.H().Step();
    EXPECT_NE(next.ShownPage("NotificationPage"), nullptr);
    // The ads service needs some frames to start before it passes the stored refusal on.
    next.H().Step(10);
    auto told = device::MediationSdk::Log().Last("setHasUserConsent");
    ASSERT_TRUE(told);
    EXPECT_FALSE(told->args[0].As<bool>());

    // Changing the answer later reaches the SDK at once.
    next.Press("NotificationPage/MainButton");
    // No switch is touched before saving, yet ads becomes accepted: the choice page comes up with
    // the ads switch on, whatever was stored.
    next.Press("ConsentChoicePage/SaveButton");
    EXPECT_TRUE(device::MediationSdk::Log().Last("setHasUserConsent")->args[0].As<bool>());
}

TEST(ConsentRefusal, ARefusedAnalyticsAnswerKeepsEventsAndPropertiesFromTheProviders) {
    ConsentFixture f;
    f.Start();
    f.H().Step(2);
    f.Press("FirstOpenPage/ManageButton");
    f.Press("FirstOpenSurePage/ChooseButton");
    // Only analytics is refused, and saving then needs confirmation just as for ads or goes
    // straight on; the events sent below must not get through in either case.
    f.Press("ConsentChoicePage/AnalyticsToggle");
    f.Press("ConsentChoicePage/SaveButton");
    f.H().Advance(1);
    // Empties what was recorded during start-up, so anything found afterwards comes from the two
    // calls below.
    Received() = {};
    auto* center = f.Registry().GetService<Velkor::Services::ExternalServices::Analytics::AnalyticsCenter>();
    // The calls themselves succeed. The gate sits between the center and its providers, so callers
    // needn't check consent first.
    center->SendGamePlayEvent("probe", 1);
    center->SetUserProperty("probe property", 1);
    f.H().Advance(1);
    EXPECT_TRUE(Received().events.empty()) << testing::PrintToString(Received().Names());
    EXPECT_TRUE(Received().properties.empty());

    f.Consent().OnUserConsentChanged(T::ANALYTICS, C::ACCEPTED);
    center->SendGamePlayEvent("probe", 1);
    f.H().Advance(1);
    EXPECT_EQ(Received().Count("probe"), 1) << "dropped, not queued: only the event sent after the acceptance";
}

TEST(ConsentRegion, OutsideEuropeNothingIsAskedAndEverythingReadsAccepted) {
    ConsentFixture f({kCenter, kConsent, kAds});
    // The region has to be set before Start, since the service tests it while starting.
    device::Profile::Current().inEurope = false;
    device::Profile::Current().mediation.consentDialogState = "applies";
    f.Start();
    f.H().Advance(1);
    EXPECT_EQ(f.PopUp(), nullptr);
    EXPECT_TRUE(ConsentEvents().empty());
    // Nobody answered anything, yet each target reads ACCEPTED and not UNKNOWN, so code that asks
    // for consent needs no special case for the region.
    for (T target : {T::ANALYTICS, T::ADS, T::COPPA, T::ALREADY_READ})
        EXPECT_EQ(f.Consent().GetUserConsent(target), C::ACCEPTED);
    EXPECT_FALSE(f.Consent().IsGDPRNotFullyAccepted());
    // Even a direct request from the settings opens no pop-up where consent isn't needed.
    f.Consent().ShowPopUp("Settings");
    EXPECT_EQ(f.PopUp(), nullptr);
    EXPECT_TRUE(device::MediationSdk::Log().Last("setHasUserConsent")->args[0].As<bool>());
}

TEST(ConsentRegion, AFailingRegionQueryCountsAsEurope) {
    ConsentFixture f;
    // An empty value makes the region query fail, which differs from the answer false. The
    // doubtful case takes the stricter path: the question is asked and the registry waits.
    device::Profile::Current().inEurope.reset();
    f.Start();
    f.H().Step(2);
    EXPECT_TRUE(f.H().ConsoleHas("Region query failed, treated as in Europe"));
    EXPECT_NE(f.ShownPage("FirstOpenPage"), nullptr);
    EXPECT_FALSE(f.Registry().IsInitialized());
}

TEST(ConsentFailures, APopUpThatCannotBeMadeFailsTheStartInsteadOfHoldingItForever) {
    ConsentFixture f({kCenter, kConsent, kIdfa});
    // Taken away before Start, so the pop-up can't be made when the service asks for it.
    GDPR::GDPRConfig::Instance()->PopUpTemplate.Reset();
    f.Start();
    device::AdvertisingId::WaitForWorkers();
    f.H().Advance(1);
    EXPECT_TRUE(f.H().ConsoleHas("No GDPR popup selected in the GDPRConfig!"));
    EXPECT_TRUE(f.H().ConsoleHas("Failed to Init service of type " + kConsent));
    // The consent service is reported as failed and the registry still completes. Waiting for an
    // answer that no page can collect would block the services behind it.
    EXPECT_TRUE(f.Registry().IsInitialized());
}

TEST(ConsentLifecycle, ResetAsksAgainAndLeavesOneSubscription) {
    Installation installed = RunAndKeep(AcceptAll);
    ConsentFixture f;
    engine::Prefs::ReplaceAll(installed);
    f.Start();
    int reports = 0;
    // Counts reports for the whole test; a subscription doubled by the second Init or by Reset
    // would push it past 1.
    f.Consent().AddOnInitialized([&](auto&, auto) { ++reports; });
    EXPECT_EQ(f.Consent().Init(), Velkor::Services::ServiceStatus::SUCCESS) << "a second Init does nothing";
    f.Consent().Reset();
    EXPECT_TRUE(f.Consent().IsGDPRNeeded());
    // The stored record is gone only after a frame, while IsGDPRNeeded has changed as soon as
    // Reset returns.
    f.H().Step();
    EXPECT_FALSE(engine::Prefs::HasKey("consent_key_cache"));
    // Raised by hand to reach every subscription the service still holds on the manager's event.
    GDPR::GDPRManager::OnGDPRInitialized().Invoke();
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace ConsentTesting
