/*
 * Runs the static event facades against a started analytics center and checks what comes out at
 * the far end. One call can fan out into several events, which the tests read from the recording
 * provider, from the GameStats call log and from the stored counter records. FacadeTest starts the
 * registry and drops the start-up property before each test; Clear() then separates the steps
 * inside a test. Time moves by Harness::Advance, which is how durations get known values. The last
 * two tests build their own setup, one without a center and one with a renamed provider.
 */
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "analytics/events/CommonEvents.h"
#include "analytics/events/HyperCasualGameEvents.h"
#include "analytics/events/PopupEvents.h"
#include "analytics/events/ShopEvents.h"
#include "device/sdk/GameStats.h"
#include "engine/core/Application.h"
#include "framework/json/JSON.h"
#include "persistence/cache/DataCache.h"

using namespace AnalyticsTesting;
using A::CommonEvents;
using A::HyperCasualGameEvents;

namespace {

using Names = std::vector<std::string>;

// Parameters of an event without the ones a test cannot fix in advance.
std::string Fixed(const ReceivedEvent* event, std::initializer_list<const char*> skip = {"time"}) {
    if (!event) return "<not sent>";
    auto parameters = event->parameters;
    for (const char* key : skip) parameters.erase(key);
    return Describe(parameters);
}

std::vector<std::string> Properties() {
    std::vector<std::string> out;
    for (const auto& p : Recorded().properties)
        if (p.name != "is Velkorer") out.push_back(p.name + "=" + p.value);
    return out;
}

// GameStats receives the same events as a second provider, and its log shows each as a name and a
// float value, such as designEvent("open menu", 1f).
std::vector<std::string> DesignEvents() {
    std::vector<std::string> out;
    for (const auto& call : device::GameStats::Log().Of("designEvent")) out.push_back(call.Text());
    return out;
}

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.Start();
        // Without this wait the property could still arrive after the clear below and show up in a
        // test's own list.
        h.Advance(0.25);  // the center's own start-up property is delivered
        Recorded().properties.clear();
    }
    // Forgets only what was received. Stored records and occurence counters go on, so a second
    // "open menu" after Clear() still reports occurence=2.
    void Clear() {
        Recorded().events.clear();
        Recorded().properties.clear();
        device::GameStats::Log().Clear();
    }
    A::AnalyticsCenter& Center() { return *registry.Center(); }

    // Declared before the registry, so the harness is built first and destroyed last.
    engine::testing::Harness h;
    RegistryFixture registry;
};

TEST_F(FacadeTest, FirstLaunchReportsReachabilityAndTheLaunchThenMenuChanges) {
    // The first menu call of a run also triggers the launch sequence, so one call yields three
    // events.
    CommonEvents::OpenMenu("home");
    EXPECT_EQ(Recorded().EventNames(), (Names{"reachability", "session count", "open menu"}));
    EXPECT_EQ(Fixed(Recorded().Find("reachability")),
              "occurence=1:int; status=ReachableViaLocalAreaNetwork:string")
        << "the launch is reported before the first menu is set";
    EXPECT_EQ(Recorded().Find("session count")->value, 1);
    EXPECT_EQ(Fixed(Recorded().Find("open menu")), "menu=home:string; name=home:string; occurence=1:int");
    // The session count travels twice, as an event value and as a user property.
    EXPECT_EQ(Properties(), (std::vector<std::string>{"session count=1"}));
    EXPECT_EQ(StoredRecord(CommonEvents::CACHE_KEY), R"({"sessionCount":1})");
    EXPECT_EQ(DesignEvents(), (Names{R"(designEvent("reachability", 1f))", R"(designEvent("session count", 1f))",
                                     R"(designEvent("open menu", 1f))"}));

    Clear();
    // This gap is the time the "home" menu stays open, and it comes back as the value of "close
    // menu".
    h.Advance(2.5);
    CommonEvents::OpenMenu("shop");
    EXPECT_EQ(Recorded().EventNames(), (Names{"close menu", "open menu"})) << "the launch is counted once per run";
    const auto* closed = Recorded().Find("close menu");
    EXPECT_EQ(Fixed(closed), "menu=home:string; name=home:string; occurence=1:int");
    // The tolerance allows for a small difference in the measured time, while the "time" parameter
    // must agree with the event value almost exactly.
    EXPECT_NEAR(closed->value, 2.5, 0.02);
    EXPECT_NEAR(std::get<float>(closed->parameters.at("time")), closed->value, 1e-6);
    EXPECT_EQ(Fixed(&Recorded().events[1]), "menu=shop:string; name=shop:string; occurence=2:int");
    // Occurences are counted per event name, not per menu: "home" made it 1 and "shop" made it 2.
    EXPECT_EQ(engine::Prefs::GetInt("event_occurence_open menu"), 2);
}

TEST_F(FacadeTest, TheLaunchCountContinuesFromTheStoredRecordAndSurvivesLogout) {
    auto stored = Velkor::Libs::JSON::JSONObject::Make();
    // A count of 4 from earlier runs has to be in the store before the first facade call, which
    // reads it and reports 5.
    stored["sessionCount"] = 4;
    Velkor::Services::DataCache::CacheJSONObject(CommonEvents::CACHE_KEY, stored, -1,
                                                 Velkor::Services::TIME_UNIT::Milliseconds, true);
    // The call is here only to trigger the launch; no menu has been opened.
    CommonEvents::CloseMenu("nothing open");
    EXPECT_EQ(Recorded().Find("session count")->value, 5);
    EXPECT_EQ(Properties(), (std::vector<std::string>{"session count=5"}));
    // The date can be compared exactly because the clock is not advanced between the write and
    // this check.
    EXPECT_EQ(StoredText(CommonEvents::CACHE_KEY), R"({"data":[{"sessionCount":5}],"lifetime":-1,"date":)" +
                                                      std::to_string(h.Clock().UtcNowMs()) + "}");
    // The key list names the entries a logout drops, so a record that must survive has to be
    // missing from it.
    EXPECT_EQ(StoredText("key_for_keys").find(CommonEvents::CACHE_KEY), std::string::npos) << "kept on logout";
}

TEST_F(FacadeTest, ReachabilityReportsTheEngineState) {
    using engine::NetworkReachability;
    for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                   NetworkReachability::ReachableViaLocalAreaNetwork}) {
        // Clearing in each round keeps the size check at one. It also shows that a direct
        // Reachability() call does not set off the launch sequence, which would add a "session
        // count" event.
        Clear();
        engine::Application::SetInternetReachability(r);
        CommonEvents::Reachability();
        ASSERT_EQ(Recorded().events.size(), 1u);
        EXPECT_EQ(Recorded().events[0].Text("status"), engine::Application::ReachabilityName(r));
        EXPECT_EQ(Recorded().events[0].value, 1);
    }
}

TEST_F(FacadeTest, AWonLevelARestartAndAFailureSendTheirSequencesAndStoreTheCounters) {
    // The first start of a level in a fresh mode gives attempt 1 and retry 0; the steps below
    // follow these two counters.
    HyperCasualGameEvents::StartGame("classic", 3);
    EXPECT_EQ(Fixed(Recorded().Find("start game")),
              "attempt=1:int; level=3:int; mode=classic:string; occurence=1:int; retry=0:int; skin name=NONE:string");

    Clear();
    h.Advance(2.0);
    // The custom score of 99 must lose against the facade's 10, and "FallCount" must arrive with
    // its key in lower case.
    HyperCasualGameEvents::EndGameSuccess(10, {{"score", 99.f}, {"FallCount", 2}});
    EXPECT_EQ(Recorded().EventNames(), (Names{"end game", "game score", "game attempt", "game reached", "game time"}));
    const auto* ended = Recorded().Find("end game");
    EXPECT_EQ(Fixed(ended), "completion=100:int; death item=NONE:string; fallcount=2:int; level=3:int; "
                            "mode=classic:string; occurence=1:int; score=10:float; status=COMPLETE:string")
        << "a custom score does not replace the facade's own";
    EXPECT_NEAR(std::get<float>(ended->parameters.at("time")), 2.0, 0.02);
    EXPECT_EQ(Fixed(Recorded().Find("game score")), "level=3:int; mode=classic:string; occurence=1:int; score=10:float");
    // The event carries the attempt number that led to the win. The win then resets the stored
    // counter, which is why the record below holds 0.
    EXPECT_EQ(Recorded().Find("game attempt")->value, 1);
    EXPECT_EQ(Fixed(Recorded().Find("game reached")), "level=3:int; mode=classic:string; occurence=1:int");
    EXPECT_NEAR(Recorded().Find("game time")->value, 2.0, 0.02);
    EXPECT_EQ(Properties(), (std::vector<std::string>{"game reached=3"}));
    // Retries are keyed by mode and level joined together, as in "classic3", while the other two
    // counters are keyed by mode alone.
    EXPECT_EQ(StoredText(HyperCasualGameEvents::CACHE_KEY),
              R"({"data":[{"numberOfRetries":{"classic3":0},"lastStageCleared":{"classic":3},"numberOfAttempt":)"
              R"({"classic":0}}],"lifetime":-1,"date":)" +
                  std::to_string(h.Clock().UtcNowMs()) + "}");
    EXPECT_NE(StoredText("key_for_keys").find(HyperCasualGameEvents::CACHE_KEY), std::string::npos)
        << "dropped by a logout";

    Clear();
    // Starting the cleared level again raises retry from 0 to 1 and leaves attempt at the 0 set by
    // the win.
    HyperCasualGameEvents::StartGame("classic", 3);
    EXPECT_EQ(Recorded().Find("start game")->Text("retry"), "1");
    EXPECT_EQ(Recorded().Find("start game")->Text("attempt"), "0");
    HyperCasualGameEvents::EndGameFailed("ResetButton", 40);
    // With a retry running, "game retry" takes the place of "game attempt", and a failure sends no
    // "game reached".
    EXPECT_EQ(Recorded().EventNames(), (Names{"start game", "end game", "game score", "game retry", "game time"}));
    // A failed game has no score argument, so -1 is reported.
    EXPECT_EQ(Recorded().Find("end game")->Text("score"), "-1");
    EXPECT_EQ(Recorded().Find("end game")->Text("status"), "FAIL");
    EXPECT_EQ(Recorded().Find("end game")->Text("death item"), "ResetButton");
    EXPECT_EQ(Recorded().Find("end game")->Text("completion"), "40");

    Clear();
    // Level 4 lies beyond the last cleared level 3, so attempt rises from 0 to 1 and the new
    // "classic4" retry entry starts at 0.
    HyperCasualGameEvents::StartGame("classic", 4);
    EXPECT_EQ(Recorded().Find("start game")->Text("attempt"), "1");
    HyperCasualGameEvents::EndGameFailed("", 0);
    EXPECT_EQ(Recorded().EventNames(), (Names{"start game", "end game", "game score", "game attempt", "game time"}));
    EXPECT_EQ(Recorded().Find("end game")->Text("death item"), "NONE") << "an empty death item reads as none";
    // Only a win moves the "game reached" property, so two failures leave nothing here.
    EXPECT_TRUE(Properties().empty());
    // The failure keeps attempt at 1 instead of resetting it, and the last cleared level stays 3.
    EXPECT_EQ(StoredRecord(HyperCasualGameEvents::CACHE_KEY),
              R"({"numberOfRetries":{"classic3":1,"classic4":0},"lastStageCleared":{"classic":3},)"
              R"("numberOfAttempt":{"classic":1}})");
}

TEST_F(FacadeTest, StoredCountersAreReadOnceAndModesKeepTheirOwn) {
    auto record = Velkor::Libs::JSON::JSON::Parse(
        R"({"numberOfRetries":{"star2":5},"lastStageCleared":{"star":7},"numberOfAttempt":{"star":2}})");
    // Must come before the first StartGame, because the counters are loaded from the store once
    // and kept in memory afterwards.
    Velkor::Services::DataCache::CacheJSONObject(HyperCasualGameEvents::CACHE_KEY, record.AsObject());
    HyperCasualGameEvents::StartGame("star", 2);
    // Level 2 is below the last cleared level 7, so the stored retry count of 5 becomes 6 while
    // attempt stays at 2.
    EXPECT_EQ(Recorded().Find("start game")->Text("retry"), "6");
    EXPECT_EQ(Recorded().Find("start game")->Text("attempt"), "2");
    // Passing a skin adds a "play skin" event ahead of the start. The new mode begins with its own
    // counters, attempt 1 and retry 0, untouched by those of "star".
    HyperCasualGameEvents::StartGame("pipe", 0, std::string("Red"), {{"custom", true}});
    EXPECT_EQ(Recorded().EventNames(), (Names{"start game", "play skin", "start game"}));
    EXPECT_EQ(Fixed(Recorded().Find("play skin")), "level=0:int; mode=pipe:string; name=Red:string; occurence=1:int");
    // The occurence is 2 because "start game" is counted across modes, and "star" already sent
    // one.
    EXPECT_EQ(Fixed(&Recorded().events[2]), "attempt=1:int; custom=True:bool; level=0:int; mode=pipe:string; "
                                            "occurence=2:int; retry=0:int; skin name=Red:string");
    EXPECT_EQ(HyperCasualGameEvents::LastStageCleared("star"), 7);
}

TEST_F(FacadeTest, EndingBeforeAnyStartUsesTheDefaultCounters) {
    // With no start there is no mode or level to report, so both parameters are missing and the
    // stored maps stay empty.
    HyperCasualGameEvents::EndGameSuccess(3);
    EXPECT_EQ(Recorded().EventNames(), (Names{"end game", "game score", "game retry", "game time"}));
    EXPECT_EQ(Fixed(Recorded().Find("end game")),
              "completion=100:int; death item=NONE:string; occurence=1:int; score=3:float; status=COMPLETE:string");
    EXPECT_EQ(StoredRecord(HyperCasualGameEvents::CACHE_KEY),
              R"({"numberOfRetries":{},"lastStageCleared":{},"numberOfAttempt":{}})");
}

// One facade call with the single event it must produce; the parameters are in the text form of
// Describe.
struct ShopCase {
    const char* what;
    std::function<void()> call;
    std::string name;
    std::string parameters;
};

TEST_F(FacadeTest, PopupAndShopEventsCarryTheirNamesAndHarmonisedKeys) {
    using A::PopupEvents;
    using A::ShopEvents;
    const std::vector<ShopCase> cases = {
        {"rating", [] { PopupEvents::ShowRatingPopUp("home"); }, "show popup", "location=home:string; name=rating:string"},
        {"popup", [] { PopupEvents::ShowPopup("gift", "end"); }, "show popup", "location=end:string; name=gift:string"},
        {"earned", [] { ShopEvents::ResourcesEarned("coins", 25, "Currency", "coin_1"); }, "resources earned",
         "amount=25:float; itemid=coin_1:string; itemtype=Currency:string; name=coins:string"},
        {"spent", [] { ShopEvents::ResourcesSpent("coins", 5, "Skin", "red"); }, "resources spent",
         "amount=5:float; itemid=red:string; itemtype=Skin:string; name=coins:string"},
        {"try", [] { ShopEvents::TryBuy("red"); }, "try buy", "item=red:string"},
        {"bought", [] { ShopEvents::Bought("red"); }, "buy", "item=red:string"},
        {"failed", [] { ShopEvents::FailBuy("red", "no coins"); }, "error buy", "item=red:string; reason=no coins:string"},
        {"skin", [] { ShopEvents::UnlockSkin("red"); }, "unlock", "name=red:string; type=skin:string"},
        {"unlock", [] { ShopEvents::Unlock("mode", "star"); }, "unlock", "name=star:string; type=mode:string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        c.call();
        ASSERT_EQ(Recorded().events.size(), 1u);
        EXPECT_EQ(Recorded().events[0].name, c.name);
        EXPECT_EQ(Recorded().events[0].value, 1);
        // The occurence is skipped because cases share event names: "rating" and "popup" both send
        // "show popup", so its number depends on the order of the table.
        EXPECT_EQ(Fixed(&Recorded().events[0], {"occurence"}), c.parameters);
    }
}

TEST(FacadeWithoutCenterTest, SendsNothingAndDoesNotFail) {
    // No registry is started here, so the facades find no center to send to.
    engine::testing::Harness h;
    EXPECT_NO_THROW({
        CommonEvents::OpenMenu("home");
        CommonEvents::SessionTimeEvent();
        HyperCasualGameEvents::StartGame("classic", 1);
        HyperCasualGameEvents::EndGameFailed("Fall", 10);
        A::PopupEvents::ShowRatingPopUp("home");
        A::ShopEvents::TryBuy("red");
    });
    h.Advance(1);
    EXPECT_TRUE(Recorded().events.empty());
    EXPECT_EQ(device::GameStats::Log().Count("designEvent"), 0u);
    // Counting the launch does not depend on a center, so the next run with one would go on from
    // 1.
    EXPECT_EQ(StoredRecord(CommonEvents::CACHE_KEY), R"({"sessionCount":1})") << "the counters are still kept";
}

TEST(FacadeProviderListTest, LaunchAndLevelCountersSkipTheProviderNamedAmplitude) {
    engine::testing::Harness h;
    h.SetAssetsRoot(FixtureRoot("amplitude"));
    // Set before Start(), so the name is in place when the center brings its providers up.
    Recorded().name = "Amplitude";
    RegistryFixture registry;
    registry.Start();
    h.Advance(0.25);
    CommonEvents::OpenMenu("home");
    HyperCasualGameEvents::StartGame("classic", 1, std::string("Red"), {});
    HyperCasualGameEvents::EndGameSuccess(1);
    // The session count, "play skin" and the four events that normally follow "end game" are held
    // back from this provider.
    EXPECT_EQ(Recorded().EventNames(), (Names{"reachability", "open menu", "start game", "end game"}));
    // The properties "session count" and "game reached" are held back as well, leaving only the
    // center's own.
    for (const auto& p : Recorded().properties) EXPECT_EQ(p.name, "is Velkorer");
    // Three events come from the menu call with the launch, two from the start with a skin, and
    // five from the win, which makes 10.
    EXPECT_EQ(device::GameStats::Log().Count("designEvent"), 10u) << "the other gameplay provider gets them all";
}

}  // namespace
