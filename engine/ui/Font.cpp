#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Statics.h"

namespace engine {

namespace {
const char* kLatin[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                        "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
const char* kCjk[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
                      "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc"};
constexpr int kAtlas = 1024;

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

std::unique_ptr<Font> gDefault;
bool gLooked = false;
StaticReset reset([] { gDefault.reset(); gLooked = false; });
}  // namespace

struct Font::Impl {
    struct Face {
        std::vector<unsigned char> data;
        stbtt_fontinfo info;
    };
    struct Glyph {
        Rect uv;
        float x0, y0, w, h, advance;
    };
    struct Sheet {
        std::unique_ptr<Texture2D> texture;
        std::map<unsigned, Glyph> glyphs;
        int penX = 1, penY = 1, rowH = 0;
    };
    std::vector<std::unique_ptr<Face>> faces;
    std::map<int, Sheet> sheets;

    Sheet& SheetFor(int size) {
        Sheet& s = sheets[size];
        if (!s.texture) {
            s.texture = std::make_unique<Texture2D>(kAtlas, kAtlas);  // starts transparent
            s.texture->SetName("Font atlas " + std::to_string(size));
        }
        return s;
    }
    const Glyph* GlyphFor(unsigned cp, int size) {
        Sheet& s = SheetFor(size);
        if (auto it = s.glyphs.find(cp); it != s.glyphs.end()) return &it->second;
        for (auto& f : faces) {
            int index = stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp));
            if (index == 0) continue;
            float scale = stbtt_ScaleForPixelHeight(&f->info, static_cast<float>(size));
            int adv, lsb, x0, y0, x1, y1;
            stbtt_GetGlyphHMetrics(&f->info, index, &adv, &lsb);
            stbtt_GetGlyphBitmapBox(&f->info, index, scale, scale, &x0, &y0, &x1, &y1);
            int w = x1 - x0, h = y1 - y0;
            if (s.penX + w + 1 > kAtlas) { s.penX = 1; s.penY += s.rowH + 1; s.rowH = 0; }
            if (s.penY + h + 1 > kAtlas) return nullptr;  // atlas full: the glyph is skipped
            std::vector<unsigned char> bmp(static_cast<size_t>(std::max(1, w * h)));
            if (w > 0 && h > 0) stbtt_MakeGlyphBitmap(&f->info, bmp.data(), w, h, w, scale, scale, index);
            // Only the glyph's own block is written: the atlas sends the blocks of a frame's
            // new glyphs to the GPU together when it is next drawn.
            if (w > 0 && h > 0) {
                std::vector<uint8_t> block(static_cast<size_t>(w) * h * 4, 255);
                // The atlas stores rows bottom-up; glyph bitmaps come top-down.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        block[(static_cast<size_t>(h - 1 - y) * w + x) * 4 + 3] = bmp[static_cast<size_t>(y * w + x)];
                s.texture->WriteBlock({s.penX, s.penY, w, h}, block);
            }
            Glyph g{{static_cast<float>(s.penX) / kAtlas, static_cast<float>(s.penY) / kAtlas, static_cast<float>(w) / kAtlas,
                     static_cast<float>(h) / kAtlas},
                    static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(w), static_cast<float>(h), adv * scale};
            s.penX += w + 1;
            s.rowH = std::max(s.rowH, h);
            return &(s.glyphs[cp] = g);
        }
        return nullptr;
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

bool Font::AddFace(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    auto face = std::make_unique<Impl::Face>();
    // One read of the whole file: the CJK collection is tens of megabytes.
    in.seekg(0, std::ios::end);
    face->data.resize(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(face->data.data()), static_cast<std::streamsize>(face->data.size()));
    if (!in || face->data.empty()) return false;
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return false;
    impl_->faces.push_back(std::move(face));
    return true;
}

size_t Font::FaceCount() const { return impl_->faces.size(); }

Texture2D* Font::Atlas(int pixelSize) { return impl_->SheetFor(pixelSize).texture.get(); }

float Font::Ascent(int pixelSize) const {
    if (impl_->faces.empty()) return 0;
    const stbtt_fontinfo& info = impl_->faces.front()->info;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    return static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
}

std::vector<GlyphQuad> Font::LayoutLine(const std::string& utf8, int pixelSize, float& advance) {
    std::vector<GlyphQuad> out;
    float pen = 0;
    for (size_t i = 0; i < utf8.size();) {
        unsigned cp = NextCodepoint(utf8, i);
        const Impl::Glyph* g = impl_->GlyphFor(cp, pixelSize);
        if (!g) continue;
        if (g->w > 0 && g->h > 0) out.push_back({{pen + g->x0, g->y0, g->w, g->h}, g->uv});
        pen += g->advance;
    }
    advance = pen;
    return out;
}

}  // namespace engine
