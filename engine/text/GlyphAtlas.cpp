#include "engine/text/GlyphAtlas.h"

#include <algorithm>

namespace engine::text {

namespace {
// One transparent pixel around every glyph, so bilinear sampling at a glyph's edge never
// picks up its neighbour.
constexpr int kGap = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(const std::string& name, int firstSide, int largestSide)
    : texture_(std::make_unique<Texture2D>(firstSide, firstSide)), top_(kGap), largest_(std::max(firstSide, largestSide)) {
    texture_->SetName(name);
}

std::optional<PixelBlock> GlyphAtlas::Add(int width, int height, std::span<const uint8_t> coverage) {
    if (width <= 0 || height <= 0 || coverage.size() != static_cast<size_t>(width) * height) return std::nullopt;
    std::optional<PixelBlock> at = Place(width, height);
    while (!at && Grow()) at = Place(width, height);
    if (!at) return std::nullopt;
    std::vector<uint8_t> block(static_cast<size_t>(width) * height * 4, 255);
    // The texture stores rows bottom-up.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            block[(static_cast<size_t>(height - 1 - y) * width + x) * 4 + 3] = coverage[static_cast<size_t>(y) * width + x];
    texture_->WriteBlock(*at, block);
    return at;
}

Rect GlyphAtlas::Uv(const PixelBlock& b) const {
    const float w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
    return {static_cast<float>(b.x) / w, static_cast<float>(b.y) / h, static_cast<float>(b.width) / w,
            static_cast<float>(b.height) / h};
}

// A shelf much taller than the glyph would waste its height, so one is taken only when its
// height is close; any shelf with room will do before the atlas grows.
std::optional<size_t> GlyphAtlas::ShelfFor(int width, int height, bool anyHeight) const {
    std::optional<size_t> best;
    for (size_t i = 0; i < shelves_.size(); ++i) {
        const Shelf& s = shelves_[i];
        if (s.height < height || s.x + width + kGap > texture_->Width()) continue;
        if (!anyHeight && s.height > height + height / 2 + 2) continue;
        if (!best || s.height < shelves_[*best].height) best = i;
    }
    return best;
}

std::optional<PixelBlock> GlyphAtlas::Place(int width, int height) {
    std::optional<size_t> shelf = ShelfFor(width, height, false);
    if (!shelf && top_ + height + kGap <= texture_->Height() && kGap + width + kGap <= texture_->Width()) {
        shelves_.push_back({top_, height, kGap});
        top_ += height + kGap;
        shelf = shelves_.size() - 1;
    }
    if (!shelf) shelf = ShelfFor(width, height, true);
    if (!shelf) return std::nullopt;
    Shelf& s = shelves_[*shelf];
    PixelBlock at{s.x, s.y, width, height};
    s.x += width + kGap;
    return at;
}

// Wider first, then taller, so the atlas stays about square.
bool GlyphAtlas::Grow() {
    const int w = texture_->Width(), h = texture_->Height();
    if (w >= largest_ && h >= largest_) return false;
    const bool wider = (w <= h && w < largest_) || h >= largest_;
    return wider ? texture_->Grow(std::min(w * 2, largest_), h) : texture_->Grow(w, std::min(h * 2, largest_));
}

}  // namespace engine::text
