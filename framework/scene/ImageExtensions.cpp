/*
 * Turns textures, sprites and render targets into pixel copies, PNG bytes or resized textures.
 * Sources whose pixels are to be read through the GPU go through DrawAndRead, which draws them
 * into a temporary render target and reads that back. GetSpecificTexture picks the route for a
 * sprite: the original texture, a GPU copy or a direct pixel copy. Null inputs mostly give a null
 * result, and reading from a render target changes the active one for a while, so the earlier one
 * is put back.
 */
#include "framework/scene/ImageExtensions.h"

#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/render/Graphics.h"

namespace Velkor::Tools {
using namespace engine;

// The empty deleter makes this a non-owning pointer: releasing the last copy leaves the texture
// alone, and holding one does not keep the texture alive.
ImageExtensions::TexturePtr ImageExtensions::Borrow(Texture2D* texture) {
    return TexturePtr(texture, [](Texture2D*) {});
}

std::vector<uint8_t> ImageExtensions::GetBytes(const Texture2D& texture) {
    // An empty encoding is treated as failure, so callers never receive an empty vector.
    auto bytes = texture.EncodeToPNG();
    if (bytes.empty()) throw std::runtime_error("Problem with image. Go to the Console to get details.");
    return bytes;
}

ImageExtensions::TexturePtr ImageExtensions::LoadTexture(const std::vector<uint8_t>* bytes) {
    // Only a null pointer gives null here; an empty vector still goes on to LoadImage.
    if (!bytes) return nullptr;
    auto texture = std::make_shared<Texture2D>(2, 2);
    texture->LoadImage(std::span<const uint8_t>(bytes->data(), bytes->size()));
    return texture;
}

ImageExtensions::TexturePtr ImageExtensions::GetSpecificTexture(const Sprite* sprite, bool canDecompress) {
    if (!sprite || sprite->IsDestroyed() || !sprite->GetTexture()) return nullptr;
    Texture2D& source = *sprite->GetTexture();
    const Rect& rect = sprite->GetRect();
    // A strip as wide as its atlas is not the atlas: only a sprite covering the whole
    // texture may hand back the texture itself.
    if (static_cast<int>(rect.width) == source.Width() && static_cast<int>(rect.height) == source.Height())
        return Borrow(&source);
    // This test comes after the whole-texture return, so a sprite covering its full texture gets
    // it back even in a PVRTC format. Only partial sprites need canDecompress.
    if (source.FormatName().find("PVRTC") != std::string::npos) {
        if (!canDecompress) {
            Debug::LogError("Sprite's texture '" + source.Name() + "' is compressed!");
            return nullptr;
        }
        try {
            return DecompressTexture2D(sprite);
        } catch (const std::exception& e) {
            Debug::LogError(e.what());
            return nullptr;
        }
    }
    try {
        const Rect& t = sprite->TextureRect();
        int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
        auto copy = std::make_shared<Texture2D>(w, h);
        copy->SetPixels(0, 0, w, h,
                        source.GetPixels(static_cast<int>(t.x), static_cast<int>(t.y), static_cast<int>(t.width),
                                         static_cast<int>(t.height)));
        copy->Apply();
        return copy;
    } catch (const std::exception&) {
        return nullptr;  // an unreadable texture: the caller gets nothing
    }
}

ImageExtensions::TexturePtr ImageExtensions::DrawAndRead(const Texture2D& source, const Rect* rect) {
    RenderTexture& target = RenderTexture::GetTemporary(source.Width(), source.Height(), 0);
    Graphics::Blit(source, &target);
    // The active target is global state. It is remembered here and restored before the temporary
    // one is released, so later drawing does not go to a target that was handed back.
    RenderTexture* previous = RenderTexture::Active();
    RenderTexture::SetActive(&target);
    // Without a rectangle the whole target is read. With one, the copy has the rectangle's size: a
    // 64 by 32 area of a 512 by 512 atlas gives a 64 by 32 texture.
    Rect area = rect ? *rect : Rect(0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height()));
    auto copy = std::make_shared<Texture2D>(static_cast<int>(area.width), static_cast<int>(area.height));
    copy->ReadPixels(area, 0, 0);
    copy->Apply();
    RenderTexture::SetActive(previous);
    RenderTexture::ReleaseTemporary(target);
    return copy;
}

ImageExtensions::TexturePtr ImageExtensions::DecompressTexture2D(const Texture2D* source, const Rect& rect) {
    if (!source) return nullptr;
    return DrawAndRead(*source, &rect);
}

ImageExtensions::TexturePtr ImageExtensions::DecompressTexture2D(const Texture2D* source) {
    if (!source) return nullptr;
    return DecompressTexture2D(source, Rect(0, 0, static_cast<float>(source->Width()),
                                            static_cast<float>(source->Height())));
}

// Copies just the sprite's own rectangle. A sprite without a texture passes null on, and the
// overload it calls answers with null.
ImageExtensions::TexturePtr ImageExtensions::DecompressTexture2D(const Sprite* sprite) {
    if (!sprite) return nullptr;
    return DecompressTexture2D(sprite->GetTexture(), sprite->GetRect());
}

// Unlike the sprite overload above, this copies the entire texture behind the sprite, neighbouring
// sprites of an atlas included.
ImageExtensions::TexturePtr ImageExtensions::DecompressFullTexture2D(const Sprite* sprite) {
    if (!sprite || !sprite->GetTexture()) return nullptr;
    return DrawAndRead(*sprite->GetTexture(), nullptr);
}

ImageExtensions::TexturePtr ImageExtensions::Colorize(const TexturePtr& texture, const Color& c) {
    if (!texture) return nullptr;
    try {
        auto pixels = texture->GetPixels();
        // Multiplies channel by channel and keeps the source alpha: red 0.5 tinted by red 0.5
        // gives 0.25, and the tint's own alpha has no effect.
        for (auto& p : pixels) p = Color(p.r * c.r, p.g * c.g, p.b * c.b, p.a);
        auto tinted = std::make_shared<Texture2D>(texture->Width(), texture->Height());
        tinted->SetPixels(pixels);
        tinted->Apply();
        return tinted;
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        // On failure the caller gets the untinted input itself, not a copy, so a result may share
        // its texture with the argument.
        return texture;
    }
}

ImageExtensions::TexturePtr ImageExtensions::GetTexture2D(RenderTexture* renderTexture) {
    if (!renderTexture) return nullptr;
    // The same bind, read and restore steps as DrawAndRead, but the target belongs to the caller
    // and is not released.
    RenderTexture* previous = RenderTexture::Active();
    RenderTexture::SetActive(renderTexture);
    auto copy = std::make_shared<Texture2D>(renderTexture->Width(), renderTexture->Height());
    copy->ReadPixels(Rect(0, 0, static_cast<float>(renderTexture->Width()), static_cast<float>(renderTexture->Height())),
                     0, 0);
    copy->Apply();
    RenderTexture::SetActive(previous);
    return copy;
}

Texture2D& ImageExtensions::Rescale(Texture2D& texture, int width, int height, RESCALE_MODE fit) {
    float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
    float cw = static_cast<float>(width) / tw, ch = static_cast<float>(height) / th;
    // One factor for both axes keeps the proportions. A 200 by 100 texture asked for 100 by 100
    // has factors 0.5 and 1: FIT takes 0.5 and gives 100 by 50, the other mode takes 1 and gives
    // 200 by 100. The texture passed in is itself resized.
    float c = fit == RESCALE_MODE::FIT ? std::min(cw, ch) : std::max(cw, ch);
    texture.Resize(static_cast<int>(c * tw), static_cast<int>(c * th));
    return texture;
}

std::unique_ptr<Sprite> ImageExtensions::Rescale(Sprite& sprite, int width, int height, RESCALE_MODE fit) {
    Texture2D& texture = Rescale(*sprite.GetTexture(), width, height, fit);
    return Sprite::Create(texture, Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), PIVOT);
}

}  // namespace Velkor::Tools
