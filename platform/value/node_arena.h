#pragma once

// Shared between the value sources; not part of the public API.

#include <atomic>
#include <cstddef>
#include <new>

namespace platform::value_detail {

// One block of value nodes. It lives while a node placed in it does, or
// while an arena still places nodes in it.
class NodeChunk {
public:
    static NodeChunk* create();
    // Room for one node of `bytes`; the chunk is kept for it until release().
    void* take(std::size_t bytes, std::size_t alignment);
    bool hasRoomFor(std::size_t bytes) const { return kBytes - used_ >= bytes; }
    // Drops one hold: a node's, or the arena's.
    void release();

private:
    static constexpr std::size_t kBytes = 16 * 1024;
    NodeChunk() = default;
    alignas(std::max_align_t) unsigned char bytes_[kBytes];
    std::size_t used_ = 0;
    std::atomic<std::size_t> holds_{1};  // the arena's, until it moves on
};

// Places the value nodes of one document being built (its texts, numbers,
// containers) side by side in chunks instead of allocating each: the values
// made on this thread while an ArenaScope is open come from its arena.
// Values may be kept, copied and freed on any thread afterwards: a chunk
// goes when its last node does, so a value kept from a large document keeps
// at most one chunk alive, not the document.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena();

    // The chunk the next node of at most `bytes` goes into.
    NodeChunk& chunkFor(std::size_t bytes);

    // The arena of the scope open on this thread, or nullptr.
    static NodeArena* current();

private:
    NodeChunk* chunk_ = nullptr;
};

class ArenaScope {
public:
    explicit ArenaScope(NodeArena& arena);
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;
    ~ArenaScope();

private:
    NodeArena* previous_;
};

// The allocator that places a node in a given chunk (for allocate_shared).
template <typename T>
struct ChunkAllocator {
    using value_type = T;
    NodeChunk* chunk;

    explicit ChunkAllocator(NodeChunk& c) : chunk(&c) {}
    template <typename U>
    ChunkAllocator(const ChunkAllocator<U>& other) : chunk(other.chunk) {}

    T* allocate(std::size_t n) { return static_cast<T*>(chunk->take(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) { chunk->release(); }

    template <typename U>
    bool operator==(const ChunkAllocator<U>& other) const {
        return chunk == other.chunk;
    }
};

}  // namespace platform::value_detail
