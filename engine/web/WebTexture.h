#pragma once
#include <memory>

#include "engine/web/HttpResponse.h"

namespace engine {

class Texture2D;

// The image a successful download carries, decoded; null for a failure, a 304 (the
// caller keeps its cached copy) or bytes that are not an image.
std::unique_ptr<Texture2D> TextureFromResponse(const HttpResponse& response);

}  // namespace engine
