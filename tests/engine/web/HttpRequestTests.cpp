/*
 * Exercises HttpRequest from building a request to reading its response, mostly against a loopback
 * server. SetUp registers the routes and then starts the server; a test sends a request, steps
 * frames with StepUntilDone and reads Response(). The form and text routes copy what they receive
 * into a shared record, so tests can check the bytes that really went out. Local files, failed
 * connections and the frame at which a reply is handed over are covered too, and the header
 * container is tested without a server.
 */
#include "engine/web/HttpRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "LoopbackServer.h"
#include "engine/async/MainThread.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/web/WebTexture.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

// Steps frames until the request is done, giving the worker real time between frames.
bool StepUntilDone(testing::Harness& h, const HttpRequest& request, std::chrono::milliseconds limit = 5000ms) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
        h.Step();
    }
    return true;
}

// Holds what the form and text routes received last. Each request overwrites the one before, so a
// test reads it after its own request is done, holding the mutex because the handlers run on
// another thread.
struct Recorded {
    std::mutex mutex;
    std::string body, contentType, ifNoneMatch, custom;
    httplib::MultipartFormDataMap files;
};

class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The routes keep copies of this lambda. It captures only the fixture pointer, so those
        // copies stay valid after SetUp returns.
        auto record = [this](const httplib::Request& req) {
            std::lock_guard lock(seen.mutex);
            seen.body = req.body;
            seen.contentType = req.get_header_value("Content-Type");
            seen.custom = req.get_header_value("X-Custom");
            seen.files = req.files;
        };
        server.server.Post("/form", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("{\"ok\":true}", "application/json");
        });
        server.server.Get("/text", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("hello", "text/plain");
        });
        server.server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{\"error\":\"broken\"}", "application/json");
        });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        server.server.Get("/picture", [this](const httplib::Request& req, httplib::Response& res) {
            // The quotes are part of an ETag's value, so the client has to send them back
            // unchanged to get the 304.
            if (req.get_header_value("If-None-Match") == "\"v1\"") {
                res.status = 304;
                return;
            }
            res.set_header("ETag", "\"v1\"");
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        // Answers later than the text route does, so two requests sent together get their replies
        // out of sending order.
        server.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(200ms);
            res.set_content("late", "text/plain");
        });
        server.server.Get("/to-disk", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // The sides differ so that a swapped width and height would show. The bytes are encoded
        // before the server starts, which lets the picture route read them without a lock.
        Texture2D image(3, 2);
        png = image.EncodeToPNG();
        server.Start();
    }

    LoopbackServer server;  // outlives the harness, whose reset closes the idle connections
    testing::Harness h;
    Recorded seen;
    std::vector<std::uint8_t> png;
};

// The names are deliberately not in alphabetical order, so sorting the fields would change the
// body.
TEST_F(HttpRequestTest, UrlEncodedFieldsGoOutInInsertionOrder) {
    FormFields fields;
    fields.Add("zeta", "1");
    fields.Add("alpha", "two words");
    fields.Add("json", "{\"a\":[1,2]}");
    fields.Add("odd", "&=+%\xC3\xA9");
    HttpRequest request = HttpRequest::Post(server.Url("/form"), fields);
    request.SetHeader("X-Custom", "kept");
    request.Send();
    ASSERT_TRUE(StepUntilDone(h, request));

    EXPECT_EQ(request.Response().result, HttpResult::Success);
    EXPECT_EQ(request.Response().status, 200);
    EXPECT_EQ(request.Response().Text(), "{\"ok\":true}");
    std::lock_guard lock(seen.mutex);
    // A space becomes a plus, while the separators in the last value are escaped: & = + % turn
    // into %26 %3D %2B %25. The two UTF-8 bytes of the accented letter are escaped one by one as
    // %C3%A9.
    EXPECT_EQ(seen.body, "zeta=1&alpha=two+words&json=%7B%22a%22%3A%5B1%2C2%5D%7D&odd=%26%3D%2B%25%C3%A9");
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.custom, "kept");
}

TEST_F(HttpRequestTest, MultipartCarriesTheFilePartAndTheFieldsUnderItsBoundary) {
    FormFields fields;
    fields.Add("b", "2");
    fields.Add("a", "x y");
    // The zero byte, the line break and 0xFF would expose a body that is cut at a terminator or
    // treated as text.
    FormFilePart file{"file", "shot.png", "image/png", {0x89, 'P', 'N', 'G', 0x00, '\r', '\n', 0xFF}};
    HttpRequest request = HttpRequest::Post(server.Url("/form"), fields, file);
    // Headers and body are complete before Send, so the boundary can be taken from the header and
    // looked for in the body.
    const std::string contentType = *request.Headers().Get("Content-Type");
    ASSERT_TRUE(contentType.starts_with("multipart/form-data; boundary="));
    const std::string boundary = contentType.substr(contentType.find('=') + 1);
    const std::string body(request.Body().begin(), request.Body().end());
    EXPECT_TRUE(body.starts_with("--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"shot.png\""));
    // The order is checked in the raw body because the server's map sorts the parts by name and
    // would hide it.
    EXPECT_LT(body.find("name=\"b\""), body.find("name=\"a\""));

    request.Send();
    ASSERT_TRUE(StepUntilDone(h, request));
    ASSERT_EQ(request.Response().result, HttpResult::Success);
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.contentType, contentType);
    ASSERT_EQ(seen.files.count("file"), 1u);
    const auto& part = seen.files.find("file")->second;
    EXPECT_EQ(part.filename, "shot.png");
    EXPECT_EQ(part.content_type, "image/png");
    EXPECT_EQ(part.content, std::string(file.bytes.begin(), file.bytes.end()));
    EXPECT_EQ(seen.files.find("a")->second.content, "x y");
    EXPECT_EQ(seen.files.find("b")->second.content, "2");
}

TEST_F(HttpRequestTest, FilePartWithoutTypeAndQuotesInNamesStayWellFormed) {
    // Written out raw, the quote would end the filename early and the line break would end the
    // header line. The empty type checks the fallback to application/octet-stream.
    FormFilePart file{"file", "we\"ird\r\nname.bin", "", {1, 2, 3}};
    HttpRequest request = HttpRequest::Post(server.Url("/form"), FormFields{}, file);
    request.Send();
    ASSERT_TRUE(StepUntilDone(h, request));
    std::lock_guard lock(seen.mutex);
    ASSERT_EQ(seen.files.count("file"), 1u);
    EXPECT_EQ(seen.files.find("file")->second.content_type, "application/octet-stream");
    EXPECT_EQ(seen.files.find("file")->second.content, "\x01\x02\x03");
    // A single part shows that the odd filename did not split the body into further parts.
    EXPECT_EQ(seen.files.size(), 1u);
}

TEST_F(HttpRequestTest, StatusClassesKeepStatusErrorTextAndBody) {
    struct Case {
        std::string path;
        HttpResult result;
        long status;
        std::string error, body;
    };
    // An HTTP error status is still a complete reply. For /missing the result is ProtocolError
    // with status 404, the error text is the status line, and the body "nothing here" is kept.
    const Case cases[] = {
        {"/text", HttpResult::Success, 200, "", "hello"},
        {"/fail", HttpResult::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error", "{\"error\":\"broken\"}"},
        {"/missing", HttpResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", "nothing here"},
    };
    for (const auto& c : cases) {
        HttpRequest request = HttpRequest::Get(server.Url(c.path));
        request.Send();
        ASSERT_TRUE(StepUntilDone(h, request)) << c.path;
        const HttpResponse& r = request.Response();
        EXPECT_EQ(r.result, c.result) << c.path;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.error, c.error) << c.path;
        EXPECT_EQ(r.Text(), c.body) << c.path;
    }
}

TEST_F(HttpRequestTest, ConditionalPictureGetsEtagThenNotModified) {
    HttpRequest first = HttpRequest::Get(server.Url("/picture"));
    first.Send();
    ASSERT_TRUE(StepUntilDone(h, first));
    ASSERT_TRUE(first.Response().IsSuccess());
    // The server sends the name as ETag; the lower-case lookup relies on header names ignoring
    // case.
    const auto etag = first.Response().headers.Get("etag");
    ASSERT_TRUE(etag);
    EXPECT_EQ(*etag, "\"v1\"");
    auto texture = TextureFromResponse(first.Response());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);

    HttpRequest second = HttpRequest::Get(server.Url("/picture"));
    second.SetHeader("If-None-Match", *etag);
    second.Send();
    ASSERT_TRUE(StepUntilDone(h, second));
    // A 304 counts as Success although it carries no picture. Its body is empty and
    // TextureFromResponse returns null, so code that sends If-None-Match has to check NotModified
    // before it expects a texture.
    EXPECT_EQ(second.Response().result, HttpResult::Success);
    EXPECT_TRUE(second.Response().NotModified());
    EXPECT_TRUE(second.Response().body.empty());
    EXPECT_EQ(TextureFromResponse(second.Response()), nullptr);
}

TEST_F(HttpRequestTest, CompletesOnTheMainThreadAtAFrameNotBefore) {
    HttpRequest request = HttpRequest::Get(server.Url("/text"));
    std::thread::id settledOn;
    bool settled = false;
    // The callback is attached before any frame is stepped, so it can record both when it runs and
    // on which thread.
    request.Send().Then([&](const HttpResponse& r) {
        settled = true;
        settledOn = std::this_thread::get_id();
        EXPECT_EQ(r.Text(), "hello");
    });
    // The reply is in long before this, but only a frame's drain hands it over.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(request.IsDone());
    EXPECT_FALSE(settled);
    ASSERT_TRUE(StepUntilDone(h, request));
    EXPECT_TRUE(settled);
    // The callback ran on the thread that steps the frames, not on the one that did the transfer.
    EXPECT_EQ(settledOn, std::this_thread::get_id());
    // A request can be sent once; sending it again after it is done throws.
    EXPECT_THROW(request.Send(), std::logic_error);
}

// On a fixed clock in lockstep the frame after the send has the reply, however slow the
// server, and replies are handed over in the order the requests went out.
TEST_F(HttpRequestTest, InLockstepTheNextFrameHasEveryReplyInSendingOrder) {
    MainThread::SetLockstep(true);
    // The slow request goes out first and is answered at least 200 ms later. Handing replies over
    // by arrival would give "hello" before "late", the reverse of what is expected below.
    HttpRequest slow = HttpRequest::Get(server.Url("/slow")), quick = HttpRequest::Get(server.Url("/text"));
    std::vector<std::string> settled;
    slow.Send().Then([&](const HttpResponse& r) { settled.push_back(r.Text()); });
    quick.Send().Then([&](const HttpResponse& r) { settled.push_back(r.Text()); });
    h.Step();
    EXPECT_TRUE(slow.IsDone());
    EXPECT_TRUE(quick.IsDone());
    EXPECT_EQ(settled, (std::vector<std::string>{"late", "hello"}));
}

TEST_F(HttpRequestTest, ConnectionFailuresAreClassifiedWithTheirTexts) {
    testing::SilentServer silent;
    struct Case {
        std::string url;
        int timeout;
        std::string error;
    };
    // Each case pairs a URL with a timeout in seconds and the exact error text. The same
    // ConnectionError result covers all four, so only the text tells a refused connection from a
    // failed lookup, a timeout or a forbidden redirect.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/", 0, "Cannot connect to destination host"},
        {"http://no-such-host.invalid/", 2, "Cannot resolve destination host"},
        {silent.Url(), 1, "Request timeout"},
        // A server may not redirect a request onto the local disk.
        {server.Url("/to-disk"), 2, "Unsupported URL scheme"},
    };
    for (const auto& c : cases) {
        HttpRequest request = HttpRequest::Get(c.url);
        request.SetTimeout(c.timeout);
        auto started = std::chrono::steady_clock::now();
        request.Send();
        // The 6 s limit is longer than the largest timeout in the table, 2 s, so a request can
        // fail for its own reason before the helper gives up.
        ASSERT_TRUE(StepUntilDone(h, request, 6000ms)) << c.url;
        EXPECT_EQ(request.Response().result, HttpResult::ConnectionError) << c.url;
        EXPECT_EQ(request.Response().error, c.error) << c.url;
        EXPECT_TRUE(request.Response().body.empty());
        if (c.error == "Request timeout") {
            // With a timeout of 1 s the failure must not come early; 900 ms leaves some slack for
            // timer differences.
            EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms);
        }
    }
}

TEST_F(HttpRequestTest, FileUrlsReadLocalFiles) {
    // The server's port is in use by this process alone, so it keeps the directories of test runs
    // going on at the same time apart.
    auto dir = std::filesystem::temp_directory_path() / ("web-file-test-" + std::to_string(server.Port()));
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before any request reads it.
    std::ofstream(dir / "data.json") << "{\"local\":1}";
    HttpRequest present = HttpRequest::Get("file://" + (dir / "data.json").string());
    HttpRequest absent = HttpRequest::Get("file://" + (dir / "absent.json").string());
    present.Send();
    absent.Send();
    ASSERT_TRUE(StepUntilDone(h, present));
    ASSERT_TRUE(StepUntilDone(h, absent));
    // Removed only once both requests are done, as an unfinished read could lose its file. The
    // body checked below is already in memory.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(present.Response().result, HttpResult::Success);
    EXPECT_EQ(present.Response().Text(), "{\"local\":1}");
    // A missing file is reported like a failed connection, not as a ProtocolError with a 404.
    EXPECT_EQ(absent.Response().result, HttpResult::ConnectionError);
}

TEST(HttpHeadersTest, OrderedMultiValuedCaseInsensitiveAndNoLineBreaks) {
    HttpHeaders headers;
    headers.Add("Accept", "a");
    headers.Add("X-One", "1");
    headers.Add("accept", "b");
    EXPECT_EQ(headers.GetAll("ACCEPT"), (std::vector<std::string>{"a", "b"}));
    // Set drops both earlier Accept entries, whatever their case, and puts the new one at the end.
    // The three entries shrink to two, X-One and then Accept with "c".
    headers.Set("Accept", "c");
    ASSERT_EQ(headers.Entries().size(), 2u);
    EXPECT_EQ(headers.Entries()[0].first, "X-One");
    EXPECT_EQ(*headers.Get("accept"), "c");
    // A line break in a value would start a new header line, and a colon in a name would move the
    // point where the name ends. Both are refused with an exception, not stripped.
    EXPECT_THROW(headers.Add("X-Evil", "a\r\nHost: elsewhere"), std::invalid_argument);
    EXPECT_THROW(headers.Add("Bad:Name", "v"), std::invalid_argument);
}

}  // namespace
}  // namespace engine
