/*
 * Decodes a PNG into a texture and answers questions about its raw four-byte pixels; a file that
 * can't be read is passed on as empty bytes.
 */
#include "Pictures.h"

#include <set>
#include <span>

#include "engine/core/Files.h"

namespace e2e {

PngPicture::PngPicture(const std::filesystem::path& png) {
    const std::string bytes = engine::ReadFile(png).value_or("");
    loaded_ = texture_.LoadImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

Rgb PngPicture::At(int x, int y) const {
    const auto& px = texture_.RawData();
    // Rows are stored bottom-up while y counts from the top: in a 10 by 4 picture, At(2, 0) starts
    // at byte (3 * 10 + 2) * 4 = 128.
    const std::size_t i = (static_cast<std::size_t>(texture_.Height() - 1 - y) * texture_.Width() + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
}

bool PngPicture::Opaque() const {
    const auto& px = texture_.RawData();
    for (std::size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255) return false;
    return !px.empty();
}

std::size_t PngPicture::Colours() const {
    std::set<uint32_t> seen;
    const auto& px = texture_.RawData();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) seen.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    return seen.size();
}

}  // namespace e2e
