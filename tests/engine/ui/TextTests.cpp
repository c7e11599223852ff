/*
 * Checks how text becomes glyph quads: which glyphs are drawn, where lines break and sit, what
 * size and colour they get, and whether their uv match the shared font atlas. Most tests go
 * through TextFixture, which makes labels under the root canvas, collects the UI batch on demand
 * and measures the resulting quads. Expected widths are measured with a probe label or bounded by
 * tolerances, so they do not depend on one particular font. Text meshes in the world share that
 * atlas and are checked through whole rendered frames.
 */
#include <algorithm>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/NullBackend.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/CanvasBatcher.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

struct Bounds {
    float x0, y0, x1, y1;
};

struct TextFixture : uitest::UiFixture {
    // Skipping here keeps the test body from running, so the tests can use Font::Default() without
    // a null check. Two faces are required because the strings mix Latin and Chinese characters.
    void SetUp() override {
        Font* f = Font::Default();
        if (!f || f->FaceCount() < 2) GTEST_SKIP() << "Latin and CJK system fonts are not installed";
    }
    Text& MakeText(const std::string& s, int size, Vector2 rectSize) {
        auto& t = MakeRect("Label", Root(), rectSize).GetSceneObject().AddComponent<Text>();
        t.text = s;
        t.fontSize = size;
        return t;
    }
    // Clears the shared batch and collects again, so each call shows the labels as they are now.
    // It returns a copy of the first canvas's quads, or nothing if no canvas was collected. Every
    // label on that canvas is included, which is why helper labels must be empty when quads are
    // counted.
    static std::vector<UiQuad> Quads() {
        UiBatch::Clear();
        CanvasBatcher::Collect();
        return UiBatch::Canvases().empty() ? std::vector<UiQuad>{} : UiBatch::Canvases()[0].quads;
    }
    static Bounds BoundsOf(const std::vector<UiQuad>& quads) {
        // Starts inside out so that the first quad sets all four edges; with no quads it stays
        // inside out, x0 above x1.
        Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& q : quads) {
            b.x0 = std::min(b.x0, q.corners[0].x), b.y0 = std::min(b.y0, q.corners[0].y);
            b.x1 = std::max(b.x1, q.corners[2].x), b.y1 = std::max(b.y1, q.corners[2].y);
        }
        return b;
    }
    static std::vector<std::string> LineTexts(Text& t) {
        std::vector<std::string> out;
        for (auto& l : t.Lines()) out.push_back(l.text);
        return out;
    }
};

TEST_F(TextFixture, OneQuadPerVisibleGlyphForLatinAndCjkWithTheAtlasTexture) {
    // Counts are per character, not per byte, and spaces give no quad: "Play 12" has seven
    // characters and six quads.
    struct Case {
        const char* text;
        size_t quads;
    } cases[] = {{"Play 12", 6}, {"解锁(3/5)", 7}, {"经典款 运动款", 6}, {"", 0}, {"   ", 0}};
    Text& t = MakeText("", 24, {800, 100});
    // Keeps the text on one line, which the check for growing x below relies on.
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    for (const Case& c : cases) {
        t.text = c.text;
        auto quads = Quads();
        EXPECT_EQ(quads.size(), c.quads) << c.text;
        for (const auto& q : quads) EXPECT_EQ(q.texture, Font::Default()->Atlas()) << c.text;
        // Glyphs advance left to right on one line.
        for (size_t i = 1; i < quads.size(); ++i) EXPECT_GT(quads[i].corners[0].x, quads[i - 1].corners[0].x) << c.text;
    }
}

// A label later in the tree whose glyphs make the shared atlas grow must not leave the
// labels before it with uv of the smaller atlas: the frame's batch is made again.
TEST_F(TextFixture, AnAtlasGrowthLaterInTheFrameLeavesNoEarlierLabelWithStaleUv) {
    // Must be made before the big label: its quads then come first in the batch, and the checks
    // below read them from index 0.
    Text& first = MakeText("Settings", 36, {800, 100});
    Text& big = MakeText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 90, {900, 200});
    big.horizontalOverflow = HorizontalWrapMode::Overflow;
    big.verticalOverflow = VerticalWrapMode::Overflow;
    const uint64_t growths = Texture2D::GrowthCount();
    UiBatch::Collect();
    ASSERT_GT(Texture2D::GrowthCount(), growths) << "the big label should have outgrown the first atlas";
    ASSERT_FALSE(UiBatch::Canvases().empty());
    const std::vector<UiQuad>& quads = UiBatch::Canvases()[0].quads;
    float advance = 0;
    // Laid out again after the growth to get uv for the atlas as it is now. A uv is a fraction of
    // the texture size, so a glyph at pixel 100 moves from 0.5 to 0.25 when a 200 pixel atlas
    // grows to 400; quads kept from before would show the old fraction.
    const auto now = Font::Default()->LayoutLine(first.text, 36, advance);
    ASSERT_GE(quads.size(), now.size());
    for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(quads[i].texture, Font::Default()->Atlas());
        EXPECT_FLOAT_EQ(quads[i].uv.x, now[i].uv.x) << i;
        EXPECT_FLOAT_EQ(quads[i].uv.y, now[i].uv.y) << i;
        EXPECT_FLOAT_EQ(quads[i].uv.width, now[i].uv.width) << i;
    }
}

TEST_F(TextFixture, ColourTintAndGroupAlphaReachEveryGlyph) {
    auto& group = Full("Group", Root());
    group.GetSceneObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& t = MakeRect("Label", group.GetSceneObject(), {400, 50}).GetSceneObject().AddComponent<Text>();
    t.text = "稀有款 x2";
    t.fontSize = 20;
    t.color = {1, 0.5f, 0, 0.8f};
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 5u);
    for (const auto& q : quads) {
        EXPECT_FLOAT_EQ(q.color.r, 1);
        EXPECT_FLOAT_EQ(q.color.g, 0.5f);
        // The label's 0.8 times the group's 0.5; the group leaves red and green alone.
        EXPECT_FLOAT_EQ(q.color.a, 0.4f);
    }
}

TEST_F(TextFixture, WrappingBreaksAtSpacesThenBetweenCharacters) {
    // The width each case wraps at is the measured width of `fits`, so the case holds for
    // any font metrics.
    struct Case {
        const char* text;
        const char* fits;
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb ccc", "aaa bbb", {"aaa bbb", "ccc"}},
        {"aaa   aaa", "aaa", {"aaa", "aaa"}},
        {"xxxxxxxx", "xxxx", {"xxxx", "xxxx"}},
        {"珍藏款珍藏款", "珍藏款", {"珍藏款", "珍藏款"}},
        {"one\ntwo three", "two three", {"one", "two three"}},
        {"a\n\nb", "a", {"a", "", "b"}},
    };
    Text& probe = MakeText("", 20, {1, 1});
    Text& t = MakeText("", 20, {1, 1000});
    for (const Case& c : cases) {
        probe.text = c.fits;
        // The extra half pixel keeps rounding from breaking a line that fits exactly. Spaces at a
        // break belong to neither line, while an empty line between two newlines is kept.
        t.GetRectTransform()->sizeDelta.x = probe.PreferredWidth() + 0.5f;
        t.text = c.text;
        EXPECT_EQ(LineTexts(t), c.lines) << c.text;
    }
    // The rect is still as narrow as the last case left it, so only the overflow mode keeps the
    // text on one line.
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.text = "aaa bbb ccc";
    EXPECT_EQ(LineTexts(t), std::vector<std::string>{"aaa bbb ccc"});
}

TEST_F(TextFixture, WrappedLinesStackDownByLineSpacing) {
    Text& t = MakeText("aa aa", 20, {1, 500});
    Text& probe = MakeText("aa", 20, {1, 1});
    const float word = probe.PreferredWidth();
    // An emptied probe adds no quads, leaving just the four glyphs of t in the count below.
    probe.text.clear();
    t.GetRectTransform()->sizeDelta.x = word + 0.5f;
    t.lineSpacing = 1.5f;
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 4u);
    // Quads 0 and 2 are the same letter at the start of each line, so their distance is the line
    // step alone: 20 * 1.5 = 30. In the preferred height the first line counts 20 and the second
    // adds 30.
    EXPECT_NEAR(quads[0].corners[0].y - quads[2].corners[0].y, 30, 1e-3);
    EXPECT_NEAR(quads[0].corners[0].x, quads[2].corners[0].x, 1e-3);
    EXPECT_NEAR(t.PreferredHeight(), 20 + 30, 1e-3);
    EXPECT_GT(t.PreferredWidth(), word * 2);  // unwrapped, with the space
}

TEST_F(TextFixture, AlignmentPlacesTheBlockInItsRect) {
    // The values of both enums index colErr and rowErr below, so their order must match those
    // arrays.
    enum Col { L, C, R };
    enum Row { Up, Mid, Low };
    struct Case {
        TextAnchor anchor;
        Col col;
        Row row;
    } cases[] = {
        {TextAnchor::UpperLeft, L, Up},    {TextAnchor::UpperCenter, C, Up},   {TextAnchor::UpperRight, R, Up},
        {TextAnchor::MiddleLeft, L, Mid},  {TextAnchor::MiddleCenter, C, Mid}, {TextAnchor::MiddleRight, R, Mid},
        {TextAnchor::LowerLeft, L, Low},   {TextAnchor::LowerCenter, C, Low},  {TextAnchor::LowerRight, R, Low},
    };
    const int size = 40;
    Text& t = MakeText("HH", size, {400, 200});
    t.GetRectTransform()->anchoredPosition = {50, -100};
    auto c = t.GetRectTransform()->GetWorldCorners();
    const float left = c[0].x, right = c[2].x, bottom = c[0].y, top = c[2].y;
    for (const Case& k : cases) {
        t.alignment = k.anchor;
        Bounds b = BoundsOf(Quads());
        const float mx = (b.x0 + b.x1) / 2, my = (b.y0 + b.y1) / 2;
        // Each entry measures the gap for one alignment. At the outer edges it is positive when
        // the text is inside the rect; for the centre it is a signed offset. At size 40 the
        // sideways limit is 6 pixels and the vertical one 12.
        const float colErr[] = {b.x0 - left, mx - (left + right) / 2, right - b.x1};
        const float rowErr[] = {top - b.y1, my - (bottom + top) / 2, b.y0 - bottom};
        // Side bearings and the gap between cap height and ascent are a few pixels.
        EXPECT_GE(colErr[k.col], k.col == C ? -2.f : 0.f) << static_cast<int>(k.anchor);
        EXPECT_LE(colErr[k.col], k.col == C ? 2.f : size * 0.15f) << static_cast<int>(k.anchor);
        EXPECT_GE(rowErr[k.row], k.row == Mid ? -size * 0.15f : 0.f) << static_cast<int>(k.anchor);
        EXPECT_LE(rowErr[k.row], size * 0.3f) << static_cast<int>(k.anchor);
    }
}

TEST_F(TextFixture, VerticalTruncateDropsLinesThatDoNotFitButKeepsTheFirst) {
    struct Case {
        float height;
        VerticalWrapMode mode;
        size_t lines;
    } cases[] = {
        {45, VerticalWrapMode::Truncate, 2}, {60, VerticalWrapMode::Truncate, 3}, {10, VerticalWrapMode::Truncate, 1},
        {10, VerticalWrapMode::Overflow, 3},
    };
    // Lines are 20 high, so 45 holds two and 60 exactly three, showing that a full fit counts as
    // fitting. At height 10 truncation still keeps one line, while overflow keeps all three. With
    // one letter per line, the quad count equals the line count.
    Text& t = MakeText("a\nb\nc", 20, {200, 1});
    for (const Case& c : cases) {
        t.GetRectTransform()->sizeDelta.y = c.height;
        t.verticalOverflow = c.mode;
        EXPECT_EQ(t.Lines().size(), c.lines) << c.height;
        EXPECT_EQ(Quads().size(), c.lines) << c.height;
    }
}

TEST_F(TextFixture, BestFitShrinksLongTextAndKeepsShortTextAtTheLargestSize) {
    // The fontSize of 14 is not what gets drawn: with best fit on, the short text goes up to the
    // maximum of 40.
    Text& t = MakeText("解锁(3/5)", 14, {400, 60});
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = 10;
    t.resizeTextMaxSize = 40;
    EXPECT_EQ(t.DrawnFontSize(), 40);
    t.text = "a long label that cannot fit in one line of this small box";
    int size = t.DrawnFontSize();
    EXPECT_LT(size, 40);
    EXPECT_GE(size, 10);
    Bounds b = BoundsOf(Quads());
    auto c = t.GetRectTransform()->GetWorldCorners();
    EXPECT_GE(b.y0, c[0].y - size * 0.3f);  // descenders may dip below the last line's box
    EXPECT_LE(b.x1, c[2].x + 0.5f);
}

// A text mesh that grows the shared atlas while its camera collects leaves neither the text
// meshes before it nor the screen's labels (collected before the cameras) with stale uv.
TEST_F(TextFixture, ATextMeshThatGrowsTheAtlasLeavesNoStaleUvInMeshesOrLabels) {
    SceneObject::Create("Main Camera").AddComponent<Camera>();
    Text& label = MakeText("Settings", 36, {800, 100});
    // Created before the banner so that its glyph mesh exists by the time the atlas grows.
    auto& first = SceneObject::Create("Score").AddComponent<TextMesh>();
    first.text = "Set";
    first.fontSize = 36;
    auto& big = SceneObject::Create("Banner").AddComponent<TextMesh>();
    big.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    big.fontSize = 90;
    const uint64_t growths = Texture2D::GrowthCount();
    Graphics::RenderFrame();
    ASSERT_GT(Texture2D::GrowthCount(), growths) << "the banner should have outgrown the first atlas";

    Font& font = *Font::Default();
    float advance = 0;
    const auto meshNow = font.LayoutLine(first.text, 36, advance);
    ASSERT_NE(first.GlyphMesh(), nullptr);
    const std::vector<Vector2>& uv = first.GlyphMesh()->uv;
    // Each glyph has four vertices, so vertex i * 4 is the first of glyph i and carries the x and
    // y of its uv rect.
    ASSERT_EQ(uv.size(), meshNow.size() * 4);
    for (size_t i = 0; i < meshNow.size(); ++i) {
        EXPECT_FLOAT_EQ(uv[i * 4].x, meshNow[i].uv.x) << i;
        EXPECT_FLOAT_EQ(uv[i * 4].y, meshNow[i].uv.y) << i;
    }
    const auto labelNow = font.LayoutLine(label.text, 36, advance);
    ASSERT_FALSE(UiBatch::Canvases().empty());
    const std::vector<UiQuad>& quads = UiBatch::Canvases()[0].quads;
    ASSERT_GE(quads.size(), labelNow.size());
    for (size_t i = 0; i < labelNow.size(); ++i) {
        EXPECT_FLOAT_EQ(quads[i].uv.x, labelNow[i].uv.x) << i;
        EXPECT_FLOAT_EQ(quads[i].uv.y, labelNow[i].uv.y) << i;
    }
}

TEST_F(TextFixture, WorldTextMeshesDrawGlyphsFromTheSharedFont) {
    SceneObject::Create("Main Camera").AddComponent<Camera>();
    auto& mesh = SceneObject::Create("Score").AddComponent<TextMesh>();
    mesh.text = "+100";
    mesh.fontSize = 32;
    Graphics::RenderFrame();
    const FrameRecord& f = Graphics::Recorder()->Last();
    EXPECT_EQ(f.labels, std::vector<std::string>{"+100"});
    // All four glyphs go out in a single draw.
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].mesh, "TextMesh");
}

// Uses its own harness instead of TextFixture, so it also runs on machines without the system
// fonts. The canvas must still be collected each time, only with no quads.
TEST(Text, WithoutAFontWarnsOnceAndDrawsNothing) {
    engine::testing::Harness h;
    auto& canvas = RectTransform::Create("Canvas");
    canvas.GetSceneObject().AddComponent<Canvas>();
    auto& t = RectTransform::Create("Label", &canvas.GetSceneObject()).GetSceneObject().AddComponent<Text>();
    Font empty;
    t.font = Ref<Font>(&empty);
    t.text = "Play";
    for (int i = 0; i < 3; ++i) {
        UiBatch::Clear();
        CanvasBatcher::Collect();
        ASSERT_EQ(UiBatch::Canvases().size(), 1u);
        EXPECT_TRUE(UiBatch::Canvases()[0].quads.empty());
    }
    // Measuring also has to cope with the empty font; together with the three collections it may
    // cause one warning, not four.
    EXPECT_EQ(t.PreferredWidth(), 0);
    auto warnings = std::count_if(h.Console().begin(), h.Console().end(),
                                  [](auto& line) { return line.level == LogLevel::Warning; });
    EXPECT_EQ(warnings, 1);
}

}  // namespace
