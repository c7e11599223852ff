/*
 * Lays text out into lines and emits textured quads for the glyphs. Arrange splits the string into
 * paragraphs, wraps them by measured width, picks a size and drops lines that do not fit; Populate
 * then aligns the block in the rect and builds the quads. Populate keeps its last layout under a
 * key, while the size and line queries run Arrange afresh. A static initialiser also installs the
 * shared font as the glyph source for TextMesh.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

const auto regText = reflect::Register<Text, Graphic>("engine.Text")
                         .Field("text", &Text::text)
                         .Field("fontSize", &Text::fontSize)
                         .Field("lineSpacing", &Text::lineSpacing)
                         .Field("alignment", &Text::alignment)
                         .Field("horizontalOverflow", &Text::horizontalOverflow)
                         .Field("verticalOverflow", &Text::verticalOverflow)
                         .Field("richText", &Text::richText)
                         .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
                         .Field("resizeTextMinSize", &Text::resizeTextMinSize)
                         .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);

// The comma expression exists for its side effect: the glyph callback is installed during static
// initialisation.
const bool textMeshGlyphs = (Text::UseFontsForTextMeshes(), true);

bool gWarned = false;
StaticReset reset([] { gWarned = false; });

constexpr float kSlack = 0.01f;  // float noise must not push a line that fits onto the next one

using Measure = std::function<float(const std::string&)>;

// The high bits of the lead byte give the length: 0xE4 >> 4 is 14, so 3 bytes. A stray
// continuation byte counts as 1, so callers always move forward.
size_t CodepointLength(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
}

unsigned Decode(const std::string& s, size_t at, size_t len) {
    if (len == 1 || at + len > s.size()) return static_cast<unsigned char>(s[at]);
    // The mask strips the length bits from the lead byte and each later byte adds six bits: E4 B8
    // AD gives 4, then 0x138, then 0x4E2D.
    unsigned cp = static_cast<unsigned char>(s[at]) & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3F);
    return cp;
}

// Ideographs, kana, hangul and full-width forms may break anywhere, as CJK text has no spaces.
bool BreaksAnywhere(unsigned cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Pieces a line may break between: runs of spaces, words, and single CJK characters.
std::vector<std::string> Units(const std::string& s) {
    std::vector<std::string> out;
    enum { None, Space, Word } run = None;
    for (size_t i = 0; i < s.size();) {
        // A sequence cut off by the end of the string is shortened to the bytes that remain.
        size_t len = std::min(CodepointLength(static_cast<unsigned char>(s[i])), s.size() - i);
        unsigned cp = Decode(s, i, len);
        bool single = BreaksAnywhere(cp);
        auto kind = cp == ' ' ? Space : Word;
        // Runs of one kind share a piece, so "ab  cd" gives "ab", two spaces and "cd". No piece is
        // empty, which Wrap relies on when it reads the front character.
        if (single || run != kind || out.empty()) out.emplace_back();
        out.back().append(s, i, len);
        // None matches neither kind, so whatever follows a CJK character opens a new piece.
        run = single ? None : kind;
        i += len;
    }
    return out;
}

std::vector<std::string> Codepoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t len = std::min(CodepointLength(static_cast<unsigned char>(s[i])), s.size() - i);
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

std::string TrimEnd(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::vector<std::string> Paragraphs(const std::string& text) {
    // Starting with one entry means empty text still has one empty paragraph, and a trailing
    // newline adds another. Carriage returns are dropped, so CRLF and LF split alike.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n') out.emplace_back();
        else if (c != '\r') out.back() += c;
    }
    return out;
}

// Greedy fill: a unit that does not fit starts the next line; a word wider than a whole
// line is split between its characters.
std::vector<Text::Line> Wrap(const std::string& paragraph, float maxWidth, const Measure& width) {
    std::vector<Text::Line> lines;
    std::vector<std::string> units = Units(paragraph);
    std::string current;
    auto flush = [&] {
        std::string t = TrimEnd(current);
        lines.push_back({t, width(t)});
        current.clear();
    };
    for (size_t i = 0; i < units.size(); ++i) {
        const std::string& u = units[i];
        bool space = u.front() == ' ';
        // Spaces at the very start of the paragraph are kept as indentation, because no line has
        // been emitted yet.
        if (space && current.empty() && !lines.empty()) continue;  // the space the line broke at
        std::string next = current + u;
        // Spaces are accepted at any width, since flush trims them from the end of the line.
        if (space || width(TrimEnd(next)) <= maxWidth + kSlack) {
            current = std::move(next);
        } else if (!TrimEnd(current).empty()) {
            flush();
            // Stepping back retries the same unit on the now empty line.
            --i;
        } else if (auto pieces = Codepoints(u); pieces.size() > 1) {
            // The pieces are copies, because u refers into units and must not be used after this
            // erase. With characters 10 wide and a limit of 30, "abcde" is split here and ends up
            // as "abc" and "de".
            units.erase(units.begin() + static_cast<long>(i));
            units.insert(units.begin() + static_cast<long>(i), pieces.begin(), pieces.end());
            // At i == 0 this wraps round, which is defined for size_t, and the loop's increment
            // brings it back to 0.
            --i;
        } else {
            current = std::move(next);  // one character wider than the line still shows
        }
    }
    // An empty paragraph still yields one line, so blank lines keep their height.
    if (!current.empty() || lines.empty()) flush();
    return lines;
}

float BlockHeight(size_t lines, int size, float spacing) {
    // Spacing counts between lines only: 3 lines at size 20 with spacing 1.5 take 20 * (1 + 2 *
    // 1.5) = 80.
    return lines == 0 ? 0.f : static_cast<float>(size) * (1 + static_cast<float>(lines - 1) * spacing);
}

}  // namespace

void Text::UseFontsForTextMeshes() {
    TextMesh::SetGlyphLayout([](const std::string& s, int pixelSize, std::vector<TextGlyph>& glyphs, float& width) -> Texture* {
        Font* f = Font::Default();
        if (!f) return nullptr;
        for (const GlyphQuad& g : f->LayoutLine(s, pixelSize, width)) glyphs.push_back({g.rect, g.uv});
        return f->Atlas();
    });
}

Font* Text::EffectiveFont() {
    // The default font stands in only for an unset one. A font that is set but has no faces leads
    // to the warning and null.
    Font* f = font.Get() ? font.Get() : Font::Default();
    if (f && f->FaceCount() > 0) return f;
    if (!gWarned) {
        gWarned = true;
        Debug::LogWarning("Text: no font could be loaded; text is not drawn");
    }
    return nullptr;
}

Text::Layout Text::Arrange(Font& f, float width, float height, bool bestFit, bool truncate) {
    Layout layout;
    if (fontSize <= 0) return layout;
    const int measureSize = fontSize;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    int largest = bestFit ? std::max(resizeTextMaxSize, 1) : fontSize;
    // largest is at least 1, so the clamp bounds are in order; a minimum above the maximum leaves
    // a single size to try.
    int smallest = bestFit ? std::clamp(resizeTextMinSize, 1, largest) : fontSize;
    for (int size = largest; size >= smallest; --size) {
        // Advances grow linearly with the pixel size, so one atlas size measures them all.
        float k = static_cast<float>(size) / static_cast<float>(measureSize);
        Measure measure = [&f, measureSize, k](const std::string& s) {
            float advance = 0;
            f.LayoutLine(s, measureSize, advance);
            return advance * k;
        };
        layout.size = size;
        layout.lines.clear();
        float widest = 0;
        for (const std::string& p : Paragraphs(text)) {
            auto lines = wrap ? Wrap(p, width, measure) : std::vector<Line>{{p, measure(p)}};
            for (auto& l : lines) widest = std::max(widest, l.width);
            layout.lines.insert(layout.lines.end(), lines.begin(), lines.end());
        }
        bool fits = widest <= width + kSlack && BlockHeight(layout.lines.size(), size, lineSpacing) <= height + kSlack;
        // Sizes are tried downwards, so the first fit is the largest. If none fits, the layout of
        // the smallest size stays.
        if (fits) break;
    }
    if (truncate && lineSpacing > 0) {
        // Lines that do not fit whole are dropped, but the first always shows: a label a
        // little shorter than its font still reads.
        float room = (height - static_cast<float>(layout.size)) / (static_cast<float>(layout.size) * lineSpacing);
        // A height of 50 at size 20 and spacing 1 gives room 1.5, so 2 lines are kept; a height of
        // 60 gives 3. The height must be finite for this cast, so callers that pass infinity turn
        // truncation off.
        size_t keep = room < 0 ? 1 : static_cast<size_t>(room + kSlack) + 1;
        if (layout.lines.size() > keep) layout.lines.resize(keep);
    }
    return layout;
}

void Text::Populate(std::vector<UiQuad>& out, float groupAlpha) {
    auto* rt = GetRectTransform();
    if (!rt || text.empty()) return;
    Font* f = EffectiveFont();
    if (!f) return;
    rt->SyncPose();
    const Rect r = rt->GetRect();
    // The key must hold whatever Arrange reads, or a stale layout is drawn. Alignment and colour
    // are left out because they are applied afterwards.
    CacheKey key{f, text, fontSize, resizeTextMinSize, resizeTextMaxSize, lineSpacing, r.width, r.height,
                 horizontalOverflow, verticalOverflow, resizeTextForBestFit};
    if (!(key == cacheKey_)) {
        cached_ = Arrange(*f, r.width, r.height, resizeTextForBestFit, verticalOverflow == VerticalWrapMode::Truncate);
        cacheKey_ = std::move(key);
    }
    const Layout& layout = cached_;
    if (layout.lines.empty()) return;
    const int size = layout.size;
    const float lineHeight = static_cast<float>(size) * lineSpacing;
    const float block = BlockHeight(layout.lines.size(), size, lineSpacing);
    // The anchor counts row by row in threes: value 4 is column 1, row 1, the centre.
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    // Top edge of the block for upper, middle and lower rows, with y pointing up. In a rect from 0
    // to 100, a block of 40 in the middle has its top at 70.
    const float tops[3] = {r.YMax(), r.y + (r.height + block) * 0.5f, r.y + block};
    const float baseline = tops[row] - f->Ascent(size);
    const Color c = DrawColor(groupAlpha);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        float advance = 0;
        // Lines are laid out again at the drawn size, and this advance, not the scaled estimate in
        // Line::width, drives the alignment.
        auto glyphs = f->LayoutLine(layout.lines[i].text, size, advance);
        const float lefts[3] = {r.x, r.x + (r.width - advance) * 0.5f, r.XMax() - advance};
        const float y = baseline - static_cast<float>(i) * lineHeight;
        const Texture2D* atlas = f->Atlas();
        for (const GlyphQuad& g : glyphs)
            out.push_back(MakeQuad({lefts[column] + g.rect.x, y + g.rect.y, g.rect.width, g.rect.height}, g.uv, atlas, c));
    }
}

float Text::PreferredWidth() {
    Font* f = EffectiveFont();
    if (!f) return 0;
    // Infinite width keeps lines from wrapping, but newlines still separate them.
    Layout layout = Arrange(*f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), false, false);
    float widest = 0;
    for (const Line& l : layout.lines) widest = std::max(widest, l.width);
    return widest;
}

float Text::PreferredHeight() {
    Font* f = EffectiveFont();
    auto* rt = GetRectTransform();
    if (!f || !rt) return 0;
    const float inf = std::numeric_limits<float>::infinity();
    const float width = horizontalOverflow == HorizontalWrapMode::Wrap ? rt->GetRect().width : inf;
    Layout layout = Arrange(*f, width, inf, false, false);
    return BlockHeight(layout.lines.size(), layout.size, lineSpacing);
}

std::vector<Text::Line> Text::Lines() {
    Font* f = EffectiveFont();
    auto* rt = GetRectTransform();
    if (!f || !rt) return {};
    Rect r = rt->GetRect();
    return Arrange(*f, r.width, r.height, resizeTextForBestFit, verticalOverflow == VerticalWrapMode::Truncate).lines;
}

int Text::DrawnFontSize() {
    Font* f = EffectiveFont();
    auto* rt = GetRectTransform();
    if (!f || !rt) return fontSize;
    Rect r = rt->GetRect();
    // Truncation only drops lines after the size is chosen, so it is left off here.
    return Arrange(*f, r.width, r.height, resizeTextForBestFit, false).size;
}

}  // namespace engine
