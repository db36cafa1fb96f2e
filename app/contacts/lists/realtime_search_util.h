#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class DispatchQueue;
}

// Filters an in-memory list while the user types: a case-insensitive plain
// substring of each element's key text, off the main thread.
//
// Elements are held type-erased; a key selector answers an element's key
// text, or nothing when the element has none (it never matches a non-empty
// text). Without a selector only std::string elements have a key, their own
// text. One process-wide instance (currentUtil, never released) remembers the
// latest accepted request; every search job reads that request's source,
// selector and result block, under a lock, when it runs on the serial queue
// "cn.realtimeSearch.queue", so a job queued before a later request answers
// the later one. Results are delivered on that queue: callers move to the
// main loop themselves. Requests come from the main thread.
class RealtimeSearchUtil {
public:
    using Element = std::any;
    using Source = std::shared_ptr<const std::vector<Element>>;
    using KeySelector = std::function<std::optional<std::string>(const Element& element)>;
    using ResultBlock = std::function<void(const Source& results)>;

    static RealtimeSearchUtil& currentUtil();

    // With a source, a text and a block: keeps the three (and the selector)
    // as the latest request and starts a search of the text. With any of
    // them missing no search runs: the block kept from an earlier request,
    // if any, gets the source unchanged at once, on this thread.
    void realtimeSearchWithSource(Source source, std::optional<std::string> searchText, KeySelector selector,
                                  ResultBlock resultBlock);
    // Cancels the hand-over of the latest request when it has not reached
    // the queue yet; a job already queued still delivers.
    void realtimeSearchStop();
    // The same matching rule on two texts: either missing is false; an
    // empty candidate with a non-empty text is false; an empty text is true.
    static bool realtimeSearchString(const std::optional<std::string>& searchText,
                                     const std::optional<std::string>& candidate);

    // Typed helpers for callers.
    template <class T>
    static Source sourceOf(const std::vector<T>& items) {
        auto source = std::make_shared<std::vector<Element>>();
        source->reserve(items.size());
        for (const auto& item : items) source->emplace_back(item);
        return source;
    }
    template <class T>
    static std::vector<T> itemsOf(const Source& results) {
        std::vector<T> items;
        if (!results) return items;
        for (const auto& element : *results)
            if (const T* item = std::any_cast<T>(&element)) items.push_back(*item);
        return items;
    }

    // The filtering step itself, as a job runs it.
    static Source filter(const Source& source, const std::string& searchText, const KeySelector& selector);

    ~RealtimeSearchUtil();
    RealtimeSearchUtil(const RealtimeSearchUtil&) = delete;
    RealtimeSearchUtil& operator=(const RealtimeSearchUtil&) = delete;

private:
    RealtimeSearchUtil();
    void runJob(const std::string& searchText);

    struct Request {
        Source source;
        KeySelector selector;
        ResultBlock resultBlock;
    };
    std::mutex mutex_;
    Request latest_;
    // The thread that hands the latest job to the queue and its cancel flag;
    // an earlier one is joined when the next starts (it only queues a job).
    std::thread searchThread_;
    std::shared_ptr<std::atomic<bool>> searchThreadCancelled_;
    std::shared_ptr<platform::DispatchQueue> searchQueue_;
    // Jobs hold this weakly, as they hold the instance in the design.
    std::shared_ptr<RealtimeSearchUtil*> self_;
};
