/*
 * Exercises the Media service against records baked into ShellStaticData and against a loopback
 * HTTP server. The fixture sets the alias and bucket hosts and the data path, and its request
 * handlers append the requested path to a shared list, so a test can tell a download from an
 * answer served locally. That list is written by the handlers and read by the test bodies under
 * one mutex. Baked answers are checked right after the call, while downloads are started and then
 * settled by stepping the harness before promises, console lines and hits are compared.
 */
#include "persistence/media/Media.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "../backend/BackendServer.h"
#include "engine/assets/AssetPackCache.h"
#include "engine/core/Application.h"
#include "engine/crypto/Base64.h"
#include "engine/testing/Harness.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/backend/VelkorError.h"
#include "persistence/staticdata/ShellStaticData.h"
#include "tests/engine/web/LoopbackServer.h"

namespace Velkor::Services::Media {
namespace {

namespace fs = std::filesystem;
namespace json = Velkor::Libs::JSON;
using backend_test::RejectionText;
using backend_test::StepUntilSettled;

// Produces genuine PNG bytes whose size serves as the marker in later checks: 2 wide for the baked
// picture, 3 wide for the served one.
std::vector<uint8_t> Png(int width, int height) {
    engine::Texture2D texture(width, height);
    return texture.EncodeToPNG();
}

std::string Message(std::exception_ptr error) { return engine::ExceptionMessage(error); }

struct MediaTest : ::testing::Test {
    engine::testing::Harness h;
    engine::testing::LoopbackServer server;
    // A random suffix gives each fixture its own cache folder. A pack left by another run would
    // otherwise answer from disk and upset the hit counts.
    fs::path dir = fs::temp_directory_path() / ("golf-media-" + std::to_string(std::random_device{}()));
    // Guards the two fields below, which request handlers write on server threads while the test
    // may be reading.
    std::mutex mutex;
    std::vector<std::string> hits;
    std::string lastIfNoneMatch;

    MediaTest() {
        Velkor::Tools::MainThreadExecutor::initMainThread();
        Velkor::Tools::ShellLog::consoleTagEnablerObject().EnableTag(Velkor::Tools::LogSource::Web, true);
        engine::Application::SetPersistentDataPath(dir.string());
        auto& settings = *MediaSettings::Instance();
        settings.MEDIA_ALIAS_HOST = "cdn.example";
        // The bucket value includes a path, and the whole of it is swapped for the alias:
        // bucket.example/media/avatars/42.png is looked up as cdn.example/avatars/42.
        settings.MEDIA_BUCKET_HOST = "bucket.example/media";
        // The handlers hold copies of this lambda, and so the fixture pointer, which means they
        // must not run once the fixture's members start to go.
        auto record = [this](const httplib::Request& req) {
            std::lock_guard lock(mutex);
            hits.push_back(req.path);
            lastIfNoneMatch = req.get_header_value("If-None-Match");
        };
        server.server.Get("/missing.png", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 404;
        });
        server.server.Get("/ball.png", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // The comparison includes the quotes that belong to an ETag. A match answers 304 with
            // no body, which the client has to report as "nothing newer" and not as a failed
            // picture.
            if (req.get_header_value("If-None-Match") == "\"abc\"") {
                res.status = 304;
                return;
            }
            res.set_header("ETag", "\"abc\"");
            auto png = Png(3, 2);
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        server.server.Get("/text.png", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // The status is 200 here, so the rejection this leads to can only come from decoding
            // the body.
            res.set_content("not a picture", "text/plain");
        });
        server.server.Get("/packs/skins.pack", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // The pack carries a MediaSettings asset whose host differs from the cdn.example set
            // above, so a value read from the pack cannot be mistaken for the live settings.
            res.set_content(R"({"assets":{"Hosts":{"type":"Velkor.Services.Media.MediaSettings",)"
                            R"("fields":{"MEDIA_ALIAS_HOST":"from-pack"}}}})",
                            "application/json");
        });
        server.server.Get("/files/config.json", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(R"({"speed":3})", "application/json");
        });
        server.server.Get("/files/broken.json", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // The array is cut short on purpose: the transfer succeeds and the parse fails.
            res.set_content("[1,2", "application/json");
        });
        // Started after the routes are registered, so no request can arrive before its handler
        // exists.
        server.Start();
    }
    ~MediaTest() override {
        // The mutex and the hit list are declared after the server and so destroyed before it.
        // Stopping here keeps a late handler from touching them, and lets the folder be deleted
        // with no request in flight.
        server.Stop();
        std::error_code ignored;
        // The error_code overload does not throw on a filesystem error, which matters in a
        // destructor, and a folder that was never created is no error.
        fs::remove_all(dir, ignored);
    }
    // Returns a copy, so the caller can compare it after the lock is released.
    std::vector<std::string> Hits() {
        std::lock_guard lock(mutex);
        return hits;
    }
};

TEST(MediaUrlTest, UrlsSplitIntoTheBakedIdAndTheQuery) {
    struct Case {
        const char* url;
        const char* id;
        const char* suffix;
    };
    // The id is the URL without scheme, query and the part after the last dot, so v=3 and v=4 of
    // one avatar share h/avatars/42. Only the last dot counts: a/b.c/d.jpg keeps b.c. With no path
    // the cut falls inside the host, turning host.example into host.
    for (const Case& c : {Case{"https://h/avatars/42.png?v=3", "h/avatars/42", "v=3"},
                          Case{"https://h/avatars/42.png?v=4", "h/avatars/42", "v=4"},
                          Case{"http://h.example/a/b.c/d.jpg", "h.example/a/b.c/d", ""},
                          Case{"https://host.example", "host", ""}, Case{"https://nodot/path", "nodot/path", ""}}) {
        auto split = Media::GetSplittedURL(std::string(c.url));
        ASSERT_TRUE(split) << c.url;
        EXPECT_EQ(split->first, c.id) << c.url;
        EXPECT_EQ(split->second, c.suffix) << c.url;
    }
    // A URL without a scheme and an absent URL both give an empty optional, so callers must test
    // the result before reading the pair.
    EXPECT_FALSE(Media::GetSplittedURL(std::string("no-scheme/x.png")));
    EXPECT_FALSE(Media::GetSplittedURL(std::nullopt));
    // The first half keeps the host along with the folder; the second is the bare pack name
    // without its extension.
    EXPECT_EQ(Media::GetAssetBundleInfos("https://h/packs/skins.pack"), (std::pair<std::string, std::string>{"h/packs", "skins"}));
    EXPECT_EQ(Media::VersionOf("v1"), Media::VersionOf("v1"));
    EXPECT_NE(Media::VersionOf("v1"), Media::VersionOf("v2"));
}

TEST_F(MediaTest, BakedPicturesAnswerAtOnceAndNothingElseIsFetched) {
    const std::string image64 = engine::crypto::Base64Encode(Png(2, 2));
    // A baked picture is stored under "medias/", the id on the alias host, and ".json", with the
    // query kept inside the record as its suffix.
    ShellStaticData::Instance()->Set("medias/cdn.example/avatars/42.json",
                                     R"({"suffix":"v=3","image64":")" + image64 + R"("})");
    // The bucket's address is the same storage under its short alias.
    auto baked = Media::GetSprite(std::string("https://bucket.example/media/avatars/42.png?v=9"));
    // No harness step comes before this check, so the promise must be settled on return. The query
    // asks for v=9 and the record holds v=3, yet the baked picture is still given.
    ASSERT_TRUE(baked.IsResolved()) << RejectionText(baked);
    ASSERT_TRUE(baked.Value());
    EXPECT_EQ(baked.Value()->GetTexture()->Width(), 2);
    // Baked sprites are centred, whereas a downloaded one has its pivot at 0.
    EXPECT_EQ(baked.Value()->Pivot().x, 0.5f);

    struct Case {
        std::optional<std::string> url;
        std::optional<std::string> etag;
        std::string message;
    };
    // The third case names a picture that is baked, but passing an ETag makes the call look past
    // the record and want the network, so it is refused just like the unknown picture.
    for (const Case& c : std::vector<Case>{
             {std::nullopt, std::nullopt, "Missing url"},
             {"no-scheme/42.png", std::nullopt, "Wrong url : no-scheme/42.png"},
             {"https://cdn.example/avatars/42.png", "\"abc\"",
              "Not allowed to download distant image: https://cdn.example/avatars/42.png"},
             {"https://cdn.example/avatars/unknown.png", std::nullopt,
              "Not allowed to download distant image: https://cdn.example/avatars/unknown.png"}}) {
        auto p = Media::GetSprite(c.url, false, false, c.etag);
        ASSERT_TRUE(p.IsRejected());
        EXPECT_EQ(Message(p.Error()), c.message);
    }

    // A sprite cached at run time becomes a baked record under its id, with its query.
    auto sprite = SpritePtr(engine::Sprite::Create(std::make_unique<engine::Texture2D>(4, 1)));
    Media::CacheImage("https://cdn.example/new/pic.png?rev=2", sprite, false);
    // The lookup takes the bare id, without scheme, extension or query.
    auto record = Media::LoadLocalSprite(std::string("cdn.example/new/pic"));
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->SuffixEquals(std::string("rev=2")));
    EXPECT_EQ(record->GetSprite()->GetTexture()->Width(), 4);
    // The query is left out here although the record was stored with rev=2: removal goes by id
    // alone.
    Media::RemoveImage(std::string("https://cdn.example/new/pic.png"));
    EXPECT_FALSE(Media::LoadLocalSprite(std::string("cdn.example/new/pic")));
}

TEST_F(MediaTest, PicturesDownloadOneAtATimeAndAFailureDoesNotHoldTheQueue) {
    auto missing = Media::DownloadInPool(server.Url("/missing.png"));
    auto fresh = Media::DownloadInPool(server.Url("/ball.png"));
    // Passing the known ETag makes this request conditional, so the server answers 304.
    auto current = Media::DownloadInPool(server.Url("/ball.png"), "\"abc\"");
    auto text = Media::DownloadInPool(server.Url("/text.png"));
    EXPECT_EQ(Media::PoolSize(), 4u);
    // Waiting for the last download is enough, because the queue runs in order and the three
    // before it must have finished. The hit list then confirms that order, with the failed request
    // at its head.
    ASSERT_TRUE(StepUntilSettled(h, text));
    EXPECT_EQ(Hits(), (std::vector<std::string>{"/missing.png", "/ball.png", "/ball.png", "/text.png"}));

    ASSERT_TRUE(missing.IsRejected());
    // The error code is readable only on the concrete type, so the stored exception is rethrown.
    // Another exception type would escape the catch and fail the test.
    try {
        std::rethrow_exception(missing.Error());
    } catch (const VelkorError& e) {
        EXPECT_EQ(e.Code, ERROR_STATUS::UNKNOWN_ERROR);
    }
    ASSERT_TRUE(fresh.IsResolved()) << RejectionText(fresh);
    // The texture is named after the ETag without its quotes, so a caller can find the version of
    // a picture in the sprite itself.
    EXPECT_EQ(fresh.Value()->GetTexture()->Name(), "abc");
    EXPECT_EQ(fresh.Value()->GetTexture()->Width(), 3);
    EXPECT_EQ(fresh.Value()->Pivot().x, 0.f);
    ASSERT_TRUE(current.IsResolved()) << RejectionText(current);
    // A 304 resolves with a null sprite, so success does not guarantee a picture and callers must
    // check the value.
    EXPECT_FALSE(current.Value());
    ASSERT_TRUE(text.IsRejected());
    EXPECT_EQ(Message(text.Error()), "No image found at " + server.Url("/text.png") + ", responseCode: 200");
    EXPECT_TRUE(h.ConsoleHas("][" + server.Url("/missing.png") + "] ERROR"));
    // The request log reports the transfer, not the decoding, so this line says SUCCESS although
    // the promise was rejected.
    EXPECT_TRUE(h.ConsoleHas("][" + server.Url("/text.png") + "] SUCCESS"));
    // Failed downloads leave the pool as well; otherwise the count would stay above zero.
    EXPECT_EQ(Media::PoolSize(), 0u);
}

TEST_F(MediaTest, AssetPacksAreKeptPerVersionAndTheVersionMapSurvivesARestart) {
    auto first = Media::DownloadAssetBundle(server.Url("/packs/skins.pack"), "v1");
    ASSERT_TRUE(StepUntilSettled(h, first));
    ASSERT_TRUE(first.IsResolved()) << RejectionText(first);
    auto* hosts = first.Value()->LoadAsset<MediaSettings>("Hosts");
    ASSERT_NE(hosts, nullptr);
    EXPECT_EQ(hosts->MEDIA_ALIAS_HOST, "from-pack");

    // The same version loads from disk; a new one downloads.
    auto again = Media::DownloadAssetBundle(server.Url("/packs/skins.pack"), "v1");
    ASSERT_TRUE(StepUntilSettled(h, again));
    EXPECT_TRUE(again.IsResolved());
    // Still one hit after two calls with v1, so the second was served from disk. The version is
    // part of the cache identity: v2 on the same URL raises the count to two.
    EXPECT_EQ(Hits().size(), 1u);
    auto next = Media::DownloadAssetBundle(server.Url("/packs/skins.pack"), "v2");
    ASSERT_TRUE(StepUntilSettled(h, next));
    EXPECT_EQ(Hits().size(), 2u);

    Media::CacheAssetBundle("skins", "v1", first.Value());
    // The map holds one version per pack name, so this entry replaces v1. Reset drops the state in
    // memory and Init has to read v2 back from storage.
    Media::CacheAssetBundle("skins", "v2", next.Value());
    Media::Reset();
    Media::Init();
    EXPECT_EQ(Media::ASSET_BUNDLE_VERSIONS().at("skins"), "v2");

    Media::RemoveAssetBundleVersionName("skins");
    // Removal deletes the pack's folder but leaves its entry in the version map, so a listed
    // version does not prove that the files are present.
    EXPECT_FALSE(fs::exists(engine::AssetPackCache::Folder() / "skins"));
    EXPECT_EQ(Media::ASSET_BUNDLE_VERSIONS().at("skins"), "v2");
    // A pack name from a URL never leaves the cache folder.
    EXPECT_EQ(engine::AssetPackCache::PackName("https://h/x/..%2F..%2Fetc.pack?v=1"), ".._2F.._2Fetc");
    // A last segment of ".." would point to the parent folder, so a fixed name takes its place.
    EXPECT_EQ(engine::AssetPackCache::PackName("https://h/x/.."), "pack");

    // No route serves this pack, so the server answers 404 and the promise rejects.
    auto refused = Media::DownloadAssetBundle(server.Url("/packs/none.pack"), "v1");
    ASSERT_TRUE(StepUntilSettled(h, refused));
    EXPECT_TRUE(refused.IsRejected());
}

TEST_F(MediaTest, JsonFilesComeBakedOrDownloadedAndAreKept) {
    ShellStaticData::Instance()->Set("medias/cdn.example/files/baked.json", R"({"kind":"baked"})");
    auto baked = Media::GetJSONFile("https://cdn.example/files/baked.json");
    ASSERT_TRUE(baked.IsResolved());
    EXPECT_EQ(baked.Value()["kind"].Value(), "baked");
    auto sameAgain = Media::GetJSONFile("https://cdn.example/files/baked.json");
    // Both reads give the same object, not two parses of the same text, so a change made by one
    // caller is visible to the other.
    EXPECT_EQ(sameAgain.Value().get(), baked.Value().get());

    auto downloaded = Media::GetJSONFile(server.Url("/files/config.json"));
    ASSERT_TRUE(StepUntilSettled(h, downloaded));
    ASSERT_TRUE(downloaded.IsResolved()) << RejectionText(downloaded);
    EXPECT_EQ(downloaded.Value()["speed"].AsInt(), 3);
    // The downloaded file is kept under the key a baked one would have: "medias/", folder with
    // host, name, ".json".
    const auto [folder, name] = Media::GetAssetBundleInfos(server.Url("/files/config.json"));
    EXPECT_TRUE(ShellStaticData::Instance()->hasKey("medias/" + folder + "/" + name + ".json"));

    auto broken = Media::GetJSONFile(server.Url("/files/broken.json"));
    ASSERT_TRUE(StepUntilSettled(h, broken));
    ASSERT_TRUE(broken.IsRejected());
    EXPECT_EQ(Message(broken.Error()), "Fail decode text to JSONObject format.");
}

}  // namespace
}  // namespace Velkor::Services::Media
