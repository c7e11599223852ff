/*
 * Pins how the analytics center names, counts, routes and delivers events, user properties and
 * transactions. A test sets the recording provider's state through Recorded(), calls the center,
 * and reads back what arrived there, in the GameStats log, in the prefs or on the console. Time is
 * moved on by hand with h.Advance, because sends made before Init, or to a provider that is not
 * ready, wait for a later look. Two further tests check lower-casing and key renaming without a
 * center.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "AnalyticsTestSupport.h"
#include "analytics/center/AnalyticsCenter.h"
#include "analytics/center/EventParametersKeys.h"
#include "framework/extensions/InvariantCase.h"
#include "analytics/providers/GameStatsProvider.h"
#include "device/sdk/GameStats.h"
#include "engine/core/Clock.h"
#include "engine/storage/Prefs.h"
#include "framework/velkorer/VelkorerChecker.h"

using namespace AnalyticsTesting;
using A::AnalyticsCenter;
using A::EventParameter;
using A::EventParameters;
using engine::LogLevel;

namespace {

class AnalyticsCenterTest : public ::testing::Test {
protected:
    std::shared_ptr<EventParameters> Params(EventParameters p) { return std::make_shared<EventParameters>(std::move(p)); }
    int64_t NowSeconds() { return h.Clock().UtcNowMs() / 1000; }
    int Counter(const std::string& name) { return engine::Prefs::GetInt("event_occurence_" + name, 0); }

    // Declared before the center, so it is built first and destroyed last, and the center lives
    // within the harness's lifetime.
    engine::testing::Harness h;
    AnalyticsCenter center;
};

// One event as the caller sends it, the context the center holds at that moment, and what must
// arrive. A level of -1 stands for no game started, and sentBefore is the counter before the call,
// so the expected occurence is one higher.
struct NormalisationCase {
    const char* what;
    std::string key;
    EventParameters parameters;
    std::string menu, mode;
    int level;
    int sentBefore;
    std::string expectedName;
    std::string expected;  // Describe() of what the provider receives, "id" left out
};

TEST_F(AnalyticsCenterTest, NormalisesNamesAndKeysAndAddsTheContext) {
    // In the first case the caller's "level" is reserved, so its 3 moves to "custom level" and the
    // center's own 12 takes the name. "Score" becomes "score", the null "note" is dropped, and 4
    // earlier sends make occurence 5. In the last case "Été" has no ASCII capital or underscore
    // and stays as it is, while the underscore in "Ärger_Ü" gets the whole key lowered.
    const std::vector<NormalisationCase> cases = {
        {"keys harmonised, reserved keys moved aside, nulls dropped, context added", "Level_Up",
         {{"Score", 10}, {"level", 3}, {"note", std::monostate{}}}, "home", "classic", 12, 4, "level up",
         "custom level=3:int; level=12:int; menu=home:string; mode=classic:string; occurence=5:int; score=10:int"},
        {"the device-id key is harmonised before the reserved test; ID becomes custom id", "open menu",
         {{"velkor_device_id", std::string("x")}, {"ID", 7}}, "", "", -1, 0, "open menu",
         "custom id=7:int; occurence=1:int; velkor device id=x:string"},
        {"no game started adds neither mode nor level", "tap", {{"where", std::string("top")}}, "", "", -1, 0, "tap",
         "occurence=1:int; where=top:string"},
        {"a started level 0 is added", "tap", {}, "", "", 0, 2, "tap", "level=0:int; occurence=3:int"},
        {"every reserved key a caller uses is kept under custom", "x",
         {{"menu", std::string("m")}, {"mode", std::string("o")}, {"occurence", 9}, {"id", std::string("i")}}, "", "",
         -1, 0, "x", "custom id=i:string; custom menu=m:string; custom mode=o:string; custom occurence=9:int; occurence=1:int"},
        {"two keys meeting under one reserved key: the later visit finds its key gone", "x",
         {{"Level", 1}, {"level", 2}}, "", "", -1, 0, "x", "custom level=1:int; occurence=1:int"},
        {"lower-casing covers letters beyond ASCII, once an ASCII capital or underscore asks for it", "Été_BIG",
         {{"Ärger_Ü", true}, {"Été", 1.5f}, {"ИМЯ", std::string("no ascii capital")}}, "", "", -1, 0, "été big",
         "occurence=1:int; Été=1.5:float; ärger ü=True:bool; ИМЯ=no ascii capital:string"},
    };
    // Ready before Init and before the sends, so an event arrives inside SendEvent and no time
    // needs to pass.
    Recorded().ready = true;
    center.Init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorded().events.clear();
        center.lastOpenedMenuName = c.menu;
        center.lastModeNameStarted = c.mode;
        center.lastLevelStarted = c.level;
        // The counter is stored under the normalised name: "Level_Up" counts as "level up".
        engine::Prefs::SetInt("event_occurence_" + c.expectedName, c.sentBefore);
        auto parameters = Params(c.parameters);

        center.SendEvent(c.key, {A::ProvidersNaming::SOCIAL}, 1, parameters);

        ASSERT_EQ(Recorded().events.size(), 1u) << "ready providers receive the event inside the call";
        const auto& got = Recorded().events[0];
        EXPECT_EQ(got.name, c.expectedName);
        EXPECT_EQ(Describe(got.parameters), c.expected);
        // The id is not known beforehand, so only its form is checked and Describe leaves it out.
        EXPECT_TRUE(IsEventId(got.Text("id"), NowSeconds())) << got.Text("id");
        EXPECT_EQ(Describe(*parameters), c.expected) << "the caller's map is normalised in place";
        EXPECT_EQ(Counter(c.expectedName), c.sentBefore + 1);
    }
}

TEST(InvariantLowerCase, EveryScriptWithCaseMapsCodePointByCodePoint) {
    struct Case {
        const char* what;
        std::string text, expected;
    } cases[] = {
        {"ASCII and Latin-1", "ABC Été ÄÖÜ", "abc été äöü"},
        {"Latin Extended-B and the Latin supplement, title-case digraphs", "Ɓ Ș Ạ Ǆ ǅ ǈ", "ɓ ș ạ ǆ ǆ ǉ"},
        {"Armenian, Greek with breathings, Cyrillic supplement", "Ա Ἀ Ӑ Ѐ", "ա ἀ ӑ ѐ"},
        {"Greek capital sigma has no final form here", "ΣΟΦΟΣ", "σοφοσ"},
        {"outside the basic plane", "\U00010400\U0001E900", "\U00010428\U0001E922"},
        {"the dotted capital I keeps its dot, the dotless small i stays", "İ ı I", "İ ı i"},
        {"letters without a capital form and lower-case letters stay", "ß 中文 ﬀ ǆ", "ß 中文 ﬀ ǆ"},
        {"bytes that are not UTF-8 stay as they are", std::string("A\xC3(\xFF\xE2\x82Z"),
         std::string("a\xC3(\xFF\xE2\x82z")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Velkor::Tools::ToLowerInvariant(c.text), c.expected);
    }
}

// The limit covers the caller's own parameters: 64 pass and arrive as 66 with occurence and id,
// while 65 throw out of SendEvent itself. The failed call must leave the map and the counter
// untouched, so the caller can drop entries and send again.
TEST_F(AnalyticsCenterTest, SixtyFourParametersAreSentAndSixtyFiveFailAtTheCallerWithNothingChanged) {
    Recorded().ready = true;
    center.Init();
    auto make = [](int n) {
        auto p = std::make_shared<EventParameters>();
        for (int i = 0; i < n; ++i) p->Set("k" + std::to_string(i), i);
        return p;
    };
    center.SendEvent("full", {A::ProvidersNaming::SOCIAL}, 1, make(64));
    ASSERT_EQ(Recorded().events.size(), 1u);
    EXPECT_EQ(Recorded().events[0].parameters.size(), 64u + 2u);  // with "occurence" and "id"

    auto tooMany = make(65);
    EXPECT_THROW(center.SendEvent("over", {A::ProvidersNaming::SOCIAL}, 1, tooMany), std::invalid_argument);
    EXPECT_EQ(tooMany->size(), 65u);
    EXPECT_FALSE(tooMany->ContainsKey("occurence"));
    EXPECT_EQ(Counter("over"), 0);
    // Time passes so that a delivery queued by the failed call would show up.
    h.Advance(1);
    EXPECT_EQ(Recorded().events.size(), 1u);

    center.SendEvent("after", {A::ProvidersNaming::SOCIAL}, 1, make(3));
    EXPECT_EQ(Recorded().events.size(), 2u) << "the scratch space is free again after the failure";
}

// Two waits follow each other: first for the center's Init, then for each provider on its own. The
// counter moves at the call, the id comes after Init, and the parameters are copied only once a
// provider is ready.
TEST_F(AnalyticsCenterTest, DeliveryWaitsForTheCenterThenForEachProviderAndResumesOnTheMainThread) {
    Recorded().ready = false;
    auto parameters = Params({{"a", 1}});
    center.SendEvent("early", {A::ProvidersNaming::SOCIAL, A::ProvidersNaming::GAME_STATS}, 2, parameters);
    EXPECT_EQ(Counter("early"), 1) << "counted at the call";
    h.Advance(1.0);
    EXPECT_TRUE(Recorded().events.empty());
    EXPECT_EQ(device::GameStats::Log().Count("designEvent"), 0u);

    center.Init();
    h.Advance(0.1);
    EXPECT_TRUE(Recorded().events.empty()) << "the next look at the center is up to 200 ms away";
    // Together 0.21 s since Init, just past the 200 ms between two looks, so one look must have
    // happened.
    h.Advance(0.11);
    EXPECT_EQ(device::GameStats::Log().Count("designEvent"), 1u) << "a ready provider does not wait for another";
    EXPECT_TRUE(Recorded().events.empty());
    ASSERT_TRUE(parameters->ContainsKey("id")) << "the id is set once the center is initialised";

    // The copy is taken when the provider becomes ready, so later changes reach it.
    parameters->Set("late", std::string("yes"));
    h.Advance(1.0);
    EXPECT_TRUE(Recorded().events.empty()) << "no time-out: an unready provider is waited for";
    Recorded().ready = true;
    // 60 ms are enough for the next look at the provider, far less than the 200 ms between looks
    // at the center.
    h.Advance(0.06);
    ASSERT_EQ(Recorded().events.size(), 1u);
    EXPECT_EQ(Recorded().events[0].name, "early");
    EXPECT_EQ(Recorded().events[0].value, 2);
    EXPECT_EQ(Recorded().events[0].Text("late"), "yes");
    EXPECT_TRUE(Recorded().events[0].onMainThread);
}

// Three names are given and one event arrives: "socialnetwork" differs in case and "Nobody" does
// not exist, and neither leaves a line on the console.
TEST_F(AnalyticsCenterTest, NamesWithoutAnExactProviderAreSkippedQuietlyAndAFailingProviderIsLogged) {
    Recorded().ready = true;
    center.Init();
    h.ClearConsole();
    center.SendEvent("x", {"socialnetwork", "Nobody", A::ProvidersNaming::SOCIAL}, 1, nullptr);
    EXPECT_EQ(Recorded().events.size(), 1u);
    EXPECT_TRUE(h.Console().empty());

    Recorded().throwOnSend = true;
    // The failing provider stands first, so the other one is reached only if the failure is
    // contained for each provider separately.
    center.SendEvent("y", {A::ProvidersNaming::SOCIAL, A::ProvidersNaming::GAME_STATS}, 1, nullptr);
    EXPECT_EQ(device::GameStats::Log().Count("designEvent"), 1u) << "a failing provider does not stop the others";
    EXPECT_TRUE(h.ConsoleHas("Provider " + A::ProvidersNaming::SOCIAL + " failed on event y : provider failure",
                             LogLevel::Error));
}

// 2147483647 plus one is stored and sent as -2147483648, and the next send gives -2147483647. A
// null parameter map is counted just the same.
TEST_F(AnalyticsCenterTest, ACounterAtTheLargest32BitValueWrapsToTheSmallest) {
    Recorded().ready = true;
    center.Init();
    engine::Prefs::SetInt("event_occurence_edge", INT32_MAX);
    auto parameters = Params({});
    center.SendEvent("edge", {A::ProvidersNaming::SOCIAL}, 1, parameters);
    EXPECT_EQ(Counter("edge"), INT32_MIN);
    EXPECT_EQ(Describe(Recorded().events.at(0).parameters), "occurence=-2147483648:int");
    center.SendEvent("edge", {A::ProvidersNaming::SOCIAL}, 1, nullptr);
    EXPECT_EQ(Counter("edge"), INT32_MIN + 1);
}

// The two warnings come at different times: the first at the call, the second only when the
// delivery runs after Init. Counter and occurence do not depend on there being a provider.
TEST_F(AnalyticsCenterTest, AnEmptyProviderListWarnsTwiceAndStillCountsAndStamps) {
    auto parameters = Params({});
    center.SendEvent("lonely", {}, 1, parameters);
    EXPECT_TRUE(h.ConsoleHas("No providers defined for event with key 'lonely', not sending anything!",
                             LogLevel::Warning));
    EXPECT_FALSE(h.ConsoleHas("couldn't be sent"));
    EXPECT_EQ(Counter("lonely"), 1);
    center.Init();
    h.Advance(0.25);
    EXPECT_TRUE(h.ConsoleHas("Event lonely couldn't be sent because no provider was given."));
    EXPECT_TRUE(parameters->ContainsKey("occurence"));
    EXPECT_TRUE(parameters->ContainsKey("id"));
    EXPECT_TRUE(Recorded().events.empty());
}

// Reset forgets the context and the providers, and with them the event still waiting for one. An
// event sent afterwards waits for the next Init and goes to the new instances, so only "after
// reset" arrives.
TEST_F(AnalyticsCenterTest, ResetDropsTheProvidersAndLaterSendsWaitForTheNextInit) {
    Recorded().ready = false;
    center.Init();
    center.lastLevelStarted = 4;
    center.lastModeNameStarted = "star";
    center.lastOpenedMenuName = "home";
    center.SendEvent("pending", {A::ProvidersNaming::SOCIAL}, 1, nullptr);
    center.Reset();
    EXPECT_EQ(center.lastLevelStarted, -1);
    EXPECT_TRUE(center.lastModeNameStarted.empty());
    EXPECT_TRUE(center.lastOpenedMenuName.empty());
    EXPECT_EQ(center.FindProvider(A::ProvidersNaming::SOCIAL), nullptr);

    Recorded().ready = true;
    center.SendEvent("after reset", {A::ProvidersNaming::SOCIAL}, 1, nullptr);
    h.Advance(1.0);
    EXPECT_TRUE(Recorded().events.empty()) << "the dropped provider's delivery is gone; the new send waits";
    center.Init();
    h.Advance(0.25);
    EXPECT_EQ(Recorded().EventNames(), (std::vector<std::string>{"after reset"}));
    EXPECT_EQ(Recorded().inits, 2) << "each Init makes and initialises new provider instances";
}

TEST_F(AnalyticsCenterTest, ProvidersAreMadeFromTheRegisteredClassesAndConfiguredOnce) {
    center.Init();
    ASSERT_NE(center.FindProvider(A::ProvidersNaming::GAME_STATS), nullptr);
    ASSERT_NE(center.FindProvider(A::ProvidersNaming::SOCIAL), nullptr);
    EXPECT_EQ(Recorded().inits, 1);
    EXPECT_EQ(Recorded().consents, (std::vector<bool>{true}));
    EXPECT_TRUE(device::GameStats::IsInitialised());
    EXPECT_EQ(center.GetGamePlayProviders(),
              (std::vector<std::string>{A::ProvidersNaming::GAME_STATS, A::ProvidersNaming::SOCIAL}));
    EXPECT_TRUE(center.GetUAProviders().empty());
    EXPECT_EQ(center.GetAllProviders().size(), 7u);

    struct ListCase {
        std::string without;
        std::vector<std::string> expected;
    };
    // The excluded name is matched exactly. "Amplitude" is not in the gameplay list and
    // "gamestats" differs in case, so both leave the list whole.
    for (const auto& c : std::vector<ListCase>{{"Amplitude", {"GameStats", "SocialNetwork"}},
                                               {"GameStats", {"SocialNetwork"}},
                                               {"gamestats", {"GameStats", "SocialNetwork"}}}) {
        EXPECT_EQ(center.GetGamePlayProviders(c.without), c.expected) << c.without;
    }
}

TEST_F(AnalyticsCenterTest, AConfigurationNameDifferingInCaseInitialisesButDoesNotRoute) {
    h.SetAssetsRoot(FixtureRoot("lowercase-social"));
    Recorded().ready = true;
    center.Init();
    EXPECT_EQ(Recorded().inits, 1) << "configurations are paired ignoring case";
    center.SendGamePlayEvent("x", 1);
    EXPECT_TRUE(Recorded().events.empty()) << "the gameplay list names socialnetwork, lookups are exact";
}

// "flag" is set first but arrives fourth, because it was sent before Init and has to wait for the
// next look, which the 0.25 s at the end allow for.
TEST_F(AnalyticsCenterTest, UserPropertiesWaitForTheCenterAndReachTheOverloadOfTheirType) {
    Recorded().ready = true;
    center.SetUserProperty("flag", true, {});
    EXPECT_TRUE(h.ConsoleHas("UserProperty flag:True was set to an empty list of providers. It has been sent to "
                             "gameplay providers by default.",
                             LogLevel::Warning))
        << "the warning is written at the call, before any Init";
    center.Init();
    center.SetUserProperty("count", 3, {A::ProvidersNaming::SOCIAL});
    center.SetUserProperty("ratio", 0.5f, {A::ProvidersNaming::SOCIAL});
    // A string literal converts to bool more readily than to std::string, so the expected type
    // "string" guards against the bool overload being picked.
    center.SetUserProperty("Some_Key", "Text_Value", {A::ProvidersNaming::SOCIAL});
    h.Advance(0.25);

    std::vector<std::string> got;
    for (const auto& p : Recorded().properties) got.push_back(p.name + "=" + p.value + ":" + p.type);
    const std::string velkorer = Velkor::Tools::VelkorerChecker::IsVelkorer("") ? "True" : "False";
    EXPECT_EQ(got, (std::vector<std::string>{"count=3:int", "ratio=0.5:float", "Some_Key=Text_Value:string",
                                             "flag=True:bool", "is Velkorer=" + velkorer + ":bool"}))
        << "sent after the center is initialised, properties are delivered at once; earlier ones at the next look. "
           "Keys and values are not harmonised, and no device identifier is ever set";
}

TEST_F(AnalyticsCenterTest, TransactionsGoToEveryConfiguredProviderWithOneMadeUpId) {
    Recorded().ready = true;
    center.Init();
    center.SendTransaction("coins_pack", "EUR", 2, 4.99, "", "rcpt", "sig", "info");
    ASSERT_EQ(Recorded().transactions.size(), 1u);
    const std::string& t = Recorded().transactions[0];
    // The id is made up during the call, so it is cut out by position: it starts after the four
    // known fields and ends at the next bar.
    const auto idStart = std::string("coins_pack|EUR|2|4.990000|").size();
    const auto idEnd = t.find('|', idStart);
    EXPECT_TRUE(IsEventId(t.substr(idStart, idEnd - idStart), NowSeconds())) << t;
    EXPECT_EQ(t.substr(idEnd), "|rcpt|sig|info");

    auto business = device::GameStats::Log().Last("businessEvent");
    ASSERT_TRUE(business);
    // The price 4.99 arrives as 499 hundredths, and the quantity of 2 is not multiplied in.
    EXPECT_EQ(business->Text(), R"(businessEvent("EUR", 499, "IAP", "coins_pack", "", "rcpt", "sig"))");
}

TEST_F(AnalyticsCenterTest, InitCallbacksRegisteredThroughTheCenter) {
    int ran = 0;
    center.RegisterProvidersInitCallBack(A::ProvidersNaming::GAME_STATS, [&] { ++ran; });
    EXPECT_EQ(ran, 0) << "before Init there is no provider to hand it to";
    center.Init();
    center.RegisterProvidersInitCallBack(A::ProvidersNaming::GAME_STATS, [&] { ++ran; });
    // The count is 1 and not 2, so the callback given before Init was dropped, not kept for later.
    EXPECT_EQ(ran, 1) << "a ready provider runs it during the registration";
    center.RegisterProvidersInitCallBack("Nobody", [&] { ++ran; });
    EXPECT_TRUE(h.ConsoleHas("The provider 'Nobody' you registered a CallBack for can't be found"));
}

TEST_F(AnalyticsCenterTest, TimestampsCutTheFractionOfASecond) {
    // 59.9 seconds give 59, where rounding would give 60.
    h.Clock().SetUtcNowMs(59900);
    EXPECT_EQ(AnalyticsCenter::GetCurrentUtcTimestamp(), "59");
    EXPECT_TRUE(IsEventId(AnalyticsCenter::NewEventId(), 59));
}

}  // namespace

namespace {

// Called directly, the renaming uses "custom_" with an underscore, where the center's events show
// "custom" and a space. It matches exactly, so "Level" stays, and the value moved from "id"
// replaces the one already under "custom_id".
TEST(EventParametersKeysTest, RenameForbiddenKeysMovesOnlyTheGivenKeysUnderAnUnderscorePrefix) {
    using A::EventParametersKeys;
    EventParameters parameters = {{"menu", std::string("m")},
                                  {"id", 1},
                                  {"Level", 2},
                                  {"note", std::monostate{}},
                                  {"custom_id", std::string("replaced")}};
    EventParametersKeys::RenameForbiddenKeys("ignored", parameters, EventParametersKeys::eventReservedKeys());
    EXPECT_EQ(Describe(parameters), "Level=2:int; custom_id=1:int; custom_menu=m:string; note=null:null")
        << "no harmonisation and no null removal here";

    EventParameters tooMany;
    // With "id" added below there are 66 entries, of which only that one is to be renamed, since
    // "id0" to "id64" do not match. The size of the map alone makes the call throw, before a key
    // has moved.
    for (int i = 0; i < 65; ++i) tooMany.Set("id" + std::to_string(i), i);
    tooMany.Set("id", 0);
    EXPECT_THROW(EventParametersKeys::RenameForbiddenKeys("", tooMany, {"id"}), std::invalid_argument);
    EXPECT_TRUE(tooMany.ContainsKey("id"));
}

}  // namespace
