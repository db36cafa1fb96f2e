#include "platform/value/node_arena.h"

#include <memory>

namespace platform::value_detail {
namespace {

thread_local NodeArena* currentArena = nullptr;

// Chunks whose nodes are all gone, kept by the thread that freed their last
// node for its next documents: memory handed back to the system after each
// large reply would otherwise be faulted in again for the next one. Plain
// data, so it is there for the whole life of its thread; SpareDrain frees
// the chunks at the thread's end and closes it (a value freed later, by a
// static's destructor, gives its chunk straight back).
struct SpareChunks {
    static constexpr std::size_t kMax = 256;  // 4 MB
    bool closed;
    std::size_t count;
    void* chunks[kMax];
};
thread_local SpareChunks spares{};

struct SpareDrain {
    ~SpareDrain() {
        spares.closed = true;
        while (spares.count > 0) ::operator delete(spares.chunks[--spares.count]);
    }
};
thread_local SpareDrain drain;

}  // namespace

NodeChunk* NodeChunk::create() {
    void* memory = spares.count > 0 ? spares.chunks[--spares.count] : ::operator new(sizeof(NodeChunk));
    // Default-initialised: the bytes are written only where nodes are placed.
    return new (memory) NodeChunk;
}

void* NodeChunk::take(std::size_t bytes, std::size_t alignment) {
    std::size_t start = (used_ + alignment - 1) / alignment * alignment;
    // The arena checks the room first; a node that still does not fit is a
    // fault in that check, not something to write past the chunk for.
    if (start > kBytes || kBytes - start < bytes) throw std::bad_alloc();
    used_ = start + bytes;
    holds_.fetch_add(1, std::memory_order_relaxed);
    return bytes_ + start;
}

void NodeChunk::release() {
    if (holds_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    this->~NodeChunk();
    if (spares.closed || spares.count == SpareChunks::kMax) {
        ::operator delete(this);
        return;
    }
    [[maybe_unused]] SpareDrain& drainsAtExit = drain;  // registers its destructor for this thread
    spares.chunks[spares.count++] = this;
}

NodeArena::~NodeArena() {
    if (chunk_) chunk_->release();
}

NodeChunk& NodeArena::chunkFor(std::size_t bytes) {
    if (!chunk_ || !chunk_->hasRoomFor(bytes + alignof(std::max_align_t))) {
        if (chunk_) chunk_->release();
        chunk_ = NodeChunk::create();
    }
    return *chunk_;
}

NodeArena* NodeArena::current() { return currentArena; }

ArenaScope::ArenaScope(NodeArena& arena) : previous_(currentArena) { currentArena = &arena; }
ArenaScope::~ArenaScope() { currentArena = previous_; }

}  // namespace platform::value_detail
