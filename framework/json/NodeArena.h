#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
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
// Nodes stay ordinary counted nodes; each one points at its arena. The arena counts the
// nodes it holds and keeps itself alive (through its own shared pointer) until the last
// one is gone, so a node that outlives its document (moved into another tree, held by a
// caller) stays valid; the price is that one such survivor keeps the whole document's
// blocks.
//
// Only the thread reading the document allocates here and counts up. The reader seals the
// arena before handing the document out; from then on its blocks never change, so Owns
// may be asked from any thread, storage that grows later comes from the heap, and nodes
// may die on any thread.
class NodeArena {
public:
    // `sizeHint` sizes the first block (bytes), so small documents take little.
    static NodeArena& Open(std::size_t sizeHint);

    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena();

    // Inline: every node and every container's storage passes here, and a call per node
    // showed in the parse's profile.
    void* Allocate(std::size_t bytes, std::size_t align) {
        // Room for the worst padding is asked for up front, so the pointer never passes the end.
        if (std::size_t(m_End - m_Next) < bytes + align) [[unlikely]] {
            Grow(bytes + align);
        }
        auto p = reinterpret_cast<std::uintptr_t>(m_Next);
        auto* aligned = m_Next + (((p + align - 1) & ~(std::uintptr_t(align) - 1)) - p);
        m_Next = aligned + bytes;
        return aligned;
    }
    // A node's memory: counted, so the arena lives while the node does.
    void* AllocateNode(std::size_t bytes, std::size_t align) {
        m_Live.store(m_Live.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return Allocate(bytes, align);
    }
    void ReleaseNode() { ReleaseNodes(1); }
    void ReleaseNodes(std::size_t count) {
        if (m_Live.fetch_sub(count, std::memory_order_acq_rel) == count) {
            Close();
        }
    }
    // Ends the reading: no more allocation here, and the reader's own hold goes.
    void Seal();
    bool Sealed() const { return m_Sealed; }
    bool Owns(const void* p) const;

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size;
    };
    struct Key {};

public:
    NodeArena(Key, std::size_t sizeHint);

private:
    void Grow(std::size_t atLeast);
    void Close();

    std::vector<Block> m_Blocks;
    std::byte* m_Next = nullptr;
    std::byte* m_End = nullptr;
    std::size_t m_NextSize;
    bool m_Sealed = false;
    std::atomic<std::size_t> m_Live{1};  // the nodes, and the reader until it seals
    std::shared_ptr<NodeArena> m_Self;
};

// While a tree is taken apart, its nodes' releases are counted on the tearing thread and
// handed to their arena in one step when the teardown ends: an atomic update per node
// also stopped the cache misses of neighbouring nodes from overlapping. Until then the
// arena counts those nodes as alive, which only keeps its blocks a little longer.
// Teardowns nest (a dying container takes its children apart); only the outermost one
// hands the counts over.
class ReleaseBatch {
public:
    ReleaseBatch() : m_Outer(!t_State.open) { t_State.open = true; }
    ReleaseBatch(const ReleaseBatch&) = delete;
    ReleaseBatch& operator=(const ReleaseBatch&) = delete;
    ~ReleaseBatch() {
        if (m_Outer) {
            Flush();
            t_State.open = false;
        }
    }

    // Counts a release of `arena`'s node; false when no teardown is open on this thread.
    static bool Take(NodeArena& arena) {
        if (!t_State.open) {
            return false;
        }
        if (t_State.arena != &arena) {
            Flush();
            t_State.arena = &arena;
        }
        ++t_State.count;
        return true;
    }

private:
    struct State {
        NodeArena* arena;
        std::size_t count;
        bool open;
    };
    static void Flush() {
        // Cleared before the release: the arena's end may run teardowns of its own.
        NodeArena* arena = std::exchange(t_State.arena, nullptr);
        std::size_t count = std::exchange(t_State.count, 0);
        if (arena && count > 0) {
            arena->ReleaseNodes(count);
        }
    }
    static inline thread_local State t_State{nullptr, 0, false};
    bool m_Outer;
};

// The allocator of the containers' storage: the arena while the document is being read,
// else (containers made by callers, growth after the read) the heap. Releasing checks
// which of the two the block came from. Only the storage of a container that lives in the
// arena points at it, which keeps the arena alive for as long as that storage exists;
// copies of the storage start without it.
template <class T>
class StorageAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    StorageAllocator() = default;
    explicit StorageAllocator(NodeArena& arena) : m_Arena(&arena) {}
    template <class U>
    StorageAllocator(const StorageAllocator<U>& other) : m_Arena(other.Arena()) {}
    StorageAllocator select_on_container_copy_construction() const { return {}; }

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

    NodeArena* Arena() const { return m_Arena; }
    template <class U>
    bool operator==(const StorageAllocator<U>& other) const {
        return m_Arena == other.Arena();
    }

private:
    NodeArena* m_Arena = nullptr;
};

}  // namespace Velkor::Libs::JSON::detail
