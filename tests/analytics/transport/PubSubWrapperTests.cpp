/*
 * Runs the Pub/Sub transport against a local server that plays both the token endpoint and the
 * publish endpoint. A publish needs a bearer token, which is obtained by posting a signed JWT, so
 * a successful run shows a token exchange followed by publishes. Tests step the harness until a
 * request or a console line shows up, then compare the recorded requests. The handlers run on
 * other threads and share the request list and reply statuses with the test. The settings test at
 * the end needs no server.
 */
#include "analytics/transport/PubSubWrapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TransportTestSupport.h"
#include "framework/extensions/DeviceNumberFormat.h"
#include "analytics/transport/HttpClientManager.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/crypto/Base64.h"
#include "engine/testing/Harness.h"
#include "tests/engine/web/LoopbackServer.h"

namespace Velkor::Cloud::Sdk::Google {
namespace {

using transport_testing::StepFor;
using transport_testing::StepUntil;
using Velkor::Services::ExternalServices::Analytics::EventParameters;

constexpr const char* kPassword = "abcdefghij";
constexpr const char* kEmail = "events@project.example";

struct Received {
    std::string path, body, authorization, contentType;
};

std::string Decode(const std::string& part) {
    auto bytes = engine::crypto::Base64UrlDecode(part);
    return bytes ? engine::crypto::AsText(*bytes) : std::string("<bad base64>");
}

// Cuts at each dot and keeps empty parts, so a signed JWT gives exactly three. For "ab.c" the loop
// pushes "ab" and moves start to 3; no further dot is found and the rest, "c", is pushed after the
// loop.
std::vector<std::string> Split(const std::string& token) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot; (dot = token.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(token.substr(start, dot - start));
    parts.push_back(token.substr(start));
    return parts;
}

class PubSubTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Number texts depend on the language, so it is fixed here: 2.25 is written with a point
        // in English, while the French test gets a comma.
        engine::Application::SetSystemLanguage("English");
        auto record = [this](const httplib::Request& req) {
            std::lock_guard lock(mutex);
            received.push_back({req.path, req.body, req.get_header_value("Authorization"),
                                req.get_header_value("Content-Type")});
        };
        server.server.Post("/oauth2/v4/token", [this, record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::lock_guard lock(mutex);
            res.status = tokenStatus;
            // The number goes up with every request, failed ones included, so the bearer of a
            // publish shows which exchange it came from.
            res.set_content("{\"access_token\":\"tok-" + std::to_string(++tokens) + "\",\"expires_in\":3600}",
                            "application/json");
        });
        server.server.Post(R"(/v1/projects/velkor-api/topics/(user_event|user_property):publish)",
                           [this, record](const httplib::Request& req, httplib::Response& res) {
                               record(req);
                               std::lock_guard lock(mutex);
                               res.status = publishStatus;
                               res.set_content("{\"messageIds\":[\"1\"]}", "application/json");
                           });
        server.Start();
        Configure(key.Path(), kPassword);
    }

    // Both hosts are the same loopback server, and requests are told apart by path. Tests call
    // this again to replace the key file or password given in SetUp.
    void Configure(const std::string& keyFile, const std::string& password) {
        PubSubSettings settings;
        settings.clientEmail = kEmail;
        settings.authHost = server.Url("");
        settings.pubSubHost = server.Url("");
        settings.keyFile = keyFile;
        settings.keyPassword = password;
        PubSubWrapper::Configure(settings);
    }

    std::vector<Received> Requests() {
        std::lock_guard lock(mutex);
        return received;
    }
    // Counts by substring, so "user_event" matches the whole publish path. It locks the mutex
    // through Requests() and must not be called while holding it.
    size_t CountOf(const std::string& pathPart) {
        size_t n = 0;
        for (const auto& r : Requests()) n += r.path.find(pathPart) != std::string::npos;
        return n;
    }
    // Init, then wait until its token request has been answered.
    void InitAndWaitForToken() {
        PubSubWrapper::Init();
        // TokenExpiracy is 0 as long as there is no token, also after a failed exchange, so this
        // waits for a success.
        ASSERT_TRUE(StepUntil(h, [] { return PubSubWrapper::Instance().TokenExpiracy() != 0; }));
    }
    // The values cover the text conversions that the exact-body test looks at: whole and
    // fractional numbers, a bool, and a string whose quotes need escaping in JSON.
    static std::vector<PubSubEvent> TwoEvents() {
        EventParameters first;
        first.Add("level", 3);
        first.Add("ratio", 0.5f);
        first.Add("won", true);
        EventParameters second;
        second.Add("mode", std::string("classic \"quoted\""));
        return {{"start game", 1.0f, first}, {"end game", 2.25f, second}};
    }

    // Declared first, so the file exists before anything uses it and is deleted after the harness
    // and the server are gone.
    transport_testing::TestKeyFile key{kPassword};
    engine::testing::LoopbackServer server;  // outlives the harness
    engine::testing::Harness h;
    std::mutex mutex;
    std::vector<Received> received;
    int tokens = 0;
    int tokenStatus = 200;
    int publishStatus = 200;
};

TEST_F(PubSubTest, TheTokenExchangePostsASignedTokenWithTheClaimsInOrder) {
    // Read before Init because the token is signed with the current second, and iat must match it
    // exactly.
    const int64_t now = engine::Time::UtcNowMs() / 1000;
    InitAndWaitForToken();
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/oauth2/v4/token");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    const std::string prefix = "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer&assertion=";
    ASSERT_EQ(requests[0].body.rfind(prefix, 0), 0u) << requests[0].body;
    const std::string token = requests[0].body.substr(prefix.size());

    auto parts = Split(token);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(Decode(parts[0]), "{\"typ\":\"JWT\",\"alg\":\"RS256\"}");
    const std::string aud = server.Url("/oauth2/v4/token");
    // exp lies 3300 seconds, or 55 minutes, after iat. The claims are compared as text, so their
    // order counts as well as their values.
    EXPECT_EQ(Decode(parts[1]), "{\"iss\":\"" + std::string(kEmail) + "\",\"scope\":\"" +
                                    server.Url("/auth/pubsub") + "\",\"aud\":\"" + aud +
                                    "\",\"iat\":" + std::to_string(now) + ",\"exp\":" + std::to_string(now + 3300) +
                                    "}");
    for (const auto& part : parts) EXPECT_EQ(part.find_first_of("+/="), std::string::npos);

    auto publicKey = engine::crypto::RsaKey::FromPublicPem(key.PublicPem());
    ASSERT_TRUE(publicKey);
    auto signature = engine::crypto::Base64UrlDecode(parts[2]);
    ASSERT_TRUE(signature);
    // An RS256 signature covers the encoded header and claims joined by the dot, not the decoded
    // JSON.
    const std::string signedPart = parts[0] + "." + parts[1];
    EXPECT_TRUE(publicKey->VerifySha256(engine::crypto::AsBytes(signedPart), *signature));

    EXPECT_TRUE(PubSubWrapper::IsReady());
    EXPECT_EQ(PubSubWrapper::Instance().AccessToken(), "tok-1");
    // The expiry follows the exp claim, not the 3600 seconds that the server names in expires_in.
    EXPECT_EQ(PubSubWrapper::Instance().TokenExpiracy(), now + 3300);

    // An independent JWT implementation accepts the same token with the public half.
    std::ofstream(key.Dir() / "token.txt") << token;
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the script opens them.
    std::ofstream(key.Dir() / "public.pem") << key.PublicPem();
    // Debian's own interpreter: the packaged JWT module lives there, not in other pythons on PATH.
    const std::string command = "/usr/bin/python3 '" + std::string(GOLF_TEST_DIR) + "/analytics/transport/verify_jwt.py' '" +
                                (key.Dir() / "token.txt").string() + "' '" + (key.Dir() / "public.pem").string() +
                                "' '" + aud + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    // release gives up the pipe so that pclose runs once and its exit status can be checked; the
    // deleter covers an exception before this point.
    EXPECT_EQ(::pclose(pipe.release()), 0) << output;
    // The space after the colon tells the script's own output from the claims as sent, which have
    // none.
    EXPECT_NE(output.find("\"iss\": \"" + std::string(kEmail) + "\""), std::string::npos) << output;
    EXPECT_NE(output.find("\"alg\": \"RS256\""), std::string::npos) << output;
}

TEST_F(PubSubTest, TwoEventsMakeOnePublishWithTheBearerAndTheExactBody) {
    InitAndWaitForToken();
    PubSubWrapper::SendEvents(TwoEvents(), false, "two events");
    ASSERT_TRUE(StepUntil(h, [&] { return h.ConsoleHas("was sent"); }));
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/v1/projects/velkor-api/topics/user_event:publish");
    EXPECT_EQ(requests[1].authorization, "Bearer tok-1");
    // One publish holds one message per event. Each starts with name and value, then the
    // parameters in the order they were added, all as strings: 1.0 becomes "1" and true becomes
    // "True".
    EXPECT_EQ(requests[1].body,
              R"({"messages":[{"attributes":{"name":"start game","value":"1","level":"3","ratio":"0.5","won":"True"}},)"
              R"({"attributes":{"name":"end game","value":"2.25","mode":"classic \"quoted\""}}]})");
    EXPECT_TRUE(h.ConsoleHas("PubSubWrapper: Sending two events"));
    EXPECT_TRUE(h.ConsoleHas("PubSubWrapper: Message containing two events was sent"));
}

TEST_F(PubSubTest, UserPropertiesAndDecimalsFollowTheDeviceNumberFormat) {
    engine::Application::SetSystemLanguage("French");
    InitAndWaitForToken();
    EventParameters props;
    props.Add("rewarded count", 2);
    props.Add("play time", 12.5f);
    PubSubWrapper::SetUserProperty(props, "");
    ASSERT_TRUE(StepUntil(h, [&] { return CountOf("user_property") == 1; }));
    // Properties make a single message without the name and value attributes of an event. 12.5 is
    // written "12,5" in French, and the whole number does not change.
    EXPECT_EQ(Requests().back().body,
              R"({"messages":[{"attributes":{"rewarded count":"2","play time":"12,5"}}]})");
    // Without a debug text nothing is written about the publish.
    StepFor(h, 0.1);
    EXPECT_FALSE(h.ConsoleHas("PubSubWrapper:"));
}

TEST_F(PubSubTest, BodiesRefuseReservedParameterNamesAndAbsentValues) {
    EventParameters named;
    // "name" is the attribute that holds the event's own name, so a parameter called that would
    // collide with it.
    named.Add("name", 1);
    EXPECT_THROW(PubSubWrapper::GenerateMessages({{"e", 1.0f, named}}), std::invalid_argument);
    EventParameters absent;
    absent.Add("gone", std::monostate{});
    EXPECT_THROW(PubSubWrapper::GenerateMessage(absent), std::invalid_argument);
    EXPECT_THROW(PubSubWrapper::SendEvents({}, false, ""), std::logic_error);
}

TEST_F(PubSubTest, ATokenIsReusedForFiftyMinutesAndRenewedAfter) {
    InitAndWaitForToken();
    const int64_t signedAt = engine::Time::UtcNowMs() / 1000;
    h.Clock().Advance(10 * 60);
    // 10 minutes after signing, 45 of the token's 55 are left, so it is used again.
    PubSubWrapper::SendEvents(TwoEvents(), false, "later");
    ASSERT_TRUE(StepUntil(h, [&] { return CountOf("user_event") == 1; }));
    EXPECT_EQ(CountOf("/oauth2/v4/token"), 1u);

    // At 51 minutes the token has 4 left and is already renewed, ahead of its expiry. The time is
    // set from signedAt so that the earlier advance does not add to it.
    h.Clock().SetUtcNowMs((signedAt + 51 * 60) * 1000);
    PubSubWrapper::SendEvents(TwoEvents(), true, "");
    ASSERT_TRUE(StepUntil(h, [&] { return CountOf("user_event") == 2; }));
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].path, "/oauth2/v4/token");
    EXPECT_EQ(requests[3].authorization, "Bearer tok-2");
}

TEST_F(PubSubTest, AFailedExchangeSendsNothingWithAnEmptyBearerAndIsTriedAgain) {
    tokenStatus = 500;
    PubSubWrapper::Init();
    ASSERT_TRUE(StepUntil(h, [&] { return h.ConsoleHas("GetAccessToken failed : HTTP 500"); }));
    EXPECT_EQ(PubSubWrapper::Instance().TokenExpiracy(), 0);
    EXPECT_FALSE(PubSubWrapper::IsInitializing());

    PubSubWrapper::SendEvents(TwoEvents(), false, "x");
    ASSERT_TRUE(StepUntil(h, [&] { return h.ConsoleHas(PubSubWrapper::kNoTokenDropped); }));
    EXPECT_EQ(CountOf("user_event"), 0u);
    // The send asked for a token once more, which makes the second exchange, and dropped its
    // events when that failed too.
    EXPECT_EQ(CountOf("/oauth2/v4/token"), 2u);

    // A failed set-up leaves the flag clear, so asking again starts a new one.
    {
        std::lock_guard lock(mutex);
        tokenStatus = 200;
    }
    EXPECT_FALSE(PubSubWrapper::IsReady());
    ASSERT_TRUE(StepUntil(h, [] { return PubSubWrapper::IsReady(); }));
    // Just one more exchange, even if the wait above polled IsReady repeatedly: a call made while
    // a set-up is running does not start another.
    EXPECT_EQ(CountOf("/oauth2/v4/token"), 3u);
}

TEST_F(PubSubTest, ARefusedPublishIsLoggedAsFailedNotAsSent) {
    InitAndWaitForToken();
    publishStatus = 403;
    PubSubWrapper::SendEvents(TwoEvents(), false, "refused");
    // The server's body is the same as for a success; the status alone marks the publish as
    // refused.
    ASSERT_TRUE(StepUntil(h, [&] { return h.ConsoleHas("PushMessage failed : HTTP 403", engine::LogLevel::Error); }));
    EXPECT_FALSE(h.ConsoleHas("was sent"));
    EXPECT_FALSE(PubSubWrapper::IsInitializing());
}

TEST_F(PubSubTest, AMissingKeyFileIsReportedAndNothingIsSent) {
    Configure((key.Dir() / "missing.p12").string(), kPassword);
    PubSubWrapper::Init();
    ASSERT_TRUE(StepUntil(h, [&] { return h.ConsoleHas(PubSubWrapper::kKeyError, engine::LogLevel::Error); }));
    // The first publish finds the recorded error, reports it again and is dropped.
    h.ClearConsole();
    PubSubWrapper::SendEvents(TwoEvents(), false, "a");
    // No stepping is needed, as the recorded error is logged within the call. The console was
    // cleared first, or the line from Init would satisfy this check.
    EXPECT_TRUE(h.ConsoleHas(PubSubWrapper::kKeyError, engine::LogLevel::Error));
    // The next one tries the key file again, fails again, and is dropped for want of a token.
    h.ClearConsole();
    PubSubWrapper::SendEvents(TwoEvents(), false, "b");
    ASSERT_TRUE(StepUntil(h, [&] { return h.ConsoleHas(PubSubWrapper::kNoTokenDropped); }));
    EXPECT_TRUE(h.ConsoleHas(PubSubWrapper::kKeyError));
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(PubSubWrapper::IsInitializing());
}

TEST_F(PubSubTest, AWrongPasswordFailsTheSetUpWithoutShowingThePassword) {
    Configure(key.Path(), "wrongpassw");
    PubSubWrapper::Init();
    ASSERT_TRUE(StepUntil(h, [&] { return h.ConsoleHas("GetAccessToken failed : ", engine::LogLevel::Error); }));
    EXPECT_FALSE(h.ConsoleHas("wrongpassw"));
    PubSubWrapper::SendEvents(TwoEvents(), false, "c");
    ASSERT_TRUE(StepUntil(h, [&] { return h.ConsoleHas(PubSubWrapper::kNoTokenDropped); }));
    // The key file cannot be opened, so nothing can be signed and not even a token request goes
    // out.
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(PubSubWrapper::IsInitializing());
    EXPECT_FALSE(PubSubWrapper::IsReady());
}

TEST(PubSubSettingsTest, TheEnvironmentOverlaysTheUsersFileOverTheDefaults) {
    // Used for its scratch directory alone, which the destructor removes together with the
    // settings file.
    transport_testing::TestKeyFile scratch{"unusedpass"};
    const auto file = (scratch.Dir() / "pubsub.json").string();
    std::ofstream(file) << R"({"clientEmail":"a@b.example","authHost":"https://auth.example","timeoutSeconds":5,)"
                           R"("keyFile":"/from/file.p12"})";
    ::setenv("GOLF_PUBSUB_SETTINGS", file.c_str(), 1);
    ::setenv("GOLF_PUBSUB_KEY_FILE", "/from/env.p12", 1);
    ::setenv("GOLF_PUBSUB_KEY_PASSWORD", "envsecret", 1);
    std::string error;
    // The variables are cleared right after this read, so that the second FromEnvironment below
    // finds none of them set.
    auto settings = PubSubSettings::FromEnvironment(&error);
    ::unsetenv("GOLF_PUBSUB_SETTINGS");
    ::unsetenv("GOLF_PUBSUB_KEY_FILE");
    ::unsetenv("GOLF_PUBSUB_KEY_PASSWORD");
    EXPECT_EQ(error, "");
    // Three layers meet here: pubSubHost is in neither the file nor the environment and keeps its
    // default, timeoutSeconds comes from the file, and keyFile is in both, where the environment
    // wins.
    EXPECT_EQ(settings.clientEmail, "a@b.example");
    EXPECT_EQ(settings.authHost, "https://auth.example");
    EXPECT_EQ(settings.pubSubHost, PubSubSettings{}.pubSubHost);
    EXPECT_EQ(settings.timeoutSeconds, 5);
    EXPECT_EQ(settings.keyFile, "/from/env.p12");
    EXPECT_EQ(settings.keyPassword, "envsecret");

    // Nothing configured: no key, so the transport reports the missing key and sends nothing.
    auto none = PubSubSettings::FromEnvironment();
    EXPECT_TRUE(none.keyFile.empty());
    EXPECT_TRUE(none.keyPassword.empty());
    PubSubSettings broken;
    // Valid JSON, but an array rather than an object of settings, so the merge is refused.
    EXPECT_FALSE(broken.MergeJson("[1,2]", &error));
}

}  // namespace
}  // namespace Velkor::Cloud::Sdk::Google
