#pragma once

// Internal to the HTTP client: one libcurl easy handle set up from an
// HttpRequest, shared by the synchronous path and the background worker.

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http_request.h"
#include "platform/net/http_response.h"

namespace platform {

struct CurlEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlSlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// Once per process, before the first handle.
void ensureCurlInitialized();

// Where transfers keep their connections (libcurl reuses one only when the
// host and the TLS settings match): the worker's transfers in the worker's
// multi handle, a synchronous transfer in its calling thread's own easy
// handle, kept between that thread's requests. Connections are never shared
// between threads (libcurl does not support that); name lookups are, through
// one process-wide share.
CURLSH* curlShare();

// Keeps SIGPIPE away from the calling thread while alive: a TLS write to a
// peer that has gone would otherwise end the process. A SIGPIPE raised
// meanwhile is consumed before the thread's mask is restored.
class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    bool wasBlocked_ = false;
};

HttpError httpErrorFromCurl(CURLcode code, std::string_view detail);

class CurlTransfer {
public:
    // Called on the thread that drives the transfer, while it runs.
    struct Sink {
        // The final reply's status and headers, once, before its first data.
        std::function<void(const HttpResponse& head)> onHead;
        // When set, the body is handed over in chunks instead of collected.
        std::function<void(std::string_view chunk)> onData;
        std::function<void(double fraction)> onUploadProgress;
    };

    // `onCallingThread`: run by perform() on the calling thread, with that
    // thread's own handle; otherwise a handle from the worker's pool.
    explicit CurlTransfer(bool onCallingThread = false) : onCallingThread_(onCallingThread) {}
    // Hands the easy handle back for the next request.
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Sets the handle up; an error means the request cannot be sent at all.
    std::optional<HttpError> prepare(HttpRequest request, Sink sink);

    CURL* handle() const { return easy_.get(); }

    // The outcome once the handle reports `code`. The head (status, headers,
    // url) is always filled from what arrived.
    HttpResult finish(CURLcode code);
    // Status and headers of the reply as received so far.
    HttpResponse head() const;
    bool headDelivered() const { return headDelivered_; }

    // Runs the transfer on the calling thread.
    HttpResult perform();

private:
    static size_t onHeaderLine(char* data, size_t size, size_t count, void* self);
    static size_t onBodyData(char* data, size_t size, size_t count, void* self);
    // The body of a request that is not idempotent, fed to libcurl.
    static size_t onBodyRead(char* buffer, size_t size, size_t count, void* self);
    static int onBodySeek(void* self, curl_off_t offset, int origin);
    static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow);
    void headerLine(std::string_view line);
    bool isFinalStatus(long status) const;
    void deliverHead();

    bool onCallingThread_;
    CurlEasyHandle easy_;
    CurlSlist headerList_;
    HttpRequest request_;
    Sink sink_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    HttpResponse response_;
    bool headComplete_ = false;
    bool headDelivered_ = false;
    double lastProgress_ = -1.0;
    // How much of the body libcurl has read, and whether a line of a reply
    // came since the body was last (re)started.
    size_t bodySent_ = 0;
    bool replied_ = false;
};

}  // namespace platform
