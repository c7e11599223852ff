#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <unordered_map>

#include "engine/core/Statics.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/MappedFile.h"

namespace engine {

namespace {
const char* kLatin[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                        "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
const char* kCjk[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
                      "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc"};

// Decodes one code point; bad bytes read as U+FFFD and advance one byte.
unsigned NextCodepoint(const std::string& s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) { ++i; return 0xFFFD; }
    unsigned cp = len == 1 ? b : b & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

uint64_t GlyphKey(unsigned cp, int size) { return static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32 | cp; }

std::unique_ptr<Font> gDefault;
bool gLooked = false;
StaticReset reset([] { gDefault.reset(); gLooked = false; });
}  // namespace

struct Font::Impl {
    struct Face {
        text::MappedFile file;
        stbtt_fontinfo info;
    };
    // A glyph's place in the atlas (in pixels, as the uv changes when the atlas grows) and
    // its metrics; `drawn` is false for glyphs no face has, remembered so that every later
    // use skips them without searching the faces again.
    struct Glyph {
        PixelBlock block;
        float x0 = 0, y0 = 0, advance = 0;
        bool drawn = false;
    };
    std::vector<std::unique_ptr<Face>> faces;
    std::unique_ptr<text::GlyphAtlas> atlas;
    std::unordered_map<uint64_t, Glyph> glyphs;

    text::GlyphAtlas& TheAtlas() {
        if (!atlas) atlas = std::make_unique<text::GlyphAtlas>("Font atlas");
        return *atlas;
    }

    // Null for a glyph that takes no room in a line: one no face has, or one the full atlas
    // has no room for (tried again next time, in case the atlas is larger by then).
    const Glyph* GlyphFor(unsigned cp, int size) {
        const uint64_t key = GlyphKey(cp, size);
        if (auto it = glyphs.find(key); it != glyphs.end()) return it->second.drawn ? &it->second : nullptr;
        for (auto& f : faces) {
            int index = stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp));
            if (index == 0) continue;
            auto g = Rasterise(*f, index, size);
            return g ? &(glyphs[key] = *g) : nullptr;
        }
        glyphs[key] = Glyph{};
        return nullptr;
    }

    std::optional<Glyph> Rasterise(Face& f, int index, int size) {
        float scale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(size));
        int adv, lsb, x0, y0, x1, y1;
        stbtt_GetGlyphHMetrics(&f.info, index, &adv, &lsb);
        stbtt_GetGlyphBitmapBox(&f.info, index, scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        Glyph g{{0, 0, std::max(w, 0), std::max(h, 0)}, static_cast<float>(x0), static_cast<float>(-y1), adv * scale, true};
        if (w <= 0 || h <= 0) return g;
        std::vector<unsigned char> bmp(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&f.info, bmp.data(), w, h, w, scale, scale, index);
        std::optional<PixelBlock> at = TheAtlas().Add(w, h, bmp);
        if (!at) return std::nullopt;
        g.block = *at;
        return g;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

Font* Font::Default() {
    if (!gLooked) {
        gLooked = true;
        auto f = std::make_unique<Font>();
        for (const char* p : kLatin) if (f->AddFace(p)) break;
        for (const char* p : kCjk) if (f->AddFace(p)) break;
        if (f->FaceCount() > 0) gDefault = std::move(f);
    }
    return gDefault.get();
}

Result<> Font::AddFace(const std::string& path) {
    auto file = text::MappedFile::Open(path);
    if (!file) return Error{file.ErrorMessage()};
    auto face = std::make_unique<Impl::Face>(Impl::Face{std::move(*file), {}});
    const std::span<const unsigned char> bytes = face->file.Bytes();
    // The font's own offsets are trusted once its header checks out: the candidates are the
    // system's installed fonts.
    constexpr size_t kSmallestHeader = 12;
    int offset = bytes.size() < kSmallestHeader ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || static_cast<size_t>(offset) >= bytes.size() || !stbtt_InitFont(&face->info, bytes.data(), offset))
        return Error{"'" + path + "' is not a font file"};
    impl_->faces.push_back(std::move(face));
    // Characters no face had may be in this one.
    std::erase_if(impl_->glyphs, [](const auto& entry) { return !entry.second.drawn; });
    return {};
}

size_t Font::FaceCount() const { return impl_->faces.size(); }

Texture2D* Font::Atlas() { return &impl_->TheAtlas().Texture(); }

float Font::Ascent(int pixelSize) const {
    if (impl_->faces.empty()) return 0;
    const stbtt_fontinfo& info = impl_->faces.front()->info;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    return static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
}

std::vector<GlyphQuad> Font::LayoutLine(const std::string& utf8, int pixelSize, float& advance) {
    std::vector<GlyphQuad> out;
    std::vector<PixelBlock> blocks;
    float pen = 0;
    for (size_t i = 0; i < utf8.size();) {
        unsigned cp = NextCodepoint(utf8, i);
        const Impl::Glyph* g = impl_->GlyphFor(cp, pixelSize);
        if (!g) continue;
        const float w = static_cast<float>(g->block.width), h = static_cast<float>(g->block.height);
        if (w > 0 && h > 0) {
            out.push_back({{pen + g->x0, g->y0, w, h}, {}});
            blocks.push_back(g->block);
        }
        pen += g->advance;
    }
    // A later glyph of the line may have grown the atlas: the uv come from its final size.
    for (size_t k = 0; k < out.size(); ++k) out[k].uv = impl_->TheAtlas().Uv(blocks[k]);
    advance = pen;
    return out;
}

}  // namespace engine
