/*
 * Checks textures, sprites and pooled render textures through their pixels, sizes, revisions and
 * pool counts. Images are encoded to PNG in memory and decoded again, at once or on worker
 * threads, so no image files are needed. Many tests also feed in bad input and check that the
 * texture keeps its earlier state. A harness is created before textures in each test, and some
 * tests also search its console for the logged error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/assets/Resources.h"
#include "engine/async/Workers.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// A 3x2 image whose every pixel differs, so a flipped or shifted copy cannot pass.
std::unique_ptr<Texture2D> Gradient() {
    auto t = std::make_unique<Texture2D>(3, 2);
    // Red runs 0, 0.5, 1 and alpha 1, 0.75, 0.5 along x, while green tells the two rows apart. The
    // partial alpha values would also expose a decoder that premultiplies colour.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) t->SetPixel(x, y, Color(x / 2.f, y * 1.f, 0.2f, 1.f - 0.25f * x));
    return t;
}

TEST(Texture2DTest, PngRoundTripKeepsSizeOrientationAndAlpha) {
    testing::Harness h;
    auto source = Gradient();
    std::vector<uint8_t> png = source->EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    // A PNG signature is the byte 0x89 followed by the letters PNG, so P is at index 1.
    EXPECT_EQ(png[1], 'P');
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.GetPixels32(), source->GetPixels32());
}

TEST(Texture2DTest, BadImageBytesLeaveTheTextureAsItWas) {
    testing::Harness h;
    auto texture = Gradient();
    Texture2D& t = *texture;
    // Taken by value, so that it still holds the old pixels if a failed load were to change the
    // texture.
    const auto before = t.GetPixels32();
    std::vector<uint8_t> garbage{1, 2, 3, 4, 5};
    EXPECT_FALSE(t.LoadImage(garbage));
    EXPECT_FALSE(t.LoadImage(std::vector<uint8_t>{}));
    EXPECT_EQ(t.Width(), 3);
    EXPECT_EQ(t.GetPixels32(), before);
}

TEST(Texture2DTest, ImagesTooLargeToDecodeAreRefusedFromTheirHeader) {
    testing::Harness h;
    // A PNG header claiming 5000 x 5000 pixels, with no pixel data behind it.
    Texture2D small(1, 1);
    std::vector<uint8_t> png = small.EncodeToPNG();
    // Writes a 32-bit number with its highest byte first, as PNG stores them: 5000 becomes 00 00
    // 13 88.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    // The image header's data starts at byte 16, after the 8-byte signature and the chunk's 4-byte
    // length and 4-byte type. Width comes first, with height 4 bytes later.
    put32(16, 5000);
    put32(20, 5000);
    Texture2D t;
    EXPECT_FALSE(t.LoadImage(png));
    EXPECT_EQ(t.Width(), 1);
}

TEST(Texture2DTest, LoadWithMaxSizeScalesDownKeepingAspect) {
    testing::Harness h;
    Texture2D big(40, 20);
    Texture2D t;
    // The longer side is brought from 40 to 10, a factor of 4, and the same factor takes the
    // height from 20 to 5.
    ASSERT_TRUE(t.LoadImage(big.EncodeToPNG(), 10));
    EXPECT_EQ(t.Width(), 10);
    EXPECT_EQ(t.Height(), 5);
}

// A decode left to the workers: the size is there at once, and whichever use needs the
// pixels first gets the decoded ones (or, for a damaged body, the load's error once).
TEST(Texture2DTest, LoadImageLaterGivesTheSizeAtOnceAndPixelsToTheirFirstUse) {
    testing::Harness h;
    Workers::SetCount(2);
    auto source = Gradient();
    const std::vector<uint8_t> png = source->EncodeToPNG();
    const auto expected = source->GetPixels32();
    // Each entry reaches the pixels through a different method, since every one of them has to
    // wait for the decode by itself.
    struct Use {
        const char* name;
        std::function<std::vector<Color32>(Texture2D&)> read;
    } uses[] = {
        {"GetPixels32", [](Texture2D& t) { return t.GetPixels32(); }},
        {"GetPixel", [](Texture2D& t) { return std::vector<Color32>{Color32::From(t.GetPixel(0, 0))}; }},
        {"RawData",
         [](Texture2D& t) {
             const auto& raw = t.RawData();
             // Four bytes make one pixel, so the 24 bytes of a 3 x 2 image fill six entries.
             std::vector<Color32> out(raw.size() / 4);
             std::memcpy(out.data(), raw.data(), raw.size());
             return out;
         }},
        {"EncodeToPNG",
         [](Texture2D& t) {
             Texture2D back;
             back.LoadImage(t.EncodeToPNG());
             return back.GetPixels32();
         }},
        {"Grow",
         [](Texture2D& t) {
             // Growing from 3 x 2 to 3 x 3 adds a row after the existing ones, so the first six
             // pixels must still be the decoded image.
             t.Grow(3, 3);
             auto all = t.GetPixels32();
             return std::vector<Color32>(all.begin(), all.begin() + 6);
         }},
    };
    for (const auto& use : uses) {
        // A new texture for each entry makes the call to read the first use of its pixels.
        Texture2D t;
        auto decode = t.LoadImageLater(png, "Later.png: damaged");
        ASSERT_TRUE(decode) << use.name;
        EXPECT_EQ(t.Width(), 3) << use.name;
        EXPECT_EQ(t.Height(), 2) << use.name;
        std::vector<Color32> got = use.read(t);
        if (std::string(use.name) == "GetPixel") {
            EXPECT_EQ(got[0], expected[0]) << use.name;
        } else {
            EXPECT_EQ(got, expected) << use.name;
        }
        // Waiting after the pixels have already been used must still return, and report success.
        EXPECT_TRUE(decode->Wait()) << use.name;
    }

    // A readable header over a damaged body: the size is known, the pixels never come.
    std::vector<uint8_t> damaged(png.begin(), png.begin() + 40);
    Texture2D broken;
    auto decode = broken.LoadImageLater(damaged, "Later.png: damaged");
    ASSERT_TRUE(decode);
    EXPECT_EQ(broken.Width(), 3);
    // Wait only reports the failure; the exception is kept for the first use of the pixels.
    EXPECT_FALSE(decode->Wait());
    try {
        broken.GetPixels32();
        ADD_FAILURE() << "a damaged image gave pixels";
    } catch (const AssetError& e) {
        EXPECT_STREQ(e.what(), "Later.png: damaged");
    }
    // The error is thrown once. Later reads give a full-sized result, 3 x 2 = 6 transparent
    // pixels, so callers can go on.
    EXPECT_EQ(broken.GetPixels32(), std::vector<Color32>(6, Color32{0, 0, 0, 0})) << "transparent after the error";

    // A header that cannot be read is refused at once, the texture left as it was.
    Texture2D kept(5, 5);
    // Twelve bytes end before the width at byte 16, so there is no size to report and no decode to
    // wait for.
    EXPECT_FALSE(kept.LoadImageLater(std::vector<uint8_t>(png.begin(), png.begin() + 12), "x"));
    EXPECT_EQ(kept.Width(), 5);
    EXPECT_EQ(kept.RawData().size(), 5u * 5u * 4u);
}

TEST(Texture2DTest, PixelBlocksReadAndWriteTheRightRegion) {
    testing::Harness h;
    Texture2D t(4, 4);
    std::vector<Color> block(2 * 3, Color(1, 0, 0, 1));
    // The block covers x 1 to 2 and y 0 to 2. The reads below take two of its corners and a pixel
    // just past its left, top and right edges.
    t.SetPixels(1, 0, 2, 3, block);
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(t.GetPixel(1, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(2, 2), Color(1, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(2, 3), Color(0, 0, 0, 0));
    EXPECT_EQ(t.GetPixel(3, 1), Color(0, 0, 0, 0));
    auto read = t.GetPixels(1, 0, 2, 3);
    ASSERT_EQ(read.size(), 6u);
    for (const Color& c : read) EXPECT_EQ(c, Color(1, 0, 0, 1));
}

TEST(Texture2DTest, MisfitBlocksAreRefusedWithAnError) {
    struct Case {
        const char* what;
        int x, y, w, h;
        size_t colours;
    };
    // On a 4 x 4 texture, x 3 with width 2 would reach column 5, and a 2 x 2 block needs four
    // colours, not three.
    const Case cases[] = {
        {"past the right edge", 3, 0, 2, 1, 2},
        {"negative origin", -1, 0, 1, 1, 1},
        {"wrong colour count", 0, 0, 2, 2, 3},
    };
    for (const Case& c : cases) {
        testing::Harness h;
        Texture2D t(4, 4);
        t.SetPixels(c.x, c.y, c.w, c.h, std::vector<Color>(c.colours, Color::White()));
        EXPECT_TRUE(h.ConsoleHas("Texture", LogLevel::Error)) << c.what;
        // A refused block must leave every pixel untouched, including those that would have
        // fitted.
        for (const Color& px : t.GetPixels()) EXPECT_EQ(px, Color(0, 0, 0, 0)) << c.what;
    }
}

// Written blocks gather into one pending rectangle over the revision the GPU copy must
// have; any whole-image change (Apply, a resize) drops it, so the next upload is whole.
TEST(Texture2DTest, WrittenBlocksGatherUntilUploadedAndWholeChangesDropThem) {
    engine::testing::Harness h;
    Texture2D t(16, 16);
    // Sets the starting point: the blocks that follow are counted from the revision the GPU copy
    // is now taken to hold.
    t.MarkUploaded();
    const uint64_t uploaded = t.Revision();
    std::vector<uint8_t> red(2 * 3 * 4, 0);
    // Sets the red and alpha bytes of each four-byte pixel, giving opaque red. The 24 bytes fit
    // both the 2 x 3 and the 3 x 2 block below.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    ASSERT_TRUE(t.WriteBlock({1, 2, 2, 3}, red));
    ASSERT_TRUE(t.WriteBlock({10, 8, 3, 2}, red));
    ASSERT_TRUE(t.Pending());
    // The smallest rectangle around both blocks: x from 1 to 10 + 3 = 13 and y from 2 to 8 + 2 =
    // 10, so 12 wide and 8 high.
    EXPECT_EQ(t.Pending()->block, (PixelBlock{1, 2, 12, 8}));
    EXPECT_EQ(t.Pending()->since, uploaded);
    EXPECT_GT(t.Revision(), uploaded);
    EXPECT_EQ(t.GetPixel(2, 4), Color(1, 0, 0, 1));
    // The first block spans y 2 to 4, so row 5 lies inside the pending rectangle but was never
    // written.
    EXPECT_EQ(t.GetPixel(2, 5), Color(0, 0, 0, 0));
    t.MarkUploaded();
    EXPECT_FALSE(t.Pending());

    ASSERT_TRUE(t.WriteBlock({0, 0, 2, 3}, red));
    t.Apply();
    EXPECT_FALSE(t.Pending());
    EXPECT_FALSE(t.WriteBlock({15, 15, 2, 3}, red));  // leaves the image
    EXPECT_FALSE(t.WriteBlock({0, 0, 3, 3}, red));    // bytes for another size
    // Refused writes must not leave a pending rectangle behind, or an upload would be asked for
    // with nothing changed.
    EXPECT_FALSE(t.Pending());
}

TEST(Texture2DTest, ApplyUnreadableDropsPixelsButKeepsSize) {
    testing::Harness h;
    auto texture = Gradient();
    Texture2D& t = *texture;
    uint64_t revision = t.Revision();
    // The argument gives up the readable pixels. The revision still rises, so the change is
    // noticed even though reads now return nothing and log an error.
    t.Apply(true);
    EXPECT_GT(t.Revision(), revision);
    EXPECT_FALSE(t.IsReadable());
    EXPECT_EQ(t.Width(), 3);
    EXPECT_TRUE(t.GetPixels().empty());
    EXPECT_TRUE(h.ConsoleHas("not readable", LogLevel::Error));
    EXPECT_TRUE(t.EncodeToPNG().empty());
}

TEST(Texture2DTest, ResizeClearsRescaleResamples) {
    testing::Harness h;
    Texture2D t(2, 2);
    // One colour throughout, so resampling must give the same green whichever pixels it blends.
    t.SetPixels(std::vector<Color>(4, Color(0, 1, 0, 1)));
    ASSERT_TRUE(t.Rescale(4, 4));
    EXPECT_EQ(t.GetPixel(3, 3), Color(0, 1, 0, 1));
    ASSERT_TRUE(t.Resize(8, 1));
    EXPECT_EQ(t.Width(), 8);
    EXPECT_EQ(t.GetPixel(3, 0), Color(0, 0, 0, 0));
    EXPECT_FALSE(t.Resize(0, 4));
    EXPECT_EQ(t.FormatName(), "RGBA32");
}

TEST(SpriteTest, UvRectAndPivotFollowTheTexture) {
    testing::Harness h;
    Texture2D t(200, 100);
    auto s = Sprite::Create(t, Rect(50, 0, 100, 50), {0, 0});
    EXPECT_EQ(s->GetTexture(), &t);
    // Pixels divided by the texture size: 50 / 200, 0 / 100, 100 / 200 and 50 / 100.
    EXPECT_EQ(s->UvRect(), Rect(0.25f, 0, 0.5f, 0.5f));
    EXPECT_EQ(s->Pivot(), Vector2(0, 0));
}

TEST(RenderTextureTest, TemporaryPoolReusesMatchingReleasedTextures) {
    testing::Harness h;
    RenderTexture& a = RenderTexture::GetTemporary(64, 64);
    RenderTexture::ReleaseTemporary(a);
    // Addresses are compared, because reuse means getting the same object back and not merely one
    // of equal size.
    EXPECT_EQ(&RenderTexture::GetTemporary(64, 64), &a) << "a released texture of the same shape is reused";
    RenderTexture& other = RenderTexture::GetTemporary(64, 64);
    EXPECT_NE(&other, &a) << "one in use is never handed out twice";
    RenderTexture& deep = RenderTexture::GetTemporary(64, 64, 24);
    EXPECT_NE(&deep, &a) << "depth is part of the shape";
    // The pool holds a, other and deep. The second request for a added nothing, and all three are
    // in use until other is released.
    EXPECT_EQ(RenderTexture::PoolSize(), 3u);
    EXPECT_EQ(RenderTexture::PoolInUse(), 3u);
    RenderTexture::ReleaseTemporary(other);
    EXPECT_EQ(RenderTexture::PoolInUse(), 2u);
    // Made directly and not by the pool, so releasing it must be reported as an error.
    RenderTexture standalone(8, 8);
    RenderTexture::ReleaseTemporary(standalone);
    EXPECT_TRUE(h.ConsoleHas("not a temporary", LogLevel::Error));
}

TEST(RenderTextureTest, FreeTemporariesUnusedForAWhileAreDropped) {
    testing::Harness h;
    RenderTexture& kept = RenderTexture::GetTemporary(32, 32);
    RenderTexture::ReleaseTemporary(kept);
    RenderTexture::ReleaseTemporary(RenderTexture::GetTemporary(8, 8));
    RenderTexture& busy = RenderTexture::GetTemporary(16, 16);
    for (int i = 0; i < 5; ++i) {
        // Taking and releasing the 32 x 32 texture in each round keeps it fresh, while the free 8
        // x 8 one goes unused through all five calls to EndFrame.
        RenderTexture::ReleaseTemporary(RenderTexture::GetTemporary(32, 32));
        RenderTexture::EndFrame(3);
    }
    EXPECT_EQ(RenderTexture::PoolSize(), 2u) << "the 8x8 went, the busy and the reused ones stay";
    EXPECT_EQ(&RenderTexture::GetTemporary(32, 32), &kept);
    // The first 16 x 16 texture was never released, so this request must get a different one.
    EXPECT_EQ(&RenderTexture::GetTemporary(16, 16) == &busy, false) << "still in use";
}

TEST(RenderTextureTest, PoolIsEmptyAfterAStaticReset) {
    {
        testing::Harness h;
        // Left unreleased on purpose: the reset has to empty the pool even of textures still in
        // use when the first harness ends.
        RenderTexture::GetTemporary(16, 16);
    }
    testing::Harness h;
    EXPECT_EQ(RenderTexture::PoolSize(), 0u);
}

}  // namespace
}  // namespace engine
