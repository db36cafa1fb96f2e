#include "platform/value/node_arena.h"

#include <memory>

namespace platform::value_detail {
namespace {

thread_local NodeArena* currentArena = nullptr;

}  // namespace

// Default-initialised: the bytes are written only where nodes are placed.
NodeChunk* NodeChunk::create() { return new NodeChunk; }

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
    if (holds_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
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
