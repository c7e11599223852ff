#pragma once
#include <cstddef>

#include "engine/crypto/Bytes.h"

namespace engine::crypto {

// Bytes from the operating system's secure generator, for keys, salts, IVs and ids.
// Throws std::runtime_error if the generator fails: a weak fallback would be worse.
Bytes RandomBytes(std::size_t count);

}  // namespace engine::crypto
