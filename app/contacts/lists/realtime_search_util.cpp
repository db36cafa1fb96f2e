/*
 * Filters a list by text away from the caller's thread. A request is stored as the latest one, a
 * short-lived thread queues a job for it, and the serial queue runs the jobs one at a time, each
 * calling the result block on that queue. mutex_ guards only the stored request; the thread and
 * its cancel flag are used without it, so searches are started and stopped from one thread.
 */
#include "app/contacts/lists/realtime_search_util.h"

#include "platform/runtime/dispatch_queue.h"
#include "platform/text/text_utils.h"

namespace {

std::string lowered(const std::string& text) { return platform::toLowerUnicode(text); }
}  // namespace

RealtimeSearchUtil& RealtimeSearchUtil::currentUtil() {
    // Never released: jobs may still be queued when the program ends.
    static RealtimeSearchUtil* util = new RealtimeSearchUtil();
    return *util;
}

RealtimeSearchUtil::RealtimeSearchUtil()
    : searchQueue_(platform::DispatchQueue::serial("cn.realtimeSearch.queue")),
      self_(std::make_shared<RealtimeSearchUtil*>(this)) {}

RealtimeSearchUtil::~RealtimeSearchUtil() {
    if (searchThread_.joinable()) searchThread_.join();
}

void RealtimeSearchUtil::realtimeSearchWithSource(Source source, std::optional<std::string> searchText,
                                                  KeySelector selector, ResultBlock resultBlock) {
    // An incomplete request starts no search. It hands its source, which may be null, straight to
    // the block of the last complete request, on the caller's thread and outside the lock.
    if (!source || !searchText || !resultBlock) {
        ResultBlock kept;
        {
            std::lock_guard lock(mutex_);
            kept = latest_.resultBlock;
        }
        if (kept) kept(source);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        latest_ = Request{std::move(source), std::move(selector), std::move(resultBlock)};
    }
    realtimeSearchStop();
    // Assigning to a thread that is still joinable would end the program. The wait is short, since
    // the thread only queues its job and does not filter.
    if (searchThread_.joinable()) searchThread_.join();
    // A fresh flag for each search, so that stopping an earlier one does not hold back this one.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    searchThreadCancelled_ = cancelled;
    std::weak_ptr<RealtimeSearchUtil*> weak = self_;
    auto queue = searchQueue_;
    searchThread_ = std::thread([queue, cancelled, weak, text = std::move(*searchText)] {
        if (cancelled->load()) return;
        queue->async([weak, text] {
            if (auto self = weak.lock()) (*self)->runJob(text);
        });
    });
}

// The flag is read once, before the job is queued; a job already in the queue still runs.
void RealtimeSearchUtil::realtimeSearchStop() {
    if (searchThreadCancelled_) searchThreadCancelled_->store(true);
}

// Only the text travels with the job. Source, key selector and block are those of the latest
// request when the job runs, copied so that filtering and the block need no lock. An empty text
// returns the source itself, unfiltered.
void RealtimeSearchUtil::runJob(const std::string& searchText) {
    Request request;
    {
        std::lock_guard lock(mutex_);
        request = latest_;
    }
    if (!request.resultBlock) return;
    if (searchText.empty()) {
        request.resultBlock(request.source);
        return;
    }
    request.resultBlock(filter(request.source, searchText, request.selector));
}

// Keeps the order of the source and any duplicates. Without a selector only std::string elements
// have a key, and an element without a key is dropped. Both sides are lowered, so "AN" finds
// "Anna" and "Diana".
RealtimeSearchUtil::Source RealtimeSearchUtil::filter(const Source& source, const std::string& searchText,
                                                      const KeySelector& selector) {
    auto kept = std::make_shared<std::vector<Element>>();
    if (!source) return kept;
    const std::string needle = lowered(searchText);
    for (const auto& element : *source) {
        std::optional<std::string> key;
        if (selector) {
            key = selector(element);
        } else if (const auto* text = std::any_cast<std::string>(&element)) {
            key = *text;
        }
        if (!key) continue;
        if (lowered(*key).find(needle) != std::string::npos) kept->push_back(element);
    }
    return kept;
}

bool RealtimeSearchUtil::realtimeSearchString(const std::optional<std::string>& searchText,
                                              const std::optional<std::string>& candidate) {
    if (!searchText || !candidate) return false;
    // Tested before the candidate, so an empty search text matches even an empty candidate.
    if (searchText->empty()) return true;
    if (candidate->empty()) return false;
    return lowered(*candidate).find(lowered(*searchText)) != std::string::npos;
}
