#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace Velkor::Tools {

// The one file part a form POST can carry, sent as the field "file".
class FormFile {
public:
    std::optional<std::string> Path;
    // Absent when the file could not be read; such a part is refused by the POST.
    std::optional<std::vector<std::uint8_t>> Bytes;
    std::string Name;
    // Absent when the extension is not one we know; the part then goes out with the
    // transport's default binary content type.
    std::optional<std::string> MimeType;

    FormFile() = default;
    // The name defaults to the last piece of the path.
    FormFile(const std::string& path, const std::optional<std::string>& name);
    FormFile(std::vector<std::uint8_t> bytes, const std::string& name,
             const std::optional<std::string>& mimeType = std::nullopt);
    // PNG bytes of a readable copy of the texture; image/png only when the name ends in ".png".
    FormFile(const engine::Texture2D& texture, const std::string& name);
    // The sprite's pixels (its own texture when it covers it whole, else its rectangle).
    FormFile(const engine::Sprite& sprite, const std::string& name);

    void Init(std::optional<std::vector<std::uint8_t>> bytes, const std::string& name,
              std::optional<std::string> mimeType);
    // The whole file, or nothing (the failure is logged).
    static std::optional<std::vector<std::uint8_t>> GetBytes(const std::string& path);
    // "png" -> "image/png", "json" -> "text/json", "assetbundle" -> "text"; exact case.
    static std::optional<std::string> MimeTypeFor(const std::string& name);
};

}  // namespace Velkor::Tools
