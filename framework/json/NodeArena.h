#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Velkor::Libs::JSON::detail {

// Bump memory for the nodes of one parsed (or binary-read) document and for their
// containers' first storage. Freeing tens of thousands of small heap blocks one by one
// cost more than the whole rest of a parse, so a document comes from a few large blocks
// that go back together.
//
// Nodes stay ordinary shared nodes: every control block and every container's storage
// carries an allocator that keeps the arena alive, so a node that outlives its document
// (moved into another tree, held by a caller) stays valid. The price is that one such
// survivor keeps the whole document's blocks.
//
// Only the thread reading the document allocates here. The reader seals the arena before
// handing the document out; from then on its blocks never change, so Owns may be asked
// from any thread, and storage that grows later comes from the heap.
class NodeArena {
public:
    // `sizeHint` sizes the first block (bytes), so small documents take little.
    explicit NodeArena(std::size_t sizeHint);
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena();

    void* Allocate(std::size_t bytes, std::size_t align);
    void Seal() { m_Sealed = true; }
    bool Sealed() const { return m_Sealed; }
    bool Owns(const void* p) const;

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size;
    };
    void Grow(std::size_t atLeast);

    std::vector<Block> m_Blocks;
    std::byte* m_Next = nullptr;
    std::byte* m_End = nullptr;
    std::size_t m_NextSize;
    bool m_Sealed = false;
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

// The allocator of the containers' storage: the arena while the document is being read,
// else (containers made by callers, growth after the read) the heap. Releasing checks
// which of the two the block came from.
template <class T>
class StorageAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;

    StorageAllocator() = default;
    explicit StorageAllocator(std::shared_ptr<NodeArena> arena) : m_Arena(std::move(arena)) {}
    template <class U>
    StorageAllocator(const StorageAllocator<U>& other) : m_Arena(other.Arena()) {}

    T* allocate(std::size_t n) {
        if (m_Arena && !m_Arena->Sealed()) {
            return static_cast<T*>(m_Arena->Allocate(n * sizeof(T), alignof(T)));
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
        if (!m_Arena || !m_Arena->Owns(p)) {
            std::allocator<T>().deallocate(p, n);
        }
    }

    const std::shared_ptr<NodeArena>& Arena() const { return m_Arena; }
    template <class U>
    bool operator==(const StorageAllocator<U>& other) const {
        return m_Arena == other.Arena();
    }

private:
    std::shared_ptr<NodeArena> m_Arena;
};

}  // namespace Velkor::Libs::JSON::detail
