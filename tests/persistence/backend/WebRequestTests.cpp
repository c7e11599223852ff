/*
 * Exercises WebRequest over real local sockets: form posts, file uploads, GET requests, JSON
 * downloads, query strings and the way each outcome settles its promise. A request runs as a
 * routine that advances with the harness frames, so a test starts it, steps until it settles, and
 * then compares what the server received or what the promise holds. Time-outs run on the stepped
 * clock and need a server that accepts but stays silent. FormFile is covered here too, because its
 * name, type and bytes decide what an upload sends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BackendServer.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/MainThreadExecutor.h"
#include "framework/web/WebRequest.h"

using namespace backend_test;
using Velkor::Tools::FormFile;
using Velkor::Tools::WebRequest;
namespace json = Velkor::Libs::JSON;

namespace {

struct WebRequestTest : ::testing::Test {
    engine::testing::Harness h;
    BackendServer server;
    // The main thread is registered before a request is started, because the routines are run
    // through MainThreadExecutor. Both log tags are switched on so that messages reach the console
    // that the tests search.
    WebRequestTest() {
        Velkor::Tools::MainThreadExecutor::initMainThread();
        Velkor::Tools::ShellLog::consoleTagEnablerObject().EnableTag(Velkor::Tools::LogSource::Shell, true);
        Velkor::Tools::ShellLog::consoleTagEnablerObject().EnableTag(Velkor::Tools::LogSource::Web, true);
    }
    // Returns the promise after stepping until it settles. A request that stays pending is
    // reported here but still returned, so callers test its state before reading a value.
    engine::Promise<json::JSONNodePtr> Post(json::JSONObjectPtr params, int timeout = 5,
                                            std::shared_ptr<const FormFile> file = nullptr) {
        auto p = WebRequest::PostRequest(server.Base() + "/form", params, timeout, file);
        EXPECT_TRUE(StepUntilSettled(h, p));
        return p;
    }
};

TEST_F(WebRequestTest, PostSendsOneFieldPerTopLevelKey) {
    // Null parameters still send one field, the placeholder pair Fill=Empty.
    auto p = Post(nullptr);
    ASSERT_TRUE(p.IsResolved());
    EXPECT_EQ(server.Requests().at(0).fields, (std::vector<std::pair<std::string, std::string>>{{"Fill", "Empty"}}));
    EXPECT_EQ(server.Requests()[0].contentType, "application/x-www-form-urlencoded");

    // An empty object gains "Fill" itself, so a second post sends it as an ordinary key.
    auto empty = json::JSONObject::Make();
    Post(empty);
    EXPECT_EQ(empty.ToString(), R"({"Fill":"Empty"})");

    auto params = json::JSON::Parse(R"({"s":"a b&c","n":1.5,"b":true,"o":{"k":[1,"x"]}})").AsObject();
    Post(params);
    // Index 2 is the third post of this test, after the null one and the empty object.
    const Received r = server.Requests().at(2);
    EXPECT_EQ(FieldNames(r), (std::vector<std::string>{"s", "n", "b", "o"}));
    EXPECT_EQ(Field(r, "s"), "a b&c");
    EXPECT_EQ(Field(r, "n"), "1.5");
    EXPECT_EQ(Field(r, "b"), "true");
    // A nested value is sent as its JSON text in a single field.
    EXPECT_EQ(Field(r, "o"), R"({"k":[1,"x"]})");
}

TEST_F(WebRequestTest, PostWithAFileGoesOutAsMultipartWithItsBoundary) {
    // The zero byte in the middle would cut the upload short if the content were handled as a C
    // string.
    auto file = std::make_shared<FormFile>(std::vector<std::uint8_t>{1, 2, 0, 3}, "shot.png");
    auto p = Post(json::JSON::Parse(R"({"a":"1"})").AsObject(), 5, file);
    ASSERT_TRUE(p.IsResolved());
    const Received r = server.Requests().at(0);
    EXPECT_EQ(r.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << r.contentType;
    EXPECT_EQ(Field(r, "a"), "1");
    ASSERT_EQ(r.files.count("file"), 1u);
    EXPECT_EQ(r.files.at("file").filename, "shot.png");
    EXPECT_EQ(r.files.at("file").content_type, "image/png");
    // The explicit length of 4 is needed because a string built from the bare literal would stop
    // at the zero byte.
    EXPECT_EQ(r.files.at("file").content, std::string("\x01\x02\x00\x03", 4));
}

// Runs one post for each combination of status and body, and compares either the resolved node's
// text or the rejection text. An empty expected error on a rejecting case means that its wording
// is not checked.
TEST_F(WebRequestTest, ReplyOutcomes) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool resolves;
        std::string error;  // rejection text, or the resolved node's text
    } cases[] = {
        {"json", 200, R"({"a":1})", true, R"({"a":1})"},
        {"empty body resolves with nothing", 200, "", true, "null"},
        {"error status drops the body", 500, R"({"status":0})", false, "HTTP/1.1 500 Internal Server Error"},
        {"broken JSON rejects instead of ending the routine", 200, R"({"a":"unterminated)", false, ""},
    };
    for (const Case& c : cases) {
        server.SetReply(c.status, c.body);
        auto p = Post(nullptr);
        // Reading the value or the rejection makes sense only once the promise has settled, so a
        // pending one ends the test here.
        ASSERT_FALSE(p.IsPending()) << c.name;
        EXPECT_EQ(p.IsResolved(), c.resolves) << c.name;
        if (c.resolves) {
            EXPECT_EQ(p.Value().ToString(), c.error) << c.name;
        } else if (!c.error.empty()) {
            EXPECT_EQ(RejectionText(p), c.error) << c.name;
        }
    }
}

TEST_F(WebRequestTest, GetResolvesOnSuccessAndRejectsErrorStatusesAndDeadHosts) {
    // These GET routes need a server of their own beside the fixture's, which serves the posts.
    httplib::Server get;
    get.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content(R"([1,2])", "text/json"); });
    get.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content(R"({"status":0})", "application/json");
    });
    // One request per connection, so no idle keep-alive connection holds up the shutdown at the
    // end.
    get.set_keep_alive_max_count(1);
    // Binding before the thread starts makes the port known for building the URLs.
    const int port = get.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop is called, hence the thread; the loop below waits until
    // the server is up. Destroying a joinable thread ends the program, so the checks up to the
    // join use EXPECT, which does not leave the test early.
    std::thread thread([&] { get.listen_after_bind(); });
    while (!get.is_running()) std::this_thread::yield();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    auto ok = WebRequest::GetRequest(base + "/ok");
    auto missing = WebRequest::GetRequest(base + "/missing");
    auto dead = WebRequest::GetRequest(RefusedBase() + "/x");
    for (auto* p : {&ok, &missing, &dead}) EXPECT_TRUE(StepUntilSettled(h, *p));
    EXPECT_EQ(ok.Value().ToString(), "[1,2]");
    EXPECT_EQ(RejectionText(missing), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(RejectionText(dead), "Cannot connect to destination host");
    EXPECT_TRUE(h.ConsoleHas("Cannot connect to destination host"));

    auto array = WebRequest::DownloadJSON(base + "/ok");
    auto none = WebRequest::DownloadJSON(base + "/missing");
    for (auto* p : {&array, &none}) EXPECT_TRUE(StepUntilSettled(h, *p));
    EXPECT_TRUE(array.IsResolved());
    // The body [1,2] is valid JSON and the download resolves, yet a top-level array arrives as an
    // absent value.
    EXPECT_TRUE(array.Value().IsAbsent());
    EXPECT_EQ(RejectionText(none), "HTTP/1.1 404 Not Found");
    // Must come before the join, because the thread returns only when the server has stopped.
    get.stop();
    thread.join();
}

TEST_F(WebRequestTest, TransportFailuresReject) {
    auto refused = WebRequest::PostRequest(RefusedBase() + "/x", nullptr, 5);
    // The .invalid top-level domain is reserved and does not resolve, so this fails at name
    // lookup, while the refused address fails at the connection.
    auto unresolved = WebRequest::PostRequest("http://backend.invalid/x", nullptr, 5);
    for (auto* p : {&refused, &unresolved}) EXPECT_TRUE(StepUntilSettled(h, *p));
    EXPECT_EQ(RejectionText(refused), "Cannot connect to destination host");
    EXPECT_EQ(RejectionText(unresolved), "Cannot resolve destination host");
}

// The time-out is counted on the engine clock: a stepped clock reaches it without waiting
// five real seconds, and nothing ends the request before it.
TEST_F(WebRequestTest, ASilentServerFailsAtItsTimeOutOnTheEngineClock) {
    SilentServer silent;
    auto p = WebRequest::PostRequest(silent.Base() + "/x", nullptr, 5);
    h.Step(1);  // the routine sends at the next frame
    // 4.9 seconds stay below the limit of 5; the further 0.2 brings the total to 5.1 and passes
    // it.
    h.Advance(4.9);
    EXPECT_TRUE(p.IsPending());
    h.Advance(0.2);
    EXPECT_EQ(RejectionText(p), "Request timeout");
}

TEST_F(WebRequestTest, TheEditorPostSettlesLikeAPostButNeverTimesOut) {
    // Runs the editor routine directly with its own form and promise. The routine settles the
    // promise it was given, so the returned one has to share its state.
    auto Start = [](const std::string& url) {
        engine::FormFields form;
        form.Add("who", "tool");
        engine::Promise<json::JSONNodePtr> promise;
        Velkor::Tools::MainThreadExecutor::ExecuteRoutine(WebRequest::PostRequestRoutineEditor(url, form, promise));
        return promise;
    };
    server.SetReply(200, R"({"a":1})");
    auto ok = Start(server.Base() + "/form");
    ASSERT_TRUE(StepUntilSettled(h, ok));
    EXPECT_EQ(ok.Value().ToString(), R"({"a":1})");
    EXPECT_EQ(Field(server.Requests().at(0), "who"), "tool");
    server.SetReply(500, R"({"status":0})");
    auto failed = Start(server.Base() + "/form");
    ASSERT_TRUE(StepUntilSettled(h, failed));
    EXPECT_EQ(RejectionText(failed), "HTTP/1.1 500 Internal Server Error");

    SilentServer silent;
    auto waiting = Start(silent.Base() + "/x");
    h.Step(1);
    // 6000 seconds is far beyond the 5 that end an ordinary post, and the extra frame gives the
    // routine a chance to react.
    h.Advance(6000);
    h.Step(1);
    EXPECT_TRUE(waiting.IsPending());
}

TEST_F(WebRequestTest, FormFileTypesPathsAndMissingContent) {
    // The type is looked up by the text after the last dot, or by the whole name when there is no
    // dot: "archive.tar.png" and "png" both give image/png, while "noext" gives nothing. Case
    // matters, so "photo.PNG" has no type.
    struct Case {
        const char* name;
        std::optional<std::string> mime;
    } cases[] = {{"photo.PNG", std::nullopt},   {"data.json", "text/json"}, {"bundle.assetbundle", "text"},
                 {"archive.tar.png", "image/png"}, {"png", "image/png"},      {"noext", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(FormFile(std::vector<std::uint8_t>{}, c.name).MimeType, c.mime) << c.name;

    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("formfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "b");
    // The temporary stream closes at the end of the statement, so the two bytes are on disk before
    // FormFile reads them.
    std::ofstream(dir / "b" / "c.json") << "{}";
    // Without a given name, the last part of the path is used.
    FormFile fromPath((dir / "b" / "c.json").string(), std::nullopt);
    EXPECT_EQ(fromPath.Name, "c.json");
    EXPECT_EQ(fromPath.MimeType, std::optional<std::string>("text/json"));
    EXPECT_EQ(fromPath.Bytes->size(), 2u);

    // A file that cannot be read still gives an object, but one without bytes, and the path
    // appears in the console.
    auto unreadable = std::make_shared<FormFile>((dir / "nothing.png").string(), std::nullopt);
    EXPECT_FALSE(unreadable->Bytes.has_value());
    EXPECT_TRUE(h.ConsoleHas("nothing.png"));
    auto p = WebRequest::PostRequest(server.Base() + "/x", nullptr, 5, unreadable);
    // Rejected at once, before a frame has run; the steps after it confirm that nothing is sent
    // later either.
    EXPECT_TRUE(p.IsRejected());
    h.Step(3);
    EXPECT_EQ(server.Count(), 0u);
    std::filesystem::remove_all(dir);
}

TEST(WebRequestQueryString, AppendsEscapedPairsWithTheRightSeparator) {
    auto q = json::JSON::Parse(R"({"a":1,"b":"x y&z"})").AsObject();
    EXPECT_EQ(WebRequest::BuildQueryString("http://h/p", q), "http://h/p?a=1&b=x%20y%26z");
    // The URL already has a query, so the first pair is joined with "&" instead of "?".
    EXPECT_EQ(WebRequest::BuildQueryString("http://h/p?k=v", q), "http://h/p?k=v&a=1&b=x%20y%26z");
    // An empty object still adds the question mark.
    EXPECT_EQ(WebRequest::BuildQueryString("http://h/p", json::JSONObject::Make()), "http://h/p?");
}

}  // namespace
