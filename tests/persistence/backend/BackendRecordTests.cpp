/*
 * Checks the records exchanged with the back end or kept in settings, with no server involved:
 * response envelopes, requests, workspace settings, applications and member sessions. Most tests
 * parse a small JSON text, look at the fields and compare the written form as an exact string, so
 * key order and omitted keys count as well. Tests that touch shared settings or engine state
 * create a harness first.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/testing/Harness.h"
#include "persistence/backend/APIRequest.h"
#include "persistence/backend/APIResponse.h"
#include "persistence/member/MemberSession.h"
#include "persistence/settings/Application.h"
#include "persistence/settings/WorkspaceSettings.h"

using namespace Velkor::Services;
namespace json = Velkor::Libs::JSON;

namespace {

json::JSONObjectPtr Obj(const std::string& text) { return json::JSON::Parse(text).AsObject(); }

// Missing data reads as an empty object, but data that is an array reads as null. A missing status
// is 0, and errors given as plain text yield no entries.
TEST(APIResponseReading, EnvelopeCases) {
    struct Case {
        const char* reply;
        int status;
        const char* data;  // nullptr: null data
        std::size_t errors;
    } cases[] = {
        {R"({"status":1,"data":{"a":1}})", 1, R"({"a":1})", 0},
        {R"({"status":1})", 1, "{}", 0},
        {R"({"data":[1]})", 0, nullptr, 0},
        {R"({"status":0,"errors":"no"})", 0, "{}", 0},
        {R"({"status":0,"errors":[{"code":601,"message":"m"},{"code":712}]})", 0, "{}", 2},
    };
    for (const Case& c : cases) {
        APIResponse r(Obj(c.reply));
        EXPECT_EQ(r.Status, c.status) << c.reply;
        // Null data is checked through IsAbsent first; the text is compared only when the case
        // expects some.
        EXPECT_EQ(r.Data.IsAbsent(), c.data == nullptr) << c.reply;
        if (c.data) {
            EXPECT_EQ(r.Data.ToString(), c.data) << c.reply;
        }
        EXPECT_EQ(r.Errors.size(), c.errors) << c.reply;
    }
    // An error entry that is not an object is refused, unlike an "errors" value that is not a
    // list.
    EXPECT_THROW(APIResponse(Obj(R"({"errors":[1]})")), std::invalid_argument);
    EXPECT_THROW(APIResponse(json::JSONObjectPtr()), std::invalid_argument);
}

TEST(APIResponseReading, JSONAndReadableForms) {
    APIResponse r(Obj(R"({"status":0,"data":{"a":1},"errors":[{"code":601,"message":"bad"},{"code":712,"message":"?"}]})"));
    EXPECT_EQ(r.ToJSON().ToString(),
              R"({"data":{"a":1},"status":0,"errors":[{"code":601,"message":"bad"},{"code":712,"message":"?"}]})");
    // Code 601 has a name and is printed as WRONG_TOKEN; 712 has none, so its number is printed
    // and also kept in the record.
    EXPECT_EQ(r.ToString(),
              "Status : ERROR\nData : {\"a\":1}\nErrors : [\tCode : WRONG_TOKEN\n\tMessage : bad\n\tCode : 712\n\tMessage : ?\n]");
    EXPECT_EQ(static_cast<int>(r.Errors[1].Code), 712);
    EXPECT_EQ(ErrorStatusCount(), 41);

    // A response built from nothing counts as a success with empty data.
    EXPECT_EQ(APIResponse().ToJSON().ToString(), R"({"data":{},"status":1,"errors":[]})");
    auto valid = LoginResponse::ValidResponse();
    EXPECT_EQ(valid->Status, 1);
    EXPECT_FALSE(valid->IsNewUser);
    EXPECT_FALSE(valid->MergeFrom.has_value());
    EXPECT_EQ(LoginResponse::InvalidResponse()->Status, 0);
    // The login fields are taken from inside "data", not from the envelope.
    LoginResponse merged(APIResponse(Obj(R"({"status":1,"data":{"new_user":true,"mergeFrom":"u1"}})")));
    EXPECT_TRUE(merged.IsNewUser);
    EXPECT_EQ(merged.MergeFrom, std::optional<std::string>("u1"));
}

TEST(APIRequestRecord, AdminRoutesAndRoundTrip) {
    EXPECT_TRUE(APIRequest("/app-admin/application/update", nullptr, false).UseAdmin());
    EXPECT_TRUE(APIRequest("/master/x", nullptr, false).UseAdmin());
    EXPECT_FALSE(APIRequest("/public/member/login", nullptr, false).UseAdmin());
    // The match is case-sensitive, so "/ADMIN/x" is not an admin route.
    EXPECT_FALSE(APIRequest("/ADMIN/x", nullptr, false).UseAdmin());
    APIRequest original("/admin/x", Obj(R"({"k":[1,{"z":"y"}]})"), true);
    APIRequest copy;
    // Feeding the written form back must reproduce the route, the nested parameters and the slug
    // flag.
    copy.Init(original.ToJSON());
    EXPECT_EQ(copy.ToJSON().ToString(), R"({"route":"/admin/x","parameters":{"k":[1,{"z":"y"}]},"useAppSlug":true})");
}

TEST(WorkspaceSettingsRecord, UrlsEnvironmentAndJSON) {
    engine::testing::Harness h;
    WorkspaceSettings ws;
    ws.ProductionHost = "backend.example.invalid";
    EXPECT_EQ(ws.GetUrl(), "https://backend.example.invalid");
    // No local address has been given yet, so the host part is blank.
    EXPECT_EQ(ws.GetUrl(ENVIRONMENT::LOCAL), "http://:3000");
    EXPECT_THROW(ws.GetUrl(static_cast<ENVIRONMENT>(7)), std::invalid_argument);
    ws.Init(Obj(R"({"environment":"LOCAL","localIP":"10.0.0.2","requestTimeout":800,"customSymbols":["A","B"]})"));
    // Without an argument the URL follows the record's own environment, which Init has just set to
    // LOCAL.
    EXPECT_EQ(ws.GetUrl(), "http://10.0.0.2:3000");
    // The static call reads the shared settings, not this local record, and so still gives
    // PRODUCTION.
    EXPECT_EQ(WorkspaceSettings::GetEnvironment(), ENVIRONMENT::PRODUCTION);
    // An unknown environment name is ignored and the previous value stays. Keys missing from the
    // JSON keep their values too, as the written form below shows.
    ws.Init(Obj(R"({"environment":"STAGING"})"));
    EXPECT_EQ(ws.Environment, ENVIRONMENT::LOCAL);
    EXPECT_EQ(ws.ToJSON().ToString(),
              R"({"environment":"LOCAL","requestTimeout":800,"customSymbols":["A","B"],"localIP":"10.0.0.2"})");
    ws.Save(Obj(R"({"customSymbols":["X"]})"));
    EXPECT_EQ(ws.CustomSymbols, (std::vector<std::string>{"X"}));
    // Symbols may also come as an object, whose keys become the list. Either form replaces the
    // earlier symbols and does not add to them.
    ws.Save(Obj(R"({"customSymbols":{"A":true}})"));
    EXPECT_EQ(ws.CustomSymbols, (std::vector<std::string>{"A"}));
    // The shipped asset: a placeholder host and the 5000 ms time-out.
    EXPECT_EQ(WorkspaceSettings::Instance()->RequestTimeout, 5000);
    EXPECT_EQ(WorkspaceSettings::Instance()->GetUrl(ENVIRONMENT::PRODUCTION), "https://backend.example.invalid");
}

TEST(ApplicationRecords, ReadWriteAndVersionCodes) {
    engine::testing::Harness h;
    Application app(Obj(R"({"name":"Golf","slug":"golf","buildNumber":4,"versionNumber":"1.2.3",
        "storeConfig":{"androidKeystorePassword":"pw","androidBundleId":"b"},"modules":{"m":{"x":1}}})"));
    // Each part after the first takes two decimal digits: 1.2.3 with build 4 gives 1000000 + 20000
    // + 300 + 4 = 1020304.
    EXPECT_EQ(app.GetAndroidVersionCode(), 1020304);
    EXPECT_EQ(app.StoreConfig->AndroidKeyStorePassword, "pw");
    EXPECT_EQ(app.ToJSON().ToString(),
              R"({"name":"Golf","slug":"golf","versionNumber":"1.2.3","buildNumber":4,"isArchived":false,)"
              R"("storeConfig":{"androidBundleId":"b"},"modules":{"m":{"x":1}}})");  // no secret in the stored form
    app.VersionNumber = "1.2";
    // A version with too few parts gives 0, while a part that is not a number throws.
    EXPECT_EQ(app.GetAndroidVersionCode(), 0);
    app.VersionNumber = "1.x.3";
    EXPECT_THROW(app.GetAndroidVersionCode(), std::invalid_argument);
    // A record without a version takes the running application's.
    Application unversioned(Obj(R"({"slug":"s"})"));
    EXPECT_EQ(unversioned.VersionNumber, engine::Application::Version());
    Application nulled;
    // Clearing the version first shows that Init fills it in again when the JSON brings none.
    nulled.VersionNumber.reset();
    nulled.Init(Obj("{}"));
    EXPECT_EQ(nulled.VersionNumber, std::optional<std::string>("0.1.0"));
}

TEST(MemberSessions, FreshLoggedOutAndJSON) {
    engine::testing::Harness h;
    EXPECT_FALSE(MemberController::IsSessionOpen());
    EXPECT_FALSE(MemberController::IsSessionOpen(ENVIRONMENT::LOCAL));
    // A device id with this prefix exists before any session has been opened.
    EXPECT_EQ(MemberController::Session().DeviceId.rfind("ADMIN_", 0), 0u);
    MemberController::Session().Open(Obj(R"({"token":"t"})"));
    // Each environment has its own session, and a device id in the JSON replaces the generated
    // one.
    MemberController::Session(ENVIRONMENT::LOCAL).Open(Obj(R"({"token":"l","deviceId":"d"})"));
    EXPECT_EQ(MemberController::Session(ENVIRONMENT::LOCAL).DeviceId, "d");
    // Without an argument this closes only the current environment's session; the LOCAL one stays
    // open.
    MemberController::LogOut();
    EXPECT_FALSE(MemberController::IsSessionOpen());
    EXPECT_TRUE(MemberController::IsSessionOpen(ENVIRONMENT::LOCAL));
    // After logging out the token key is left out altogether, not written as null.
    EXPECT_EQ(MemberController::Session().ToJSON()->Has("token"), false);
}

}  // namespace
