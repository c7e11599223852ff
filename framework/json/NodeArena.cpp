#include "framework/json/NodeArena.h"

#include <algorithm>
#include <cstdint>

namespace Velkor::Libs::JSON::detail {

namespace {
constexpr std::size_t kMinBlock = 512;
// Past this, blocks stop doubling: a 1 MB document needs a handful of them, and a block
// never grows so large that an allocator hands it back to the system on every parse.
constexpr std::size_t kMaxBlock = std::size_t(1) << 20;
}  // namespace

NodeArena::NodeArena(std::size_t sizeHint) : m_NextSize(std::clamp(sizeHint, kMinBlock, kMaxBlock)) {}

void NodeArena::Grow(std::size_t atLeast) {
    std::size_t size = std::max(m_NextSize, atLeast);
    m_Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    m_Next = m_Blocks.back().get();
    m_End = m_Next + size;
    m_NextSize = std::min(m_NextSize * 2, kMaxBlock);
}

void* NodeArena::Allocate(std::size_t bytes, std::size_t align) {
    // Room for the worst padding is asked for up front, so the pointer never passes the end.
    if (std::size_t(m_End - m_Next) < bytes + align) {
        Grow(bytes + align);
    }
    auto p = reinterpret_cast<std::uintptr_t>(m_Next);
    auto* aligned = m_Next + (((p + align - 1) & ~(std::uintptr_t(align) - 1)) - p);
    m_Next = aligned + bytes;
    return aligned;
}

}  // namespace Velkor::Libs::JSON::detail
