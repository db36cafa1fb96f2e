#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/http_request.h"
#include "platform/net/http_response.h"

namespace platform {

struct HttpTaskState;
class HttpClientWorker;

// Callbacks of a streamed request, all on the main queue and in this order:
// onResponse once (status and headers, empty body), onData for each chunk,
// then exactly one of onFinished (the same head) and onFailed. A failure
// before any reply skips onResponse. Any of them may be left empty.
struct HttpStreamCallbacks {
    std::function<void(const HttpResponse& head)> onResponse;
    std::function<void(const std::string& chunk)> onData;
    std::function<void(const HttpResponse& head)> onFinished;
    std::function<void(const HttpError& error)> onFailed;
};

// A started request. Copies refer to the same request; dropping every copy
// does not cancel it.
class HttpTask {
public:
    HttpTask() = default;

    // No callback of the request runs after this returns, when called on the
    // main queue (from another thread, one already running may finish). The
    // callbacks, and whatever they hold, are released on the main queue.
    void cancel();
    // Neither answered nor cancelled yet.
    bool isActive() const;

private:
    friend class HttpClient;
    explicit HttpTask(std::shared_ptr<HttpTaskState> state) : state_(std::move(state)) {}
    std::shared_ptr<HttpTaskState> state_;
};

// HTTP over libcurl. Asynchronous requests run on one background thread that
// the client owns; their callbacks come on the main queue, never inside the
// call that started them. Each callback is called at most once per event and
// released right after the last one, so a completion may hold its owner alive
// until the request has answered.
//
// Only transport problems are failures; a reply of any status is a reply.
// Redirects are not followed unless the request asks. TLS certificates and
// host names are always verified.
class HttpClient {
public:
    using Completion = std::function<void(HttpResult result)>;

    static HttpClient& shared();

    HttpClient();
    // Stops the worker. Requests still running are dropped without callbacks.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Any thread.
    HttpTask send(HttpRequest request, Completion completion);
    HttpTask stream(HttpRequest request, HttpStreamCallbacks callbacks);

    // Blocks the calling thread until the request answers or fails; nothing
    // goes through the main queue (upload progress is reported on this
    // thread too).
    static HttpResult sendSync(HttpRequest request);

    // Requests handed to the worker and not finished yet.
    size_t runningCount() const;

private:
    HttpTask start(HttpRequest request, std::shared_ptr<HttpTaskState> state, bool streamed);
    std::shared_ptr<HttpClientWorker> worker_;
};

}  // namespace platform
