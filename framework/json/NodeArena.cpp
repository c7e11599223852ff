#include "framework/json/NodeArena.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace Velkor::Libs::JSON::detail {

namespace {
constexpr std::size_t kMinBlock = 512;
// Past this, blocks stop doubling; large documents are made of blocks of this one size,
// which is what lets the cache below hand them from one document to the next.
constexpr std::size_t kMaxBlock = std::size_t(1) << 20;
// A document takes several times its text in nodes. Handing its blocks back to the
// allocator after each large document let it return them to the system, and the next
// document paid a page fault per 4 KB (a quarter of its parse time). Freed full-size
// blocks wait here for the next document instead, up to this much; the old per-node heap
// blocks stayed with the allocator after a document in much the same way.
constexpr std::size_t kCachedBlocks = 32;

class BlockCache {
public:
    ~BlockCache() { s_Gone = true; }

    std::unique_ptr<std::byte[]> Take() {
        std::lock_guard lock(m_Mutex);
        if (m_Blocks.empty()) {
            return nullptr;
        }
        auto b = std::move(m_Blocks.back());
        m_Blocks.pop_back();
        return b;
    }
    // Keeps the block, or lets it go when the cache is full.
    void Give(std::unique_ptr<std::byte[]>& block) {
        std::lock_guard lock(m_Mutex);
        if (m_Blocks.size() < kCachedBlocks) {
            m_Blocks.push_back(std::move(block));
        }
    }

    // Documents that die during static destruction, after the cache, free their blocks.
    static inline bool s_Gone = false;

private:
    std::mutex m_Mutex;
    std::vector<std::unique_ptr<std::byte[]>> m_Blocks;
};

BlockCache& Cache() {
    static BlockCache cache;
    return cache;
}
}  // namespace

NodeArena& NodeArena::Open(std::size_t sizeHint) {
    auto arena = std::make_shared<NodeArena>(Key{}, sizeHint);
    arena->m_Self = arena;
    return *arena;
}

NodeArena::NodeArena(Key, std::size_t sizeHint) : m_NextSize(std::clamp(sizeHint, kMinBlock, kMaxBlock)) {}

void NodeArena::Seal() {
    m_Sealed = true;
    ReleaseNode();
}

// The last node is gone: the arena drops its hold on itself, which ends it.
void NodeArena::Close() {
    std::shared_ptr<NodeArena> self = std::move(m_Self);
}

NodeArena::~NodeArena() {
    if (BlockCache::s_Gone) {
        return;
    }
    for (Block& b : m_Blocks) {
        if (b.size == kMaxBlock) {
            Cache().Give(b.bytes);
        }
    }
}

void NodeArena::Grow(std::size_t atLeast) {
    std::size_t size = std::max(m_NextSize, atLeast);
    std::unique_ptr<std::byte[]> bytes;
    if (size == kMaxBlock && !BlockCache::s_Gone) {
        bytes = Cache().Take();
    }
    if (!bytes) {
        bytes = std::make_unique_for_overwrite<std::byte[]>(size);
    }
    m_Blocks.push_back({std::move(bytes), size});
    m_Next = m_Blocks.back().bytes.get();
    m_End = m_Next + size;
    m_NextSize = std::min(m_NextSize * 2, kMaxBlock);
}

bool NodeArena::Owns(const void* p) const {
    auto at = reinterpret_cast<std::uintptr_t>(p);
    for (const Block& block : m_Blocks) {
        auto start = reinterpret_cast<std::uintptr_t>(block.bytes.get());
        if (at >= start && at - start < block.size) {
            return true;
        }
    }
    return false;
}

}  // namespace Velkor::Libs::JSON::detail
