#pragma once

// A first-in first-out queue of fixed-size chunks. Drained chunks are kept
// for reuse (a few of them), so a loop that posts and runs a steady stream
// of items allocates nothing, and a burst's memory is given back once it has
// drained (unlike std::deque, which allocates and frees a small block every
// few items, or one growing ring, which keeps the longest burst's size).

#include <cstddef>
#include <memory>
#include <utility>

namespace platform {

template <typename T>
class RingQueue {
public:
    RingQueue() = default;
    ~RingQueue() { clear(); }
    RingQueue(const RingQueue&) = delete;
    RingQueue& operator=(const RingQueue&) = delete;

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    void push_back(T&& value) {
        if (!tail_ || tailEnd_ == kChunk) {
            Chunk* chunk = newChunk();
            if (tail_) tail_->next = chunk;
            else head_ = chunk;
            tail_ = chunk;
            tailEnd_ = 0;
        }
        tail_->items[tailEnd_++] = std::move(value);
        ++count_;
    }

    // Moves the first item out; the queue must not be empty. The slot keeps
    // the moved-from item, which for the queue's items (a function and a
    // pointer) owns nothing.
    T take_front() {
        T value = std::move(head_->items[headBegin_]);
        ++headBegin_;
        if (--count_ == 0) {
            // One chunk left: start it over.
            headBegin_ = tailEnd_ = 0;
        } else if (headBegin_ == kChunk) {
            Chunk* drained = head_;
            head_ = head_->next;
            headBegin_ = 0;
            recycle(drained);
        }
        return value;
    }

    template <typename F>
    void forEach(F&& f) {
        std::size_t begin = headBegin_;
        for (Chunk* c = head_; c; c = c->next) {
            std::size_t end = c == tail_ ? tailEnd_ : kChunk;
            for (std::size_t i = begin; i < end; ++i) f(c->items[i]);
            begin = 0;
        }
    }

    void swap(RingQueue& other) noexcept {
        std::swap(head_, other.head_);
        std::swap(tail_, other.tail_);
        std::swap(headBegin_, other.headBegin_);
        std::swap(tailEnd_, other.tailEnd_);
        std::swap(count_, other.count_);
        std::swap(spare_, other.spare_);
        std::swap(spareCount_, other.spareCount_);
    }

private:
    static constexpr std::size_t kChunk = 128;
    static constexpr std::size_t kSpareChunks = 8;

    struct Chunk {
        T items[kChunk];
        Chunk* next = nullptr;
    };

    Chunk* newChunk() {
        if (spare_) {
            Chunk* chunk = spare_;
            spare_ = chunk->next;
            --spareCount_;
            chunk->next = nullptr;
            return chunk;
        }
        return new Chunk();
    }

    void recycle(Chunk* chunk) {
        if (spareCount_ >= kSpareChunks) {
            delete chunk;
            return;
        }
        chunk->next = spare_;
        spare_ = chunk;
        ++spareCount_;
    }

    void clear() {
        for (Chunk* c = head_; c;) delete std::exchange(c, c->next);
        for (Chunk* c = spare_; c;) delete std::exchange(c, c->next);
        head_ = tail_ = spare_ = nullptr;
        count_ = spareCount_ = headBegin_ = tailEnd_ = 0;
    }

    Chunk* head_ = nullptr;
    Chunk* tail_ = nullptr;
    std::size_t headBegin_ = 0;  // first live slot of head_
    std::size_t tailEnd_ = 0;    // one past the last used slot of tail_
    std::size_t count_ = 0;
    Chunk* spare_ = nullptr;
    std::size_t spareCount_ = 0;
};

}  // namespace platform
