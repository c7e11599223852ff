/*
 * Posts through RequestHandler and compares what the server received, how the promise settled and
 * what the console logged. Post adds fields such as language and device to the caller's, while
 * PostAsAdmin needs an open session, unless told to go without, and adds a device id and the
 * token. Requests advance only as frames are stepped, so a test waits for the promise before
 * reading the server's record. Failures arrive either as a VelkorError carrying the back end's
 * code or as a plain error with a message.
 */
#include <gtest/gtest.h>

#include "BackendFixture.h"
#include "persistence/backend/RequestHandler.h"

using namespace backend_test;
using namespace Velkor::Services;
namespace json = Velkor::Libs::JSON;

namespace {

using RequestHandlerTest = BackendFixture;

json::JSONObjectPtr Obj(const std::string& text) { return json::JSON::Parse(text).AsObject(); }

TEST_F(RequestHandlerTest, PostSendsTheCallersFieldsAndOursToTheSlugUrlAndLogsThemMasked) {
    // The reply carries a token too, so masking is checked for incoming as well as outgoing text,
    // while Value() must still hold the real one.
    server.SetReply(200, R"({"status":1,"data":{"a":1,"token":"server-secret"}})");
    auto params = Obj(R"({"name":"ann","password":"hunter2","nested":{"token":"t0k"}})");
    auto p = RequestHandler::Post("/signed/user/login", params);
    ASSERT_TRUE(StepUntilSettled(h, p));
    ASSERT_TRUE(p.IsResolved()) << RejectionText(p);
    EXPECT_EQ(p.Value()->Data.ToString(), R"({"a":1,"token":"server-secret"})");

    const Received r = server.Requests().at(0);
    EXPECT_EQ(r.path, "/org.golf/signed/user/login");
    // The caller's fields come first, in their own order, then the handler's. The timestamp
    // belongs to this signed route; /public/ping below is sent without one.
    EXPECT_EQ(FieldNames(r),
              (std::vector<std::string>{"name", "password", "nested", "timestamp", "app_version", "language", "device"}));
    EXPECT_EQ(Field(r, "password"), "hunter2");
    EXPECT_EQ(Field(r, "app_version"), "1.2.3");
    EXPECT_EQ(Field(r, "language"), "en");
    EXPECT_EQ(Field(r, "device"), "android");
    // The timestamp is in milliseconds, so the tolerance is one minute either way.
    EXPECT_NEAR(std::stod(Field(r, "timestamp")), double(h.Clock().UtcNowMs()), 60000.0);
    // The handler's fields land in the caller's object.
    EXPECT_TRUE(params->Has("device"));

    const std::string url = Url("/org.golf/signed/user/login");
    EXPECT_TRUE(h.ConsoleHas("[POST][-->]["));
    // The expected text stops after "nested" because the timestamp that follows differs on each
    // run. The token inside it shows that masking reaches nested objects.
    EXPECT_TRUE(h.ConsoleHas("][" + url + "] {\"name\":\"ann\",\"password\":\"********\",\"nested\":{\"token\":\"********\"}"));
    EXPECT_TRUE(h.ConsoleHas("[POST][<--][" + url + "] {\"data\":{\"a\":1,\"token\":\"********\"},\"status\":1,\"errors\":[]}"));
    for (const auto& line : h.Console()) {
        EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("server-secret"), std::string::npos) << line.text;
    }
}

TEST_F(RequestHandlerTest, UrlRule) {
    // Organization and application are joined by a dot when both are given, one alone stands by
    // itself, and "api" replaces them when both are absent or empty. A route that is already a
    // full URL is returned unchanged.
    struct Case {
        const char* route;
        std::optional<std::string> org, app;
        const char* url;
    } cases[] = {
        {"/public/member/login", "O", "A", "B/O.A/public/member/login"},
        {"/r", "O", std::nullopt, "B/O/r"},
        {"/r", std::nullopt, "A", "B/A/r"},
        {"/r", std::nullopt, std::nullopt, "B/api/r"},
        {"/r", "", "", "B/api/r"},
        {"https://other.invalid/x", "O", "A", "https://other.invalid/x"},
        {"http://other.invalid/x", std::nullopt, std::nullopt, "http://other.invalid/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestHandler::GetURL(c.route, "B", c.org, c.app), c.url) << c.route;
}

TEST_F(RequestHandlerTest, WithoutASelectedApplicationPostsToApiAndSendsNoVersion) {
    SelectApplication("");
    auto p = RequestHandler::Post("/public/ping", nullptr);
    ASSERT_TRUE(StepUntilSettled(h, p));
    const Received r = server.Requests().at(0);
    EXPECT_EQ(r.path, "/api/public/ping");
    EXPECT_EQ(FieldNames(r), (std::vector<std::string>{"language", "device"}));
}

TEST_F(RequestHandlerTest, TimeOutSettingIsMillisecondsSentAsWholeSeconds) {
    // Fractions round up, so 1 ms becomes 1 second and 1500 ms becomes 2; zero and negative
    // settings both give 0.
    struct Case {
        const char* ms;
        int seconds;
    } cases[] = {{"5000", 5}, {"1", 1}, {"1500", 2}, {"0", 0}, {"-3", 0}};
    for (const Case& c : cases) EXPECT_EQ(RequestHandler::TimeoutSeconds(c.ms), c.seconds) << c.ms;
}

// Every failure path settles the promise with the error the caller can act on.
TEST_F(RequestHandlerTest, FailureRepliesRejectWithTheFirstErrorOrAPlainError) {
    // The first row carries two errors, 601 and then 500, and expects 601: the first one decides
    // the rejection. The same code without the administrative flag leaves the session open.
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool admin;
        std::optional<int> code;  // a VelkorError's code, else a plain error
        std::string message;
        bool loggedOut;
    } cases[] = {
        {"601 on an administrative post logs out", 200,
         R"({"status":0,"errors":[{"code":601,"message":"bad token"},{"code":500,"message":"x"}]})", true, 601,
         "bad token", true},
        {"601 on a plain post only rejects", 200, R"({"status":0,"errors":[{"code":601,"message":"bad token"}]})", false,
         601, "bad token", false},
        {"702", 200, R"({"status":0,"errors":[{"code":702,"message":"done"}]})", true, 702, "done", false},
        {"an unknown code is kept", 200, R"({"status":0,"errors":[{"code":712,"message":"?"}]})", false, 712, "?", false},
        {"failure without errors", 200, R"({"status":0,"errors":[]})", false, std::nullopt,
         RequestHandler::kFailureWithoutError, false},
        {"HTTP 500 drops the body", 500, R"({"status":1})", false, std::nullopt, "HTTP/1.1 500 Internal Server Error",
         false},
        {"not JSON", 200, "<html>oops</html>", false, std::nullopt, "The reply is not a JSON object", false},
        {"a JSON array", 200, "[1]", true, std::nullopt, "The reply is not a JSON object", false},
    };
    for (const Case& c : cases) {
        // The session is reopened for each case because the first one logs out, and the console is
        // cleared so that an earlier error line cannot satisfy a later check.
        OpenSession("tok");
        h.ClearConsole();
        server.SetReply(c.status, c.body);
        auto p = c.admin ? RequestHandler::PostAsAdmin("/admin/x") : RequestHandler::Post("/public/x");
        ASSERT_TRUE(StepUntilSettled(h, p)) << c.name;
        ASSERT_TRUE(p.IsRejected()) << c.name;
        EXPECT_EQ(RejectionText(p), c.message) << c.name;
        // The type of the exception is part of the result. A VelkorError must carry the expected
        // code, and anything else is accepted only where the row has none, together with a logged
        // error line.
        try {
            std::rethrow_exception(p.Error());
        } catch (const VelkorError& e) {
            // Comparing as integers lets a code such as 712 be checked by its number.
            EXPECT_EQ(c.code, std::optional<int>(static_cast<int>(e.Code))) << c.name;
        } catch (...) {
            EXPECT_FALSE(c.code.has_value()) << c.name;
            EXPECT_TRUE(h.ConsoleHas("] ERROR : " + c.message, engine::LogLevel::Error)) << c.name;
        }
        EXPECT_EQ(MemberController::IsSessionOpen(), !c.loggedOut) << c.name;
    }
}

TEST_F(RequestHandlerTest, TransportFailuresRejectAndLogAnErrorLine) {
    SilentServer silent;
    struct Case {
        std::string base;
        std::string message;
    } cases[] = {{RefusedBase(), "Cannot connect to destination host"},
                 {"http://backend.invalid", "Cannot resolve destination host"}};
    for (const Case& c : cases) {
        OpenSession("tok");
        // The route is a full URL, so it replaces the configured server and each case reaches its
        // own unreachable host.
        auto p = RequestHandler::PostAsAdmin(c.base + "/admin/x");
        ASSERT_TRUE(StepUntilSettled(h, p)) << c.base;
        EXPECT_EQ(RejectionText(p), c.message);
        EXPECT_TRUE(h.ConsoleHas("[POST][<--][" + c.base + "/admin/x] ERROR : " + c.message, engine::LogLevel::Error));
    }
}

// The stored 5000 is five seconds, counted on the engine clock.
TEST_F(RequestHandlerTest, ASilentBackEndFailsAfterFiveSeconds) {
    SilentServer silent;
    auto p = RequestHandler::Post(silent.Base() + "/public/x");
    // Two frames come first, then 4.8 seconds leave the request pending and 0.3 more bring the
    // total past 5.
    h.Step(2);
    h.Advance(4.8);
    EXPECT_TRUE(p.IsPending());
    h.Advance(0.3);
    EXPECT_EQ(RejectionText(p), "Request timeout");
}

TEST_F(RequestHandlerTest, AdministrativePosts) {
    // Without a session: refused at once, logged, nothing sent.
    auto refused = RequestHandler::PostAsAdmin("/admin/member/get", std::nullopt, Obj(R"({"a":1})"));
    // The promise is already rejected when the call returns, with no frame stepped.
    ASSERT_TRUE(refused.IsRejected());
    try {
        std::rethrow_exception(refused.Error());
    } catch (const VelkorError& e) {
        EXPECT_EQ(e.Code, ERROR_STATUS::NOT_LOGGED_IN);
        EXPECT_STREQ(e.what(), "You are not logged in.");
    }
    EXPECT_TRUE(h.ConsoleHas("You are not logged in."));
    // A few frames give a request sent by mistake the chance to show up before the count is
    // checked.
    h.Step(5);
    EXPECT_EQ(server.Count(), 0u);

    // With one: the device, its id and the token, no timestamp even on a signed route.
    OpenSession("s3cret");
    auto p = RequestHandler::PostAsAdmin("/admin/signed/get", std::nullopt, json::JSONObject::Make());
    ASSERT_TRUE(StepUntilSettled(h, p));
    ASSERT_TRUE(p.IsResolved()) << RejectionText(p);
    const Received r = server.Requests().at(0);
    EXPECT_EQ(r.path, "/org.golf/admin/signed/get");
    EXPECT_EQ(FieldNames(r), (std::vector<std::string>{"device", "deviceId", "token"}));
    EXPECT_EQ(Field(r, "device"), "editor");
    // rfind limited to position 0 tests for a prefix; the rest of the id is left open.
    EXPECT_EQ(Field(r, "deviceId").rfind("ADMIN_", 0), 0u);
    EXPECT_EQ(Field(r, "token"), "s3cret");
    EXPECT_TRUE(h.ConsoleHas("\"token\":\"********\""));
    for (const auto& line : h.Console()) EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;

    // noCredentials sends without a session; the server address is the caller's.
    MemberController::LogOut();
    // With these flags the path starts with /api instead of the application's slug, though an
    // application is still selected.
    auto open = RequestHandler::PostAsAdmin("/admin/x", server.Base(), nullptr, false, false, true);
    ASSERT_TRUE(StepUntilSettled(h, open));
    // Index 1, because the request sent with the session is still recorded at index 0.
    EXPECT_EQ(server.Requests().at(1).path, "/api/admin/x");
}

}  // namespace
