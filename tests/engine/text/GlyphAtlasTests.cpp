#include <gtest/gtest.h>

#include <vector>

#include "engine/text/GlyphAtlas.h"

using namespace engine;
using engine::text::GlyphAtlas;

namespace {

// A glyph's coverage with a value of its own in every pixel, rows top-down.
std::vector<uint8_t> Coverage(int id, int w, int h) {
    std::vector<uint8_t> c(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(1 + (id * 37 + y * 11 + x * 3) % 254);
    return c;
}

struct Placed {
    int id, w, h;
    PixelBlock block;
};

// Every glyph reads back from the texture as written (flipped to bottom-up rows, white with
// its coverage as alpha), and its uv names its block in the atlas as it is now.
void ExpectReadsBack(const GlyphAtlas& atlas, const std::vector<Placed>& placed) {
    const Texture2D& t = atlas.Texture();
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.id);
        const std::vector<uint8_t> want = Coverage(p.id, p.w, p.h);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const uint8_t* px = t.RawData().data() + (static_cast<size_t>(p.block.y + p.h - 1 - y) * t.Width() + p.block.x + x) * 4;
                ASSERT_EQ(px[3], want[static_cast<size_t>(y) * p.w + x]) << x << "," << y;
                ASSERT_EQ(px[0], 255);
            }
        const Rect uv = atlas.Uv(p.block);
        EXPECT_FLOAT_EQ(uv.x * t.Width(), static_cast<float>(p.block.x));
        EXPECT_FLOAT_EQ(uv.y * t.Height(), static_cast<float>(p.block.y));
        EXPECT_FLOAT_EQ(uv.width * t.Width(), static_cast<float>(p.w));
        EXPECT_FLOAT_EQ(uv.height * t.Height(), static_cast<float>(p.h));
    }
}

TEST(GlyphAtlas, GlyphsPlacedBeforeAndAfterGrowthsReadBackWhereTheyWere) {
    GlyphAtlas atlas("test atlas", 16, 128);
    std::vector<Placed> placed;
    // Mixed heights, as the sizes sharing a font's atlas give.
    const int sizes[][2] = {{5, 7}, {9, 12}, {3, 3}, {12, 20}, {7, 7}, {30, 10}};
    int growths = 0;
    for (int id = 0; id < 60; ++id) {
        const int w = sizes[id % 6][0], h = sizes[id % 6][1];
        const int before = atlas.Texture().Width() * atlas.Texture().Height();
        auto at = atlas.Add(w, h, Coverage(id, w, h));
        ASSERT_TRUE(at) << id;
        EXPECT_EQ(at->width, w);
        EXPECT_EQ(at->height, h);
        placed.push_back({id, w, h, *at});
        if (atlas.Texture().Width() * atlas.Texture().Height() > before) ++growths;
    }
    EXPECT_GE(growths, 3);
    EXPECT_LE(atlas.Texture().Width(), 128);
    ExpectReadsBack(atlas, placed);
    // No two glyphs share a pixel, nor touch: the gap keeps filtering off the neighbours.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const PixelBlock &a = placed[i].block, &b = placed[j].block;
            const bool apart = a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
}

TEST(GlyphAtlas, GlyphsBeyondTheLargestAtlasOrWithWrongBytesAreRefused) {
    GlyphAtlas atlas("test atlas", 16, 32);
    EXPECT_FALSE(atlas.Add(40, 4, Coverage(0, 40, 4)));  // wider than the largest atlas
    EXPECT_FALSE(atlas.Add(4, 4, Coverage(0, 4, 3)));    // bytes for another size
    EXPECT_FALSE(atlas.Add(0, 4, {}));
    std::vector<Placed> placed;
    int id = 0;
    for (; id < 100; ++id) {
        auto at = atlas.Add(6, 6, Coverage(id, 6, 6));
        if (!at) break;
        placed.push_back({id, 6, 6, *at});
    }
    EXPECT_EQ(id, 16) << "a full 32x32 atlas holds 4 x 4 glyphs of 6 pixels and their gaps";
    EXPECT_EQ(atlas.Texture().Width(), 32);
    EXPECT_EQ(atlas.Texture().Height(), 32);
    ExpectReadsBack(atlas, placed);
}

// What goes up to a GPU copy: a glyph's own block while the size holds; after a growth the
// whole (larger) texture, whether or not the earlier blocks had gone up.
TEST(GlyphAtlas, AGrowthSendsTheWholeGrownTextureAndLaterGlyphsTheirBlocksAgain) {
    GlyphAtlas atlas("test atlas", 16, 64);
    Texture2D& t = atlas.Texture();
    ASSERT_TRUE(atlas.Add(6, 6, Coverage(0, 6, 6)));
    t.MarkUploaded();
    const uint64_t uploaded = t.Revision();
    auto second = atlas.Add(6, 6, Coverage(1, 6, 6));
    ASSERT_TRUE(second);
    ASSERT_TRUE(t.Pending());
    EXPECT_EQ(t.Pending()->block, *second);
    EXPECT_EQ(t.Pending()->since, uploaded);

    const uint64_t growths = Texture2D::GrowthCount();
    ASSERT_TRUE(atlas.Add(12, 12, Coverage(2, 12, 12)));  // no room left at 16x16
    EXPECT_GT(Texture2D::GrowthCount(), growths);
    EXPECT_GT(t.Width() * t.Height(), 16 * 16);
    // A copy made at `uploaded` is of the old size: only the whole image brings it up to date.
    EXPECT_TRUE(!t.Pending() || t.Pending()->since != uploaded);

    t.MarkUploaded();
    const uint64_t grownUpload = t.Revision();
    auto later = atlas.Add(3, 3, Coverage(3, 3, 3));
    ASSERT_TRUE(later);
    ASSERT_TRUE(t.Pending());
    EXPECT_EQ(t.Pending()->block, *later);
    EXPECT_EQ(t.Pending()->since, grownUpload);
}

}  // namespace
