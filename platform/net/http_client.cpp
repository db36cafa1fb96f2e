/*
 * Carries HTTP requests over libcurl, either on one background thread or, for the blocking call,
 * on the caller's own. An asynchronous request becomes a state shared by its task handle, the
 * worker and the posted blocks, plus a transfer that moves through the worker's queue into its
 * multi handle. What the transfer reports on the worker thread is posted to the main queue, where
 * the state decides whether a callback may still run. Cancelling closes the state first and then
 * tells the worker to drop the transfer. Queues and phases are guarded by mutexes, while the map
 * of active transfers belongs to the worker until its thread is joined.
 */
#include "platform/net/http_client.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/curl_transfer.h"
#include "platform/runtime/run_loop.h"

namespace platform {

// What a started request shares between its handle, the worker and the
// blocks posted to the main queue. The callbacks live here until the request
// answers or is cancelled; the main-queue side takes them out under the lock
// and calls them outside it.
struct HttpTaskState {
    // Running is left once, for one of the other two, and never re-entered. Each change is made
    // under `mutex`, so when an answer and a cancel race, the first one wins and the other returns
    // without effect.
    enum class Phase { Running, Answered, Cancelled };

    struct Callbacks {
        HttpClient::Completion completion;
        std::shared_ptr<HttpStreamCallbacks> stream;
        std::function<void(double)> progress;
    };

    std::mutex mutex;
    Phase phase = Phase::Running;
    Callbacks callbacks;
    // Keeps onResponse to one call, since both the head block and the end block go through
    // streamHead().
    bool headSeen = false;  // main queue only
    // Weak, so a task kept after its client is gone does not keep the worker alive; the lock in
    // HttpTask::cancel() then yields null.
    std::weak_ptr<HttpClientWorker> worker;
    std::uint64_t id = 0;

    // Ends the request without a callback; the callbacks are destroyed on
    // the main queue, never inside the caller (who may be their owner).
    void abandon() {
        Callbacks dropped;
        {
            std::lock_guard lock(mutex);
            if (phase != Phase::Running) return;
            phase = Phase::Cancelled;
            dropped = std::exchange(callbacks, {});
        }
        auto holder = std::make_shared<Callbacks>(std::move(dropped));
        // The block has nothing to run; its capture is what carries the callbacks over.
        RunLoop::main().post([holder] {});
    }

    bool isRunning() {
        std::lock_guard lock(mutex);
        return phase == Phase::Running;
    }

    // The rest runs on the main queue.

    void complete(HttpResult result) {
        HttpClient::Completion completion;
        {
            std::lock_guard lock(mutex);
            if (phase != Phase::Running) return;
            // Set before the completion is called, so inside it isActive() is already false and
            // cancel() does nothing.
            phase = Phase::Answered;
            completion = std::exchange(callbacks.completion, nullptr);
            callbacks = {};
        }
        if (completion) completion(std::move(result));
        // `completion`, and what it captured, goes here.
    }

    std::shared_ptr<HttpStreamCallbacks> currentStream() {
        std::lock_guard lock(mutex);
        // The returned reference keeps the callbacks alive during a call, even if that callback
        // cancels its own request and so empties `callbacks`.
        return phase == Phase::Running ? callbacks.stream : nullptr;
    }

    void streamHead(const HttpResponse& head) {
        auto cb = currentStream();
        if (!cb || headSeen) return;
        headSeen = true;
        if (cb->onResponse) cb->onResponse(head);
    }

    void streamData(const std::string& chunk) {
        auto cb = currentStream();
        if (cb && cb->onData) cb->onData(chunk);
    }

    void streamEnd(const HttpResult& result) {
        // When no head was reported earlier, onResponse is called from here, so it still precedes
        // onFinished. That call may cancel the request, which is why the phase is checked again
        // below.
        if (result.ok()) streamHead(*result.response);
        std::shared_ptr<HttpStreamCallbacks> cb;
        {
            std::lock_guard lock(mutex);
            if (phase != Phase::Running) return;
            phase = Phase::Answered;
            cb = std::exchange(callbacks.stream, nullptr);
            callbacks = {};
        }
        if (!cb) return;
        if (result.ok()) {
            if (cb->onFinished) cb->onFinished(*result.response);
        } else if (cb->onFailed) {
            cb->onFailed(*result.error);
        }
    }

    void progress(double fraction) {
        std::function<void(double)> report;
        {
            std::lock_guard lock(mutex);
            if (phase != Phase::Running) return;
            // Copied rather than moved out, because further progress reports may follow.
            report = callbacks.progress;
        }
        if (report) report(fraction);
    }
};

// The background thread with its curl multi handle. Transfers are handed
// over through a locked queue and the handle is woken with
// curl_multi_wakeup; everything else belongs to the thread.
class HttpClientWorker {
public:
    // Owns the transfer on its way from `adds_` to `active_` to finish(); the easy handle is given
    // back when the entry is destroyed.
    struct Entry {
        std::unique_ptr<CurlTransfer> transfer;
        std::shared_ptr<HttpTaskState> state;
        bool streamed = false;
    };

    HttpClientWorker() : multi_(curl_multi_init()) {
        // Started in the body, once every member is constructed, because run() uses them at once.
        // If curl_multi_init() failed, the thread ends immediately and submit() refuses each
        // request.
        thread_ = std::thread([this] { run(); });
    }

    ~HttpClientWorker() { stop(); }

    bool submit(Entry entry) {
        std::lock_guard lock(mutex_);
        if (stopping_ || !multi_) return false;
        // Counted before the worker can take the entry, so its decrement cannot come first and
        // wrap the unsigned count below zero.
        ++count_;
        adds_.push_back(std::move(entry));
        curl_multi_wakeup(multi_.get());
        return true;
    }

    void cancel(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        if (stopping_ || !multi_) return;
        // Only the id is queued: the multi handle may be busy in the worker thread, so the removal
        // has to happen there.
        cancels_.push_back(id);
        curl_multi_wakeup(multi_.get());
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
            if (multi_) curl_multi_wakeup(multi_.get());
        }
        // After the join no other thread touches `active_`, so the cleanup below needs no lock.
        if (thread_.joinable()) thread_.join();
        for (auto& [handle, entry] : active_) {
            // An easy handle must leave the multi handle before it is cleaned up, so this comes
            // before the clear() that destroys the transfers.
            curl_multi_remove_handle(multi_.get(), handle);
            entry.state->abandon();
        }
        active_.clear();
        for (auto& entry : adds_) entry.state->abandon();
        adds_.clear();
        count_ = 0;
    }

    size_t count() const { return count_; }

private:
    struct MultiDeleter {
        void operator()(CURLM* m) const { curl_multi_cleanup(m); }
    };

    void run() {
        SigpipeGuard guard;  // for the thread's whole life
        if (!multi_) return;
        while (true) {
            std::vector<Entry> adds;
            std::vector<std::uint64_t> cancels;
            {
                std::lock_guard lock(mutex_);
                // Checked before the swap, so entries still waiting stay in `adds_`, where stop()
                // finds and abandons them.
                if (stopping_) return;
                adds.swap(adds_);
                cancels.swap(cancels_);
            }
            // Additions go before cancellations: a request submitted and cancelled within one
            // round must be in `active_` for its id to be found.
            for (auto& entry : adds) {
                CURL* handle = entry.transfer->handle();
                if (curl_multi_add_handle(multi_.get(), handle) != CURLM_OK) {
                    // A handle that cannot be added still answers, with a failure, and leaves the
                    // count.
                    finish(std::move(entry), CURLE_FAILED_INIT);
                    continue;
                }
                active_.emplace(handle, std::move(entry));
            }
            for (std::uint64_t id : cancels) {
                // The map is keyed by handle, so an id takes a linear search. An id with no match
                // belongs to a transfer that has already finished, and is ignored.
                for (auto it = active_.begin(); it != active_.end(); ++it) {
                    if (it->second.state->id != id) continue;
                    curl_multi_remove_handle(multi_.get(), it->first);
                    active_.erase(it);
                    --count_;
                    break;
                }
            }

            int running = 0;
            curl_multi_perform(multi_.get(), &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active_.find(msg->easy_handle);
                if (it == active_.end()) continue;
                // Read before the removal, which invalidates `msg`.
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi_.get(), it->first);
                Entry entry = std::move(it->second);
                active_.erase(it);
                finish(std::move(entry), code);
            }
            // Waits for socket activity, for at most 1000 ms. A wakeup sent since the last poll
            // makes this return at once, so a request queued after the swap above is not held up
            // for the full second.
            curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr);
        }
    }

    void finish(Entry entry, CURLcode code) {
        // Taken while the transfer still exists; `entry` is destroyed when this function returns,
        // on the worker thread.
        HttpResult result = entry.transfer->finish(code);
        auto state = entry.state;
        if (entry.streamed) {
            RunLoop::main().post([state, result = std::move(result)] { state->streamEnd(result); });
        } else {
            RunLoop::main().post(
                [state, result = std::move(result)]() mutable { state->complete(std::move(result)); });
        }
        // Drops when the answer is posted, not when it is delivered: with two requests running and
        // one just finished, the count is 1 although the finished one's task may still be active.
        --count_;
    }

    std::unique_ptr<CURLM, MultiDeleter> multi_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<Entry> adds_;
    std::vector<std::uint64_t> cancels_;
    std::unordered_map<CURL*, Entry> active_;  // worker thread only
    std::atomic<size_t> count_{0};
    std::thread thread_;
};

void HttpTask::cancel() {
    if (!state_) return;
    if (!state_->isRunning()) return;
    // Closing the state comes first, so blocks already posted find it cancelled and call nothing,
    // however late the worker drops the transfer.
    state_->abandon();
    if (auto worker = state_->worker.lock()) worker->cancel(state_->id);
}

bool HttpTask::isActive() const {
    return state_ && state_->isRunning();
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    // The main loop must outlive the worker that posts to it.
    (void)RunLoop::main();
    ensureCurlInitialized();
    worker_ = std::make_shared<HttpClientWorker>();
}

HttpClient::~HttpClient() {
    // Stopped explicitly, because a concurrent HttpTask::cancel() may briefly hold another
    // reference and put off the worker's destructor.
    worker_->stop();
}

size_t HttpClient::runningCount() const {
    return worker_->count();
}

HttpTask HttpClient::send(HttpRequest request, Completion completion) {
    auto state = std::make_shared<HttpTaskState>();
    // No lock needed: no other thread can see the state yet.
    state->callbacks.completion = std::move(completion);
    return start(std::move(request), std::move(state), false);
}

HttpTask HttpClient::stream(HttpRequest request, HttpStreamCallbacks callbacks) {
    auto state = std::make_shared<HttpTaskState>();
    state->callbacks.stream = std::make_shared<HttpStreamCallbacks>(std::move(callbacks));
    return start(std::move(request), std::move(state), true);
}

HttpTask HttpClient::start(HttpRequest request, std::shared_ptr<HttpTaskState> state, bool streamed) {
    static std::atomic<std::uint64_t> nextId{1};
    state->id = nextId++;
    state->worker = worker_;
    state->callbacks.progress = std::move(request.onUploadProgress);
    request.onUploadProgress = nullptr;

    CurlTransfer::Sink sink;
    // The sink's functions run on the worker thread and hold the state weakly; once it is gone
    // they post nothing.
    std::weak_ptr<HttpTaskState> weak = state;
    if (state->callbacks.progress) {
        sink.onUploadProgress = [weak](double fraction) {
            if (auto s = weak.lock()) RunLoop::main().post([s, fraction] { s->progress(fraction); });
        };
    }
    if (streamed) {
        sink.onHead = [weak](const HttpResponse& head) {
            if (auto s = weak.lock()) RunLoop::main().post([s, head] { s->streamHead(head); });
        };
        sink.onData = [weak](std::string_view chunk) {
            if (auto s = weak.lock()) {
                // The chunk views memory that is valid only during the call, so the posted block
                // needs its own copy.
                RunLoop::main().post([s, data = std::string(chunk)] { s->streamData(data); });
            }
        };
    }

    auto transfer = std::make_unique<CurlTransfer>();
    std::optional<HttpError> error = transfer->prepare(std::move(request), std::move(sink));
    if (!error) {
        // `state` is copied here, because both the returned task and the failure path below still
        // need it.
        if (worker_->submit({std::move(transfer), state, streamed})) return HttpTask(state);
        error = HttpError{HttpErrorCode::Other, "the HTTP client is shutting down", 0};
    }
    // Failures found before sending still answer later, on the main queue.
    HttpResult result = HttpResult::failure(std::move(*error));
    if (streamed) {
        RunLoop::main().post([state, result = std::move(result)] { state->streamEnd(result); });
    } else {
        RunLoop::main().post(
                [state, result = std::move(result)]() mutable { state->complete(std::move(result)); });
    }
    // The task stays active until the posted failure runs, so cancelling before then suppresses
    // the callback here too.
    return HttpTask(state);
}

HttpResult HttpClient::sendSync(HttpRequest request) {
    CurlTransfer::Sink sink;
    sink.onUploadProgress = std::move(request.onUploadProgress);
    request.onUploadProgress = nullptr;
    CurlTransfer transfer(/*onCallingThread=*/true);
    if (auto error = transfer.prepare(std::move(request), std::move(sink))) {
        // With no queue in between, a request that cannot be set up is reported as the return
        // value.
        return HttpResult::failure(std::move(*error));
    }
    return transfer.perform();
}

}  // namespace platform
