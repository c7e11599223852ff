#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine::text {

// The glyphs of every size of one font in one texture, packed on shelves. It starts small
// and doubles a side whenever a glyph finds no room, up to the largest side; glyphs already
// placed keep their pixels, so only their uv (which depends on the size) changes.
class GlyphAtlas {
public:
    static constexpr int kFirstSide = 256;
    static constexpr int kLargestSide = 4096;

    explicit GlyphAtlas(const std::string& name, int firstSide = kFirstSide, int largestSide = kLargestSide);

    // Writes a glyph's coverage (width x height bytes, rows top-down as rasterisers give
    // them) as white with that alpha, and says where it went. Empty when it does not fit
    // even the largest atlas (or the bytes do not match the size).
    std::optional<PixelBlock> Add(int width, int height, std::span<const uint8_t> coverage);
    // A block in uv units of the texture as it is now.
    Rect Uv(const PixelBlock& block) const;
    Texture2D& Texture() const { return *texture_; }

private:
    // A row of glyphs of about one height; `x` is where the next one goes.
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    std::optional<PixelBlock> Place(int width, int height);
    std::optional<size_t> ShelfFor(int width, int height, bool anyHeight) const;
    bool Grow();

    std::unique_ptr<Texture2D> texture_;
    std::vector<Shelf> shelves_;
    int top_;  // where the next shelf starts
    int largest_;
};

}  // namespace engine::text
