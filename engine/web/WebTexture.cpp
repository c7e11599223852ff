/*
 * Checks the reply before allocating anything, since a 304 can count as a success yet brings no
 * image to decode.
 */
#include "engine/web/WebTexture.h"

#include "engine/render/Texture.h"

namespace engine {

std::unique_ptr<Texture2D> TextureFromResponse(const HttpResponse& response) {
    if (!response.IsSuccess() || response.NotModified() || response.body.empty()) return nullptr;
    auto texture = std::make_unique<Texture2D>();
    if (!texture->LoadImage(response.body)) return nullptr;
    return texture;
}

}  // namespace engine
