/*
 * Checks the texture helpers: cutting sprites out of an atlas, tinting, rescaling, and carrying
 * pixels through PNG bytes, JSON and form files. Most tests start from the fixture's small atlas,
 * whose red tells the column and green the row, so reading one pixel shows which atlas pixel it
 * came from. The fixture's harness is built before any texture and outlives those the tests make.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "framework/scene/ImageExtensions.h"

using namespace engine;
using Velkor::Tools::ImageExtensions;
using Velkor::Tools::RESCALE_MODE;

namespace {

struct ImageExtensionsTest : ::testing::Test {
    engine::testing::Harness h;
    // A 4 x 2 atlas whose pixel (x, y) has red = x / 4 and green = y / 2.
    std::unique_ptr<Texture2D> Atlas() {
        auto t = std::make_unique<Texture2D>(4, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) t->SetPixel(x, y, Color(x / 4.f, y / 2.f, 0.5f, 1.f));
        // SetPixel calls come first and Apply once after them, as pixel edits are committed in one
        // go.
        t->Apply();
        return t;
    }
};

TEST_F(ImageExtensionsTest, SpriteTexturesAreSharedOnlyWhenWholeAndCutOtherwise) {
    auto atlas = Atlas();
    auto whole = Sprite::Create(*atlas, Rect(0, 0, 4, 2));
    // A sprite covering the whole atlas yields the atlas itself, not a copy. The local unique_ptr
    // still owns it, so the returned handle must not delete it.
    EXPECT_EQ(ImageExtensions::GetSpecificTexture(whole.get(), false).get(), atlas.get());
    struct Case {
        const char* name;
        Rect rect;
        // The atlas pixel is the cut pixel plus the corner of the rectangle. For the cell, (1, 0)
        // in Rect(2, 1, 2, 1) is atlas pixel (3, 1), with red 0.75 and green 0.5.
        int x, y;  // a pixel of the cut, and the atlas pixel it must hold
        int atlasX, atlasY;
    } cases[] = {
        {"a full-width strip of the top row", Rect(0, 1, 4, 1), 3, 0, 3, 1},
        {"a full-height column", Rect(1, 0, 1, 2), 0, 1, 1, 1},
        {"a cell", Rect(2, 1, 2, 1), 1, 0, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = Sprite::Create(*atlas, c.rect);
        auto cut = ImageExtensions::GetSpecificTexture(sprite.get(), false);
        ASSERT_NE(cut, nullptr);
        ASSERT_NE(cut.get(), atlas.get());
        EXPECT_EQ(cut->Width(), static_cast<int>(c.rect.width));
        EXPECT_EQ(cut->Height(), static_cast<int>(c.rect.height));
        // Neighbouring columns differ by 0.25 in red and rows by 0.5 in green, so the tolerance
        // absorbs rounding but still catches a cut that is off by one pixel.
        EXPECT_NEAR(cut->GetPixel(c.x, c.y).r, atlas->GetPixel(c.atlasX, c.atlasY).r, 1e-2);
        EXPECT_NEAR(cut->GetPixel(c.x, c.y).g, atlas->GetPixel(c.atlasX, c.atlasY).g, 1e-2);
    }
    EXPECT_EQ(ImageExtensions::GetSpecificTexture(nullptr, true), nullptr);
}

TEST_F(ImageExtensionsTest, ColorizeKeepsAlphaAndMultipliesColour) {
    ImageExtensions::TexturePtr atlas = Atlas();
    auto same = ImageExtensions::Colorize(atlas, Color::White());
    // The tint's alpha is 0 on purpose: pixel (3, 1) goes from (0.75, 0.5, 0.5, 1) to (0.75, 0, 0,
    // 1), so only the colour channels are multiplied.
    auto red = ImageExtensions::Colorize(atlas, Color(1, 0, 0, 0));
    EXPECT_EQ(same->GetPixel(3, 1), atlas->GetPixel(3, 1));
    EXPECT_NEAR(red->GetPixel(3, 1).r, atlas->GetPixel(3, 1).r, 1e-6);
    EXPECT_EQ(red->GetPixel(3, 1).g, 0.f);
    EXPECT_EQ(red->GetPixel(3, 1).b, 0.f);
    EXPECT_EQ(red->GetPixel(3, 1).a, 1.f);
    EXPECT_EQ(ImageExtensions::Colorize(nullptr, Color::White()), nullptr);
}

TEST_F(ImageExtensionsTest, RescaleFitsOrCovers) {
    struct Case {
        RESCALE_MODE mode;
        int w, h;
    } cases[] = {{RESCALE_MODE::FIT, 100, 50}, {RESCALE_MODE::COVER, 200, 100}};
    // For 200 x 100 into 100 x 100 the side ratios are 0.5 and 1. FIT takes the smaller and gives
    // 100 x 50; COVER takes the larger and keeps 200 x 100.
    for (auto& c : cases) {
        Texture2D t(200, 100);
        ImageExtensions::Rescale(t, 100, 100, c.mode);
        EXPECT_EQ(t.Width(), c.w);
        EXPECT_EQ(t.Height(), c.h);
    }
}

TEST_F(ImageExtensionsTest, PngRoundTripAndNullInputs) {
    auto atlas = Atlas();
    auto bytes = ImageExtensions::GetBytes(*atlas);
    // LoadTexture takes the bytes by pointer, which is what lets the null case below be expressed
    // at all.
    auto back = ImageExtensions::LoadTexture(&bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 4);
    EXPECT_EQ(back->Height(), 2);
    EXPECT_EQ(ImageExtensions::LoadTexture(nullptr), nullptr);
    EXPECT_EQ(ImageExtensions::GetTexture2D(nullptr), nullptr);
}

TEST_F(ImageExtensionsTest, DrawAndReadCopiesRestoreTheActiveTargetAndThePool) {
    auto atlas = Atlas();
    RenderTexture& mine = RenderTexture::GetTemporary(8, 8);
    RenderTexture::SetActive(&mine);
    // Counted after taking the 8 x 8 target, so an equal count later means the copy gave back
    // whatever temporary targets it took.
    size_t inUse = RenderTexture::PoolInUse();
    auto copy = ImageExtensions::DecompressTexture2D(atlas.get(), Rect(1, 0, 2, 2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), 2);
    EXPECT_EQ(RenderTexture::Active(), &mine);
    EXPECT_EQ(RenderTexture::PoolInUse(), inUse);
    // Deactivated before release, so that the active target is not left pointing at one that has
    // gone back to the pool.
    RenderTexture::SetActive(nullptr);
    RenderTexture::ReleaseTemporary(mine);
}

}  // namespace

#include "framework/extensions/JSONExtensions.h"

namespace {

TEST_F(ImageExtensionsTest, TexturesRoundTripThroughTheirJSONForm) {
    using Velkor::Tools::Extensions::JSONExtensions;
    auto atlas = Atlas();
    auto json = JSONExtensions::ConvertToJSON(*atlas);
    EXPECT_EQ(json["width"].AsInt(), 4);
    EXPECT_EQ(json["height"].AsInt(), 2);
    auto back = JSONExtensions::ConvertToTexture2D(json);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 4);
    EXPECT_NEAR(back->GetPixel(3, 1).r, atlas->GetPixel(3, 1).r, 1e-2);
    // Width and height stay valid here, so the null result comes from the image data alone.
    json["texture"] = "not an image";
    EXPECT_EQ(JSONExtensions::ConvertToTexture2D(json), nullptr);
    EXPECT_EQ(JSONExtensions::ConvertToTexture2D({}), nullptr);
}

}  // namespace

#include "framework/web/FormFile.h"

namespace {

TEST_F(ImageExtensionsTest, FormFilesOfTexturesAndSpritesCarryTheirPixelsAsPng) {
    auto atlas = Atlas();
    Velkor::Tools::FormFile whole(*atlas, "atlas.png");
    ASSERT_TRUE(whole.Bytes);
    EXPECT_EQ(whole.MimeType, std::optional<std::string>("image/png"));
    // The bytes sit in an optional-like holder; dereferencing and taking the address gives
    // LoadTexture the pointer it wants without a copy.
    auto back = ImageExtensions::LoadTexture(&*whole.Bytes);
    EXPECT_EQ(back->Width(), 4);
    EXPECT_EQ(back->Height(), 2);

    auto cell = Sprite::Create(*atlas, Rect(2, 1, 2, 1));
    Velkor::Tools::FormFile part(*cell, "cell");
    ASSERT_TRUE(part.Bytes);
    EXPECT_FALSE(part.MimeType);  // no extension, no image type: the name decides
    auto cut = ImageExtensions::LoadTexture(&*part.Bytes);
    // The size is that of the sprite's rectangle, 2 x 1, not of the 4 x 2 atlas behind it.
    EXPECT_EQ(cut->Width(), 2);
    EXPECT_EQ(cut->Height(), 1);
}

}  // namespace
