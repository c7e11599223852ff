/*
 * Runs the member and application controllers against a fake backend. A test sets the reply,
 * starts a call, steps the harness until the promise settles, then checks both the request the
 * server received and the state kept on the client. An open session supplies the token for the
 * profile request, and profile and update results are written into ApplicationSettings. Calls
 * refused on the client are recognised by a request count that does not move.
 */
#include <gtest/gtest.h>

#include "../backend/BackendFixture.h"
#include "persistence/backend/VelkorError.h"
#include "persistence/member/MemberSession.h"
#include "persistence/settings/ApplicationSettings.h"

using namespace backend_test;
using namespace Velkor::Services;
namespace json = Velkor::Libs::JSON;

namespace {

using MemberLoginTest = BackendFixture;

TEST_F(MemberLoginTest, LoginOpensTheSessionWithTheRepliedOrTheDefaultDeviceId) {
    struct Case {
        const char* data;
        const char* deviceId;  // null: the "ADMIN_" default
    };
    // The first reply has no deviceId, so the session must make up its own; the second supplies
    // dev-9, which has to win.
    for (const Case& c : {Case{R"({"token":"t1"})", nullptr}, Case{R"({"token":"t2","deviceId":"dev-9"})", "dev-9"}}) {
        // Login does nothing while a session is open, so without this the second case would send
        // no request and keep the first session.
        MemberController::LogOut();
        server.SetReply(200, std::string(R"({"status":1,"data":)") + c.data + "}");
        auto login = MemberController::Login("ann@example.com", "hunter2");
        ASSERT_TRUE(StepUntilSettled(h, login));
        ASSERT_TRUE(login.IsResolved()) << RejectionText(login);
        const Received r = server.Requests().back();
        EXPECT_EQ(r.path, "/org.golf/public/member/login");
        EXPECT_EQ(Field(r, "mail"), "ann@example.com");
        EXPECT_EQ(Field(r, "password"), "hunter2");
        ASSERT_TRUE(MemberController::IsSessionOpen());
        const MemberSession& session = MemberController::Session();
        // The generated part of a default id is not fixed, so only its beginning is checked: rfind
        // from position 0 returns 0 when the text starts with the prefix and npos otherwise.
        if (c.deviceId)
            EXPECT_EQ(session.DeviceId, c.deviceId);
        else
            EXPECT_EQ(session.DeviceId.rfind("ADMIN_", 0), 0u);
    }
    // The password travels in the request fields, so this guards against request logging that
    // would print them.
    for (const auto& line : h.Console()) EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;

    // Signed in already: no request, no response.
    const auto sent = server.Count();
    // The session from the last case above is still open.
    auto again = MemberController::Login("ann@example.com", "hunter2");
    ASSERT_TRUE(again.IsResolved());
    EXPECT_FALSE(again.Value());
    // A few frames give a deferred request the chance to go out; comparing the counts at once
    // could miss it.
    h.Step(5);
    EXPECT_EQ(server.Count(), sent);
}

TEST_F(MemberLoginTest, AFailedLoginRejectsAndLeavesTheSessionClosed) {
    // The HTTP status is 200 and the failure sits in the envelope's status 0, so the client has to
    // look past the transport result.
    server.SetReply(200, R"({"status":0,"errors":[{"code":9,"message":"bad credentials"}]})");
    auto login = MemberController::Login("ann@example.com", "wrong");
    ASSERT_TRUE(StepUntilSettled(h, login));
    EXPECT_TRUE(login.IsRejected());
    EXPECT_FALSE(MemberController::IsSessionOpen());
}

TEST_F(MemberLoginTest, TheProfileStoresEveryApplicationThatIsNotArchived) {
    // No session is open yet. The refusal carries NOT_LOGGED_IN and comes from the client, as the
    // zero request count below shows.
    auto profile = MemberController::GetProfile();
    ASSERT_TRUE(StepUntilSettled(h, profile));
    ASSERT_TRUE(profile.IsRejected());
    try {
        std::rethrow_exception(profile.Error());
    } catch (const VelkorError& e) {
        EXPECT_EQ(e.Code, ERROR_STATUS::NOT_LOGGED_IN);
    }
    EXPECT_EQ(server.Count(), 0u);

    OpenSession("adm1n");
    server.SetReply(200, R"({"status":1,"data":{"profile":{"Organizations":[
        {"name":"Org","slug":"org","Applications":[
            {"slug":"live","OrganizationSlug":"org","versionNumber":"2.0.0"},
            {"slug":"old","OrganizationSlug":"org","isArchived":true}]},
        {"name":"Other","slug":"other","Applications":[{"slug":"side","OrganizationSlug":"other"}]}]}}})");
    auto cached = MemberController::GetProfileAndAddInCache();
    ASSERT_TRUE(StepUntilSettled(h, cached));
    ASSERT_TRUE(cached.IsResolved()) << RejectionText(cached);
    ASSERT_TRUE(cached.Value());
    EXPECT_EQ(cached.Value()->Organizations.size(), 2u);
    const Received r = server.Requests().back();
    EXPECT_EQ(r.path, "/api/admin/member/get");
    // Booleans are sent as the words true and false in the form fields, not as 1 and 0.
    EXPECT_EQ(Field(r, "withOrganizations"), "true");
    EXPECT_EQ(Field(r, "withApplications"), "true");
    EXPECT_EQ(Field(r, "token"), "adm1n");
    auto& apps = *ApplicationSettings::Instance();
    // Applications from both organisations end up in one flat set keyed by slug: live and side are
    // added, and old is left out because it is archived.
    EXPECT_TRUE(apps.hasKey("live"));
    EXPECT_TRUE(apps.hasKey("side"));
    EXPECT_FALSE(apps.hasKey("old"));
    // Filling the cache does not move the selection, so the fixture's application stays current.
    EXPECT_EQ(apps.selectedApplication, "golf");

    // A profile without organisations reads as an empty list.
    server.SetReply(200, R"({"status":1,"data":{"profile":{}}})");
    auto empty = MemberController::GetProfile();
    ASSERT_TRUE(StepUntilSettled(h, empty));
    ASSERT_TRUE(empty.IsResolved()) << RejectionText(empty);
    ASSERT_TRUE(empty.Value());
    EXPECT_TRUE(empty.Value()->Organizations.empty());
}

TEST_F(MemberLoginTest, AnUpdateMergesIntoTheSelectedApplicationAndSendsIt) {
    OpenSession("adm1n");
    server.SetReply(200, R"({"status":1,"data":{}})");
    // Only the name is given, so whatever else appears in the result or the request must come from
    // the stored application.
    auto update = ApplicationController::UpdateApplication(json::JSON::Parse(R"({"name":"Golf Deluxe"})").AsObject());
    ASSERT_TRUE(StepUntilSettled(h, update));
    ASSERT_TRUE(update.IsResolved()) << RejectionText(update);
    const auto& app = *update.Value();
    EXPECT_EQ(app.Name, "Golf Deluxe");
    // Fields the data did not name are kept.
    EXPECT_EQ(app.VersionNumber, "1.2.3");
    EXPECT_EQ(app.OrgSlug, "org");
    const Received r = server.Requests().back();
    EXPECT_EQ(r.path, "/org.golf/app-admin/application/update");
    EXPECT_EQ(Field(r, "name"), "Golf Deluxe");
    // The version was not part of the update, yet it is sent: the merge happens first and the
    // request carries the merged fields.
    EXPECT_EQ(Field(r, "versionNumber"), "1.2.3");
    // The stored entry changes too, so later readers of the settings see the new name without
    // fetching the profile again.
    EXPECT_EQ(ApplicationSettings::Instance()->GetApplication("golf")->Name, "Golf Deluxe");

    SelectApplication("");
    const auto sent = server.Count();
    // With nothing selected there is no target to merge into. The promise is already rejected on
    // return, and the steps below confirm that no request follows.
    auto none = ApplicationController::UpdateApplication(json::JSONObject::Make());
    EXPECT_TRUE(none.IsRejected());
    h.Step(3);
    EXPECT_EQ(server.Count(), sent);
}

}  // namespace
