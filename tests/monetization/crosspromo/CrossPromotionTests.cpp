/*
 * Checks the cross-promotion code from the configuration XML to the picture or video on screen.
 * The XML is put in the phone's profile, XyxManager reads it into lists, and PushItem takes an
 * index from a list, fetches the media, shows it and reports it to Java. Indices are lent out: a
 * pick moves one from the enabled to the unenabled list, and it has to be given back before it can
 * be picked again. Most checks read the recorded Java calls or the console.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

#include "device/Device.h"
#include "device/Profile.h"
#include "device/android/PublisherActivity.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "monetization/crosspromo/PushItem.h"
#include "monetization/crosspromo/XyxManager.h"
#include "tests/engine/web/LoopbackServer.h"

namespace {

device::CallLog& Java() { return device::Device::Activity().Log(); }

// Builds one list entry, so Item("a.png") gives an i element with icon a.png and open set to
// image. The arguments go in unescaped and must hold no quotes, ampersands or angle brackets.
std::string Item(const std::string& icon, const std::string& open = "image") {
    return R"(<i icon=")" + icon + R"(" image="img" linkUrl="link" open=")" + open + R"(" param="p"/>)";
}

// Joins ready-made entries into a full document. Both lists and the report addresses are written
// even when no entries are passed, so tests of missing sections spell out their own XML.
std::string Config(const std::vector<std::string>& ads, const std::vector<std::string>& videos = {}) {
    std::string xml = "<root><adlist>";
    for (auto& a : ads) xml += a;
    xml += "</adlist><extraparam><adShow>show-url</adShow><adClick>click-url</adClick></extraparam><videolist>";
    for (auto& v : videos) xml += v;
    return xml + "</videolist></root>";
}

TEST(CrossPromotion, ConfigurationListsCarryTheSharedReportAddresses) {
    // The third entry has nothing but an icon, to show how missing attributes read. The report
    // addresses stand once in extraparam and are copied into each item.
    auto lists = Kx::XyxBase::DealPushData(Config({Item("a.png"), Item("b.png"), R"(<i icon="c.png"/>)"}, {Item("v.mp4")}));
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->at("adlist").size(), 3u);
    const Kx::XYXItem& first = lists->at("adlist")[0];
    EXPECT_EQ(first.icon, "a.png");
    EXPECT_EQ(first.linkUrl, "link");
    EXPECT_EQ(first.param, "p");
    EXPECT_EQ(first.adShowUrl, "show-url");
    EXPECT_EQ(first.adClickUrl, "click-url");
    EXPECT_EQ(lists->at("adlist")[2].open, "");  // a missing attribute reads as empty
    EXPECT_EQ(lists->at("videolist")[0].icon, "v.mp4");

    // Empty text, a root without lists, a root of another name and malformed XML all give no
    // result, rather than a result with empty lists.
    for (const char* bad : {"", "<root/>", "<other><adlist/></other>", "not xml <"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Kx::XyxBase::DealPushData(bad));
    }
    auto bare = Kx::XyxBase::DealPushData("<root><adlist>" + Item("a.png") + "</adlist></root>");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->at("adlist")[0].adShowUrl, "");
    // A missing videolist still has its key in the result, with an empty list behind it. Without
    // the key, at() would throw here.
    EXPECT_TRUE(bare->at("videolist").empty());
}

struct Xyx : ::testing::Test {
    engine::testing::Harness h;
    // The XML goes into the profile before Instance, because the first use of the manager in a
    // test loads the configuration. Once the manager exists, a changed XML is taken up by calling
    // LoadRemoteData.
    Kx::XyxManager& Manager(const std::string& xml) {
        device::Profile::Current().crossPromotionXml = xml;
        return *Kx::XyxManager::Instance();
    }
};

TEST_F(Xyx, TheFirstPicksGoInOrderThenRandomlyAmongAllButTheLastEnabled) {
    auto& xyx = Manager(Config({Item("a"), Item("b"), Item("c")}));
    EXPECT_EQ(Java().Count("nativeGetConfigString"), 1u);
    for (int expected : {0, 1, 2}) {
        int got = xyx.GetEnablePushIndex("adlist");
        EXPECT_EQ(got, expected);
        xyx.PushToEnablePushData(got, "adlist");
    }
    // From now on the pick is random, but never the last enabled index.
    for (int i = 0; i < 40; ++i) {
        // A copy, because the pick on the next line takes its index out of the enabled list and
        // the check needs the list as it was before.
        auto enabled = xyx.pushDistributeDt["adlist"].enablePushList;
        int got = xyx.GetEnablePushIndex("adlist");
        EXPECT_NE(got, enabled.back());
        // Each index was given back before the next pick, so the one just taken is alone in the
        // unenabled list.
        EXPECT_EQ(xyx.pushDistributeDt["adlist"].unEnablePushList, std::vector<int>{got});
        xyx.PushToEnablePushData(got, "adlist");
    }
    EXPECT_EQ(xyx.GetEnablePushIndex("nothing"), -1);
}

TEST_F(Xyx, AnEmptyPoolAndAnEmptyConfigurationGiveNoIndex) {
    auto& xyx = Manager(Config({Item("a")}));
    // The single index is lent out and not given back, so the second call finds an empty pool and
    // answers -1.
    EXPECT_EQ(xyx.GetEnablePushIndex("adlist"), 0);
    EXPECT_EQ(xyx.GetEnablePushIndex("adlist"), -1);
    xyx.pushList.clear();
    device::Profile::Current().crossPromotionXml = "";
    xyx.LoadRemoteData();
    EXPECT_FALSE(xyx.IsHaveIconPushItem());
    EXPECT_EQ(xyx.GetEnablePushIndex("adlist"), -1);
}

TEST_F(Xyx, ClicksReportThenActByKind) {
    // The Java calls expected for one click, in order. The report with the click address and the
    // icon comes first, and the action for the open value follows. The kinds image and banana, the
    // latter an unknown one, stop after the report.
    struct Case {
        const char* open;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"image", {R"(exposure("click-url", "icon.png"))"}},
        {"url", {R"(exposure("click-url", "icon.png"))", R"(openInnerUrl("link"))"}},
        {"miniProgram", {R"(exposure("click-url", "icon.png"))", R"(openMiniProgram("link", "p"))"}},
        {"market", {R"(exposure("click-url", "icon.png"))", R"(openMarket("link"))"}},
        {"download", {R"(exposure("click-url", "icon.png"))", R"(downloadApp("link"))"}},
        {"banana", {R"(exposure("click-url", "icon.png"))"}},
    };
    // No configuration is needed, since handleClick works from the item it is handed.
    auto& xyx = Manager("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        // Drops the calls of the previous case, and on the first round those made while the
        // manager was set up.
        Java().Clear();
        xyx.handleClick({"icon.png", "img", "link", c.open, "p", "show-url", "click-url"});
        std::vector<std::string> texts;
        for (auto& call : Java().Entries()) texts.push_back(call.Text());
        EXPECT_EQ(texts, c.calls);
    }
    EXPECT_TRUE(h.ConsoleHas("Exposure linkUrl : click-url adShowUrl: icon.png"));
}

// Media are served from a folder by a loopback web server, as the promotion's hosts would.
struct PushFixture : Xyx {
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    std::filesystem::path dir;
    engine::testing::LoopbackServer server;
    PushItem* item = nullptr;
    engine::SceneObject* bind = nullptr;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("push-item-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "media");
        // The persistent data lies inside the same folder, so TearDown removes it together with
        // the served media and no cached file reaches the next test.
        engine::Application::SetPersistentDataPath((dir / "data").string());
        server.server.set_mount_point("/", (dir / "media").string());
        server.Start();
    }
    void TearDown() override {
        // The server stops before its folder is deleted, so it is not serving files while they
        // vanish.
        server.Stop();
        std::filesystem::remove_all(dir);
    }
    // Writes a small white PNG under the given name and returns its web address. The bytes are PNG
    // even for clip.mp4, so a test that sees a video there shows that the kind does not come from
    // the content. The stream is a temporary and closes at the end of its statement, so the file
    // is complete before the address is handed out.
    std::string Png(const std::string& name) {
        auto texture = engine::Texture2D::White();
        auto bytes = texture->EncodeToPNG();
        auto path = dir / "media" / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return server.Url("/" + name);
    }
    // Fields are set before the item wakes, as a loaded screen would have them.
    PushItem& Make() {
        auto& object = engine::SceneObject::Create("push");
        object.SetActive(false);
        bind = &engine::SceneObject::Create("bind", &object);
        // A scale of 2 instead of the usual 1 lets Visible tell that the object's own scale was
        // brought back, and not simply set to 1.
        bind->GetTransform().SetLocalScale({2.f, 2.f, 2.f});
        auto& picture = engine::SceneObject::Create("picture", &object);
        auto& player = object.AddComponent<MediaPlayer>();
        player.durationSeconds = 2.f;
        item = &object.AddComponent<PushItem>();
        item->mediaPlayer = &player;
        item->bindObj = bind;
        item->image = &picture.AddComponent<engine::Image>();
        object.SetActive(true);
        return *item;
    }
    bool Visible() const { return bind->GetTransform().LocalScale().x == 2.f; }
    // Steps frames until the condition holds, with a real pause of a millisecond each, because
    // downloads run over a real loopback connection and need wall-clock time. It gives up silently
    // after 300 frames, so callers have to check the condition afterwards.
    void StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            h.Step();
            usleep(1000);
        }
    }
};

TEST_F(PushFixture, APictureIsDownloadedCachedShownAndReportedThenReadFromTheCache) {
    std::string icon = Png("a.png");
    Manager(Config({Item(icon), Item(Png("b.png"))}));
    auto& push = Make();
    h.Step();
    EXPECT_FALSE(Visible());
    // The first advance counts as a click, though with nothing shown there is nothing to click.
    EXPECT_TRUE(h.ConsoleHas("OnClick True"));
    EXPECT_FALSE(h.ConsoleHas("OnClick False"));
    EXPECT_FALSE(h.ConsoleHas("handleClick : "));
    StepUntil([&] { return push.isLoaded; });
    ASSERT_TRUE(push.isLoaded);
    EXPECT_TRUE(Visible());
    EXPECT_NE(push.image->sprite.Get(), nullptr);
    std::string cached = PushItem::CachePath(icon, false);
    EXPECT_TRUE(std::filesystem::exists(cached));
    EXPECT_EQ(Java().Last("exposure")->Text(), "exposure(\"show-url\", \"" + icon + "\")");

    push.OnClick();  // b: from the network; then a again, from the cache
    StepUntil([&] { return push.isLoaded; });
    // With the file gone from the server, the next showing of this picture can succeed only from
    // the cache.
    std::filesystem::remove(dir / "media" / "a.png");
    push.OnClick();
    EXPECT_TRUE(h.ConsoleHas("PushItem OnClick : " + cached));
    StepUntil([&] { return push.isLoaded; });
    EXPECT_TRUE(push.isLoaded);
    // With two items and the last enabled index left out of the pick, one candidate remains for
    // the third showing, so this check does not depend on chance.
    EXPECT_EQ(push.dataIndex, 0);
    EXPECT_EQ(Java().Count("exposure"), 5u);  // three showings, two clicks
}

TEST_F(PushFixture, AVideoShowsOnlyOnceThePlayerHasStartedAndMovesOnAfterItsTime) {
    std::string video = Png("clip.mp4");
    Manager(Config({Item(video), Item(Png("next.png"))}));
    auto& push = Make();
    StepUntil([&] { return push.isLoaded; });
    ASSERT_TRUE(push.isVideo);
    EXPECT_TRUE(std::filesystem::exists(PushItem::CachePath(video, true)));
    // The picture object is switched off while the item plays a video.
    EXPECT_FALSE(push.image->GetSceneObject().ActiveSelf());
    // isLoaded is already true at this point, but showing waits for the player's Started event,
    // which these frames let through.
    h.Step(2);
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(h.ConsoleHas("OnMediaPlayerEvent Started"));
    h.Advance(16);
    EXPECT_EQ(push.dataIndex, 1);  // a visible video gives way after loopTime seconds
}

TEST_F(PushFixture, AFailedDownloadStaysHiddenAndAnEmptyListSwitchesTheItemOff) {
    Manager(Config({Item(server.Url("/missing.png"))}));
    auto& push = Make();
    // The server has no such file, so the request itself works and the answer is an error.
    StepUntil([&] { return h.ConsoleHas("www error  =>   "); });
    EXPECT_TRUE(h.ConsoleHas("www error  =>   "));
    EXPECT_FALSE(Visible());
    push.OnClick();  // the one item was given back and is handed out again
    EXPECT_EQ(push.dataIndex, 0);
    device::Profile::Current().crossPromotionXml = "<root/>";
    // The new configuration has no lists, so the next click gets no index and switches bindObj off
    // altogether, where a failed download merely hides it.
    Kx::XyxManager::Instance()->LoadRemoteData();
    push.OnClick();
    EXPECT_FALSE(bind->ActiveSelf());
}

TEST_F(PushFixture, OnlyWebAddressesAreFetchedIntoTheCache) {
    Png("local.png");
    const std::string local = (dir / "media" / "local.png").string();
    // The first three forms point at a file that exists, so an empty cache means the address was
    // refused and not that reading it failed. The fifth begins with http but lacks the two
    // slashes.
    const std::vector<std::string> icons = {"file://" + local,           "file:///" + local, local,
                                            "ftp://127.0.0.1/local.png", "http:local.png",   "data:image/png;base64,AAAA"};
    for (const std::string& icon : icons) {
        SCOPED_TRACE(icon);
        Java().Clear();
        Manager(Config({Item(icon)}));
        // From the second round on, the manager already exists and would keep the previous icon
        // without this reload.
        Kx::XyxManager::Instance()->LoadRemoteData();
        auto& push = Make();
        // A fixed number of frames, as the test expects nothing to happen and so has no condition
        // to wait for. The pauses leave time for an unwanted fetch to show itself.
        for (int i = 0; i < 20; ++i) {
            h.Step();
            usleep(1000);
        }
        EXPECT_TRUE(h.ConsoleHas("PushItem refused icon : " + icon));
        EXPECT_FALSE(push.isLoaded);
        EXPECT_FALSE(Visible());
        EXPECT_FALSE(std::filesystem::exists(PushItem::CachePath(icon, false)));
        EXPECT_EQ(Java().Count("exposure"), 0u);
        engine::DestroyImmediate(push.GetSceneObject());
    }
}

TEST_F(PushFixture, DestroyingTheItemGivesItsIndexBackButQuittingDoesNot) {
    auto& xyx = Manager(Config({Item("x"), Item("y"), Item("z")}));
    // These two picks take 0 and 1 and keep them, so the item made below gets 2. Destroying it
    // then leaves exactly 2 in the enabled list.
    xyx.GetEnablePushIndex("adlist");
    xyx.GetEnablePushIndex("adlist");
    auto& push = Make();
    h.Step();
    ASSERT_EQ(push.dataIndex, 2);
    engine::DestroyImmediate(push.GetSceneObject());
    EXPECT_EQ(xyx.pushDistributeDt["adlist"].enablePushList, std::vector<int>{2});

    auto& other = Make();
    h.Step();
    ASSERT_EQ(other.dataIndex, 2);
    // After Quit the destroyed item keeps its index, so the enabled list stays empty, where the
    // same destruction above put 2 back.
    h.Quit();
    engine::DestroyImmediate(other.GetSceneObject());
    EXPECT_TRUE(xyx.pushDistributeDt["adlist"].enablePushList.empty());
}

}  // namespace
