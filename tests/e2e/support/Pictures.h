#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/render/Texture.h"

namespace e2e {

struct Rgb {
    int r, g, b;
};

// A PNG the program wrote, read back for checks at pixel spots.
class PngPicture {
public:
    explicit PngPicture(const std::filesystem::path& png);
    bool Loaded() const { return loaded_; }
    int Width() const { return texture_.Width(); }
    int Height() const { return texture_.Height(); }
    // At a point measured from the top-left, as image viewers show it.
    Rgb At(int x, int y) const;
    // Every pixel fully opaque, as a phone's screen shows it.
    bool Opaque() const;
    // Distinct colours in the picture: a blank or single-colour frame has one or two.
    std::size_t Colours() const;

private:
    engine::Texture2D texture_;
    bool loaded_ = false;
};

}  // namespace e2e
