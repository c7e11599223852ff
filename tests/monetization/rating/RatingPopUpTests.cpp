// The rate-us dialog over the recorded native dialog plug-in: what is shown and how, each
// answer, the once-per-run and once-per-installation rules, and a dialog that fails.
#include <gtest/gtest.h>

#include "device/android/AndroidPlugins.h"
#include "device/java/JavaObject.h"
#include "engine/async/Promise.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "monetization/rating/RatingPopUp.h"
#include "persistence/userdata/DataSave.h"
#include "tests/monetization/consent/ConsentTestSupport.h"

namespace ConsentTesting {
namespace {

using device::PopupPlugin;

// Error() is read only once the promise is known to be rejected. Any other state gives a fixed
// text, so a failed comparison prints something readable.
std::string RejectionText(const engine::Promise<MESSAGE_STATE>& p) {
    return p.IsRejected() ? engine::ExceptionMessage(p.Error()) : "(not rejected)";
}

// The third argument comes back as the "location" of the "show popup" event, which the first test
// reads as "EndGame".
engine::Promise<MESSAGE_STATE> Ask() { return RatingPopUp::ShowRatePopUp("Enjoying it?", "Rate us", "EndGame"); }

TEST(Rating, EachAnswerResolvesItsStateAndOnlyARatingOrARefusalIsRemembered) {
    struct Case {
        const char* button;
        MESSAGE_STATE state;
        bool opensStore;
        bool remembered;
    };
    // The "7" case matches no listed button: it still resolves as RATED and is remembered, but the
    // store page stays closed. Opening the store therefore depends on the button "0", not on the
    // RATED state.
    for (const Case& c : {Case{"0", MESSAGE_STATE::RATED, true, true}, Case{"1", MESSAGE_STATE::REMIND, false, false},
                          Case{"2", MESSAGE_STATE::DECLINED, false, true}, Case{"7", MESSAGE_STATE::RATED, false, true}}) {
        SCOPED_TRACE(c.button);
        // A new fixture for each case starts without the answer stored by the case before, which
        // would make Ask reject.
        ConsentFixture f({kCenter});
        f.Start();
        std::vector<std::string> javaCalls;
        device::java::AddCallListener([&](const std::string&, const std::string& method, const device::java::JavaArgs&) {
            javaCalls.push_back(method);
        });
        // The answer must be scripted before Ask, because the dialog is shown within that call.
        PopupPlugin::ScriptAnswer(PopupPlugin::Kind::Rate, c.button);
        auto answer = Ask();
        // The dialog is shown from inside the task posted to the phone's UI thread.
        EXPECT_EQ(javaCalls, (std::vector<std::string>{"<init>", "runOnUiThread", "ShowRatePopup"}));
        EXPECT_EQ(PopupPlugin::Log().Last("ShowRatePopup")->Text(),
                  R"(ShowRatePopup("Enjoying it?", "Rate us", "Rate app", "Later", "No, thanks"))");
        // The receiver object exists while the answer is pending; it is looked up again below,
        // once the promise has settled.
        EXPECT_NE(engine::SceneObject::Find("AndroidRateUsPopUp"), nullptr);
        f.H().Advance(1);
        ASSERT_TRUE(answer.IsResolved()) << RejectionText(answer);
        EXPECT_EQ(answer.Value(), c.state);
        EXPECT_EQ(PopupPlugin::Log().Count("OpenAppRatingPage"), c.opensStore ? 1u : 0u);
        if (c.opensStore) {
            EXPECT_EQ(PopupPlugin::Log().Last("OpenAppRatingPage")->args[0].As<std::string>(),
                      "https://play.google.com/store/apps/details?id=" + engine::Application::Identifier());
        }
        // The default is false, so a key that was not written counts as not remembered.
        EXPECT_EQ(Velkor::Services::DataSave::Get<bool>("alreadyRatedApp", false), c.remembered);
        EXPECT_EQ(engine::SceneObject::Find("AndroidRateUsPopUp"), nullptr) << "the receiver goes with its answer";
        const auto* shown = Received().Last("show popup");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Text("name"), "rating");
        EXPECT_EQ(shown->Text("location"), "EndGame");
    }
}

TEST(Rating, OneDialogPerRunAndNoneAfterAnAnswerThatSticks) {
    // Carries the stored preferences from the first run to the second, across the end of the first
    // fixture.
    Installation installed;
    {
        ConsentFixture f({kCenter});
        f.Start();
        auto first = Ask();
        // The second request is turned down while the first is still open, and the first promise
        // still resolves afterwards.
        EXPECT_EQ(RejectionText(Ask()), "Already shown in this session.");
        f.H().Advance(1);
        EXPECT_EQ(first.Value(), MESSAGE_STATE::RATED);
        installed = engine::Prefs::Entries();
    }
    ConsentFixture next({kCenter});
    // The entries go in before Start, so the second run begins with the stored answer.
    engine::Prefs::ReplaceAll(installed);
    next.Start();
    // Both calls give the stored-answer text. A refused call does not turn the next one into
    // "Already shown in this session."
    for (int call = 0; call < 2; ++call) EXPECT_EQ(RejectionText(Ask()), "Already rated app.");
    next.H().Advance(1);
    EXPECT_EQ(Received().Count("show popup"), 0) << "nothing was shown, so nothing is reported";
    EXPECT_EQ(PopupPlugin::Log().Count("ShowRatePopup"), 0u);
}

TEST(Rating, ADialogThatCannotBeShownRejects) {
    ConsentFixture f({kCenter});
    f.Start();
    PopupPlugin::ScriptAnswer(PopupPlugin::Kind::Rate, "error");
    auto answer = Ask();
    // The rejection is there as soon as Ask returns, with no frame stepped; the receiver is
    // checked for only after one step.
    EXPECT_EQ(RejectionText(answer), "The rating dialog could not be shown.");
    EXPECT_TRUE(f.H().ConsoleHas("dialog could not be shown", engine::LogLevel::Warning));
    f.H().Step();
    EXPECT_EQ(engine::SceneObject::Find("AndroidRateUsPopUp"), nullptr);
}

}  // namespace
}  // namespace ConsentTesting
