/*
 * Builds the file part of a form POST from a path, raw bytes, a texture or a sprite. Each of these
 * constructors reduces its source to bytes and a name and hands both to Init, which fills the
 * fields. A source that yields no bytes leaves Bytes absent, so users of the part must check it
 * before reading.
 */
#include "framework/web/FormFile.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "engine/render/Texture.h"
#include "framework/logging/ShellLog.h"
#include "framework/scene/ImageExtensions.h"

namespace Velkor::Tools {
namespace {

// Text without the separator comes back whole.
std::string LastPiece(const std::string& text, char separator) {
    auto at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace

FormFile::FormFile(const std::string& path, const std::optional<std::string>& name) {
    Path = path;
    // The path "shots/a.png" with no name given becomes "a.png", from which Init derives
    // image/png. A name that is given also decides the type, whatever the path ends in.
    Init(GetBytes(path), name ? *name : LastPiece(path, '/'), std::nullopt);
}

FormFile::FormFile(std::vector<std::uint8_t> bytes, const std::string& name, const std::optional<std::string>& mimeType) {
    Init(std::move(bytes), name, mimeType);
}

FormFile::FormFile(const engine::Texture2D& texture, const std::string& name) {
    auto copy = ImageExtensions::DecompressTexture2D(&texture);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (copy) bytes = ImageExtensions::GetBytes(*copy);
    Init(std::move(bytes), name, std::nullopt);
}

FormFile::FormFile(const engine::Sprite& sprite, const std::string& name) {
    // Either step, getting the texture or making its copy, can come back empty; Bytes then stays
    // absent.
    auto texture = ImageExtensions::GetSpecificTexture(&sprite, true);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (texture) {
        auto copy = ImageExtensions::DecompressTexture2D(texture.get());
        if (copy) bytes = ImageExtensions::GetBytes(*copy);
    }
    Init(std::move(bytes), name, std::nullopt);
}

void FormFile::Init(std::optional<std::vector<std::uint8_t>> bytes, const std::string& name,
                    std::optional<std::string> mimeType) {
    // A type passed in wins; the name is consulted only when there is none.
    if (!mimeType) mimeType = MimeTypeFor(name);
    Bytes = std::move(bytes);
    Name = name;
    MimeType = std::move(mimeType);
}

std::optional<std::string> FormFile::MimeTypeFor(const std::string& name) {
    static const std::map<std::string, std::string> kTypes = {
        {"png", "image/png"}, {"json", "text/json"}, {"assetbundle", "text"}};
    // Only the piece after the last dot counts: "a.b.json" is looked up as "json", while "a.PNG"
    // finds nothing.
    auto it = kTypes.find(LastPiece(name, '.'));
    if (it == kTypes.end()) return std::nullopt;
    return it->second;
}

std::optional<std::vector<std::uint8_t>> FormFile::GetBytes(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        // A stream that fails to open does not throw by default, so the failure is raised here to
        // reach the catch that logs it.
        if (!in) throw std::runtime_error("Could not find file '" + path + "'");
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        ShellLog::Log(std::string(e.what()));
        return std::nullopt;
    }
}

}  // namespace Velkor::Tools
