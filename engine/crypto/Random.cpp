#include "engine/crypto/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace engine::crypto {

// Straight from the kernel's generator: a user-space generator would be seeded from it anyway,
// and OpenSSL's first call sets up its providers and configuration (~8M instructions, the
// largest single cost of a start, for one 16-byte id).
Bytes RandomBytes(std::size_t count) {
    Bytes out(count);
    std::size_t filled = 0;
    while (filled < count) {
        ssize_t got = getrandom(out.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("secure random generator failed");
        }
        filled += static_cast<std::size_t>(got);
    }
    return out;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

}  // namespace engine::crypto
