#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// A label drawn from the font atlas: one quad per visible glyph, placed in its rect by the
// alignment, wrapped at spaces (and between CJK characters) when wrapping is on. Rich-text
// tags are not parsed: the text is drawn as written.
class Text : public Graphic {
public:
    std::string text;
    // The shared system font when unset.
    Ref<Font> font;
    int fontSize = 14;
    float lineSpacing = 1.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = false;
    // Draws at the largest size in [min, max] whose lines fit the rect.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // One laid-out line: its text and its width in pixels at the drawn size.
    struct Line {
        std::string text;
        float width = 0;
    };

    void Populate(std::vector<UiQuad>& out, float groupAlpha) override;

    // Gives world-space text meshes their glyphs from the shared font; done at start-up.
    static void UseFontsForTextMeshes();

    // The widest line without wrapping, at fontSize.
    float PreferredWidth();
    // The height of the lines at fontSize, wrapped at the rect's width when wrapping is on.
    float PreferredHeight();
    // The lines as drawn (after wrapping and truncation) and the size they are drawn at.
    std::vector<Line> Lines();
    int DrawnFontSize();

private:
    Font* EffectiveFont();
    struct Layout {
        int size = 0;
        std::vector<Line> lines;
    };
    Layout Arrange(Font& f, float width, float height, bool bestFit, bool truncate);
    // The drawn layout is kept until something it depends on changes: wrapping and best
    // fit measure many candidate lines.
    struct CacheKey {
        const Font* font = nullptr;
        std::string text;
        int fontSize = 0, minSize = 0, maxSize = 0;
        float lineSpacing = 0, width = 0, height = 0;
        HorizontalWrapMode horizontal{};
        VerticalWrapMode vertical{};
        bool bestFit = false;
        bool operator==(const CacheKey&) const = default;
    };
    CacheKey cacheKey_;
    Layout cached_;
};

}  // namespace engine
