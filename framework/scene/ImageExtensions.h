#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"
#include "framework/scene/SceneHelpers.h"

namespace Velkor::Tools {

// Readable pixel copies and bytes of textures, sprites and render targets. A result may be
// the caller's own texture (GetSpecificTexture of a sprite that covers its whole texture): results are shared
// pointers that own new textures and merely point at existing ones.
class ImageExtensions {
public:
    using TexturePtr = std::shared_ptr<engine::Texture2D>;
    static inline const engine::Vector2 PIVOT{0.5f, 0.5f};

    // PNG bytes; throws std::runtime_error("Problem with image. Go to the Console to get details.").
    static std::vector<uint8_t> GetBytes(const engine::Texture2D& texture);
    static TexturePtr LoadTexture(const std::vector<uint8_t>* bytes);
    static TexturePtr GetSpecificTexture(const engine::Sprite* sprite, bool canDecompress);
    static TexturePtr DecompressTexture2D(const engine::Texture2D* source, const engine::Rect& rect);
    static TexturePtr DecompressTexture2D(const engine::Texture2D* source);
    static TexturePtr DecompressTexture2D(const engine::Sprite* sprite);
    static TexturePtr DecompressFullTexture2D(const engine::Sprite* sprite);
    static TexturePtr Colorize(const TexturePtr& texture, const engine::Color& c);
    static TexturePtr GetTexture2D(engine::RenderTexture* renderTexture);
    static engine::Texture2D& Rescale(engine::Texture2D& texture, int width, int height, RESCALE_MODE fit);
    static std::unique_ptr<engine::Sprite> Rescale(engine::Sprite& sprite, int width, int height, RESCALE_MODE fit);

private:
    static TexturePtr Borrow(engine::Texture2D* texture);
    static TexturePtr DrawAndRead(const engine::Texture2D& source, const engine::Rect* rect);
};

}  // namespace Velkor::Tools
