#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// One glyph placed by a text layout: its rect in layout units (pen origin at 0, y up)
// and its place in the atlas.
struct GlyphQuad {
    Rect rect;
    Rect uv;
};

// Faces read from the system's font files at run time (never copied into the game): a
// Latin face first, then fallbacks (the CJK collection) for characters it lacks. The files
// are mapped, not read, so only the parts a run draws from take memory. Glyphs are
// rasterised on first use into one atlas that every pixel size shares.
class Font : public Asset {
public:
    Font();
    ~Font() override;
    // The shared default font; null when no font file could be found.
    static Font* Default();
    // Adds a face from a file (a .ttc collection takes its first face); the error says why
    // a file cannot serve (missing, not mappable, not a font) and the font is unchanged.
    Result<> AddFace(const std::string& path);
    size_t FaceCount() const;

    // Lays out UTF-8 text on one line per '\n'; characters no face has are skipped.
    std::vector<GlyphQuad> LayoutLine(const std::string& utf8, int pixelSize, float& advance);
    // The atlas of every pixel size, named "Font atlas". New glyphs reach the GPU as the
    // blocks written since its last upload, together, the next time it is drawn; when it
    // grew to make room, the whole of it goes up once. The uv of a layout holds for the
    // atlas's size at the time (see Texture2D::GrowthCount).
    Texture2D* Atlas();
    // How far the first face rises above the baseline at this size (0 without faces);
    // text blocks hang their first line from it.
    float Ascent(int pixelSize) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
