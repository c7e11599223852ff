// Teaches Resources the render module's file types and registers its asset types.
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/LoadBatch.h"
#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

const auto textureReg = reflect::Register<Texture, Asset>("engine.Texture");
const auto texture2dReg = reflect::Register<Texture2D, Texture>("engine.Texture2D");
const auto spriteReg = reflect::Register<Sprite, Asset>("engine.Sprite");
const auto renderTextureReg = reflect::Register<RenderTexture, Texture>("engine.RenderTexture");

// Inside a scene load the pixels are decoded beside it and the load's join reports a
// damaged image; a header that cannot be read fails at once either way.
void ReadImage(Texture2D& texture, const std::filesystem::path& file) {
    std::string fault = file.string() + ": not a readable PNG or JPEG image";
    std::vector<uint8_t> bytes = Resources::ReadBytesOf(file);
    if (!LoadBatch::Open()) {
        if (!texture.LoadImage(bytes)) throw AssetError(fault);
        return;
    }
    std::optional<ImageDecode> decode = texture.LoadImageLater(std::move(bytes), fault);
    if (!decode) throw AssetError(fault);
    LoadBatch::Defer([decode = *decode, fault] {
        if (!decode.Wait()) throw AssetError(fault);
    });
}

std::unique_ptr<Asset> LoadImageFile(const std::filesystem::path& file, const reflect::TypeInfo* expected) {
    auto texture = std::make_unique<Texture2D>();
    ReadImage(*texture, file);
    texture->SetName(file.stem().string());
    texture->Apply();
    if (expected && expected->IsSubclassOf(*reflect::Of<Sprite>())) {
        auto sprite = Sprite::Create(std::move(texture));
        sprite->SetName(file.stem().string());
        return sprite;
    }
    return texture;
}

std::unique_ptr<Asset> LoadObjFile(const std::filesystem::path& file, const reflect::TypeInfo*) {
    try {
        return Mesh::ParseObj(ReadFile(file).value_or(""), file.stem().string());
    } catch (const std::runtime_error& e) {
        throw AssetError(file.string() + ": " + e.what());
    }
}

const bool loaders = [] {
    for (const char* ext : {".png", ".jpg", ".jpeg"}) Resources::RegisterLoader(ext, LoadImageFile, true);
    Resources::RegisterLoader(".obj", LoadObjFile);
    return true;
}();

}  // namespace

}  // namespace engine
