// The own analytics client's base: the shared record over starts, the event form, batching,
// sessions, purchases and user properties.
#include <gtest/gtest.h>

#include <regex>

#include "analytics/orvane/OrvaneClient.h"
#include "engine/core/Clock.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "framework/json/JSON.h"

namespace {

namespace json = Velkor::Libs::JSON;
using Velkor::Services::Analytics::OrvaneClient;
using Velkor::Services::Analytics::OrvaneEvent;
using Velkor::Services::Analytics::OrvaneParameters;
using Velkor::Services::Analytics::OrvaneValue;
using Parameters = Velkor::Services::ExternalServices::Analytics::EventParameters;

// A concrete client that keeps what it would send.
class TestClient : public OrvaneClient {
public:
    bool IsReady() const override { return true; }
    std::string Name() const override { return "TestOrvane"; }
    std::string DATASTORE() const override { return "TestOrvaneDataStore"; }
    void SendFinalEvents(std::vector<OrvaneEvent> events, bool flushing) override {
        batches.push_back({std::move(events), flushing});
    }
    void SendAllUserProperties(const OrvaneParameters& payload) override { payloads.push_back(payload); }

    // One call of SendFinalEvents. In the batching test flushing is true after a focus loss and
    // false when the timer sends.
    struct Batch {
        std::vector<OrvaneEvent> events;
        bool flushing;
    };
    std::vector<Batch> batches;
    std::vector<OrvaneParameters> payloads;
};

// Turns a parameter into text so that one compare covers presence and value. A missing key and a
// key without a value give different markers. Numbers go through std::to_string, which prints a
// double 1 as "1.000000", so an expected "1" also shows that the value was not stored as a
// floating number.
std::string Text(const OrvaneParameters& p, const std::string& key) {
    const OrvaneValue* v = p.Find(key);
    if (!v) return "<absent>";
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "<none>";
            else if constexpr (std::is_same_v<T, std::string>)
                return x;
            else
                return std::to_string(x);
        },
        *v);
}

// Reads the record back from Prefs, not from the client's memory, so the checks see what the next
// start would load. The record is the first element of the stored "data" array.
json::JSONNodePtr StoredCommon() {
    return json::JSONNode::Parse(engine::Prefs::GetString(OrvaneClient::COMMON_DATASTORE))["data"][0];
}

// Two harnesses in turn stand for two starts of the game. The Prefs entries are carried from the
// first to the second, which must find the same user id and install date but a session count one
// higher.
TEST(OrvaneCommonRecord, EachStartCountsASessionAndMovesTheSessionDates) {
    engine::PrefEntries afterFirst;
    std::string userId;
    {
        engine::testing::Harness h;
        h.Clock().SetUtcNowMs(1714552200000);  // 2024-05-01T08:30:00Z
        userId = OrvaneClient::GetUserId();
        EXPECT_TRUE(std::regex_match(userId, std::regex("[0-9a-f]{32}")));
        auto stored = StoredCommon();
        EXPECT_EQ(stored["nb_sessions"].AsInt(), 1);
        EXPECT_EQ(stored["install_date"].AsString(), "2024-05-01T08:30:00Z");
        EXPECT_EQ(stored["last_session_date"].AsString(), "2024-05-01T08:30:00Z");
        EXPECT_EQ(stored["current_session_date"].AsString(), "2024-05-01T08:30:00Z");
        EXPECT_FALSE(stored->Has("adid"));
        afterFirst = engine::Prefs::Entries();
    }
    engine::testing::Harness h;
    // The old entries must be in place before the first client call, since that call loads the
    // record and counts the session.
    engine::Prefs::ReplaceAll(afterFirst);
    h.Clock().SetUtcNowMs(1714638600000);  // a day later
    const std::string firstSession = "2024-05-01T08:30:00Z";
    EXPECT_EQ(OrvaneClient::GetUserId(), userId);
    OrvaneClient::GetUserId();  // the static part runs once per process
    auto stored = StoredCommon();
    EXPECT_EQ(stored["nb_sessions"].AsInt(), 2);
    EXPECT_EQ(stored["install_date"].AsString(), firstSession);
    // The first start's current date has moved here: 1 May is now the last session and 2 May the
    // current one.
    EXPECT_EQ(stored["last_session_date"].AsString(), firstSession);
    EXPECT_EQ(stored["current_session_date"].AsString(), "2024-05-02T08:30:00Z");
    EXPECT_EQ(OrvaneClient::SessionId().size(), 32u);
}

// A caller's key that clashes with one of the client's own fields gets a custom_ prefix and
// underscores for its spaces: "user id" arrives as custom_user_id and cannot overwrite user_id.
TEST(OrvaneEvents, ReservedKeysMoveAsideAndEveryEventCarriesTheMandatoryFields) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        const char* sentName;
        std::vector<std::string> customKeys;
    };
    const std::vector<std::string> six = {"product id", "currency code", "quantity", "unit price", "iap total",
                                          "transaction id"};
    // The name "purchase" is kept when all six keys come with it. With five, as in the second row,
    // the event becomes custom_purchase and its keys are prefixed. The first row lists no custom
    // keys, so just its name and the mandatory fields are checked.
    const Case cases[] = {
        {"purchase", six, "purchase", {}},
        {"purchase", {six.begin(), six.end() - 1}, "custom_purchase",
         {"custom_product_id", "custom_currency_code", "custom_quantity", "custom_unit_price", "custom_iap_total"}},
        {"level up", {"quantity"}, "level up", {"custom_quantity"}},
        {"level up", {"user id", "session id"}, "level up", {"custom_user_id", "custom_session_id"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentName);
        engine::testing::Harness h;
        TestClient client;
        Parameters p;
        for (const auto& key : c.keys) p[key] = std::string("caller");
        client.SendEvent(c.name, 1, p);
        h.Advance(5.1);
        ASSERT_EQ(client.batches.size(), 1u);
        const OrvaneEvent& e = client.batches[0].events.at(0);
        EXPECT_EQ(e.name, c.sentName);
        for (const auto& key : c.customKeys) EXPECT_EQ(Text(e.parameters, key), "caller") << key;
        EXPECT_EQ(Text(e.parameters, "user_id"), OrvaneClient::GetUserId());
        EXPECT_EQ(Text(e.parameters, "session_id"), OrvaneClient::SessionId());
        EXPECT_EQ(Text(e.parameters, "session_number"), "1");
        EXPECT_EQ(Text(e.parameters, "platform"), "android");
        EXPECT_EQ(Text(e.parameters, "velkor_device_id"), "<absent>");
        EXPECT_EQ(Text(e.parameters, "ab_test_name"), "<absent>");
    }
}

// "ab colours red" splits at its spaces into a marker, the test and the group. The four-part name
// after it must change nothing, and both events carry colours and red.
TEST(OrvaneEvents, AnAbEventOfThreePartsSetsTheTestAndGroup) {
    engine::testing::Harness h;
    TestClient client;
    client.SendEvent("ab colours red", 1, {});
    client.SendEvent("ab colours red extra", 1, {});
    h.Advance(5.1);
    ASSERT_EQ(client.batches.size(), 1u);
    for (const auto& e : client.batches[0].events) {
        EXPECT_EQ(Text(e.parameters, "ab_test_name"), "colours");
        EXPECT_EQ(Text(e.parameters, "ab_group_name"), "red");
    }
}

TEST(OrvaneBatching, EventsGoOutTogetherAfterFiveSecondsOrAtAFocusLoss) {
    for (bool focusLoss : {false, true}) {
        SCOPED_TRACE(focusLoss);
        engine::testing::Harness h;
        TestClient client;
        client.Init(nullptr);
        client.SendEvent("first", 1, {});
        h.Advance(1);
        client.SendEvent("second", 1, {});
        if (focusLoss) h.Focus(false);
        // This brings the clock to 1 + 3.5 = 4.5 seconds after the first event, and the next
        // advance to 5.5. By then the second event is only 4.5 seconds old, so the batch is out in
        // time only if a later event does not restart the delay.
        h.Advance(3.5);
        EXPECT_EQ(client.batches.size(), focusLoss ? 1u : 0u);
        h.Advance(1);
        ASSERT_EQ(client.batches.size(), 1u);
        EXPECT_EQ(client.batches[0].events.size(), 2u);
        EXPECT_EQ(client.batches[0].flushing, focusLoss);
    }
}

// The limit is inclusive: 599 seconds away keep the session id, 600 replace it.
TEST(OrvaneSessions, ANewSessionIdOnlyAfterTenMinutesAway) {
    for (int away : {599, 600}) {
        SCOPED_TRACE(away);
        engine::testing::Harness h;
        TestClient client;
        client.Init(nullptr);
        const std::string before = OrvaneClient::SessionId();
        h.Focus(false);
        h.Clock().SetUtcNowMs(h.Clock().UtcNowMs() + away * 1000LL);
        h.Focus(true);
        h.Step();
        EXPECT_EQ(OrvaneClient::SessionId() != before, away >= 600);
        // A renewed session id is not a new start, so the stored count stays at 1.
        EXPECT_EQ(OrvaneClient::CommonDataStore()->nb_sessions, 1);
    }
}

TEST(OrvanePurchases, APurchaseIsReportedInHundredthsAndAddedToTheLifetimeValue) {
    engine::testing::Harness h;
    TestClient client;
    client.SendTransaction("skin", "EUR", 2, 0.99, "t1", "", "", "");
    // Two items at 0.99 make 1.98, reported as 198. The payload is there at once, without
    // advancing the clock, unlike a batched event.
    ASSERT_EQ(client.payloads.size(), 1u);
    EXPECT_NEAR(std::get<double>(*client.payloads[0].Find("ltv_iap")), 198, 1e-6);
}

TEST(OrvaneUserProperties, ReservedNamesAreRenamedAndAbsentValuesStoreNothing) {
    engine::testing::Harness h;
    TestClient client;
    client.SetUserProperty("country", std::string("fr"));
    client.SetUserProperty("init", std::string());
    // Each call sends a payload of its own, and the second still holds the property from the
    // first: a payload carries the whole set, not just the change.
    ASSERT_EQ(client.payloads.size(), 2u);
    EXPECT_EQ(Text(client.payloads[1], "custom_country"), "fr");
    EXPECT_EQ(Text(client.payloads[1], "country"), "<absent>");
    EXPECT_EQ(Text(client.payloads[1], "init"), "<absent>");
    EXPECT_EQ(Text(client.payloads[1], "nb_sessions"), "1");
    EXPECT_TRUE(h.ConsoleHas("The key 'country' can't be used for an user property, it will be renamed 'custom_country'."));
}

}  // namespace
