#pragma once
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Velkor::Libs::JSON::detail {

// Bump memory for the nodes of one parsed (or binary-read) document. Freeing tens of
// thousands of small heap blocks one by one cost more than the whole rest of a parse, so
// a document's nodes come from a few large blocks that go back together.
//
// Nodes stay ordinary shared nodes: every control block carries an ArenaAllocator, which
// keeps the arena alive, so a node that outlives its document (moved into another tree,
// held by a caller) stays valid. The price is that one such survivor keeps the whole
// document's blocks. Allocation happens only on the thread that reads the document;
// release is a no-op, so nodes may die on any thread.
class NodeArena {
public:
    // `sizeHint` sizes the first block (bytes), so small documents take little.
    explicit NodeArena(std::size_t sizeHint);
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    void* Allocate(std::size_t bytes, std::size_t align);

private:
    void Grow(std::size_t atLeast);

    std::vector<std::unique_ptr<std::byte[]>> m_Blocks;
    std::byte* m_Next = nullptr;
    std::byte* m_End = nullptr;
    std::size_t m_NextSize;
};

template <class T>
class ArenaAllocator {
public:
    using value_type = T;

    explicit ArenaAllocator(std::shared_ptr<NodeArena> arena) : m_Arena(std::move(arena)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : m_Arena(other.Arena()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(m_Arena->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) {}

    const std::shared_ptr<NodeArena>& Arena() const { return m_Arena; }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const {
        return m_Arena == other.Arena();
    }

private:
    std::shared_ptr<NodeArena> m_Arena;
};

}  // namespace Velkor::Libs::JSON::detail
