#include "platform/net/curl_transfer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <csignal>
#include <ctime>
#include <pthread.h>

#include <array>
#include <mutex>
#include <vector>

namespace platform {

namespace {

bool isTokenChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isToken(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); });
}

bool isHeaderValue(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

HttpError ourError(HttpErrorCode code, std::string message) {
    return HttpError{code, std::move(message), 0};
}

// Parses the URL the way the transfer will, so that garbage fails before any
// handle is touched, and only http and https get through.
std::optional<HttpError> checkUrl(const std::string& url) {
    if (url.empty()) return ourError(HttpErrorCode::InvalidUrl, "invalid URL: empty");
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    if (!parsed) return ourError(HttpErrorCode::Other, "out of memory");
    CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
    if (rc != CURLUE_OK) {
        return ourError(HttpErrorCode::InvalidUrl,
                        "invalid URL \"" + url + "\": " + curl_url_strerror(rc));
    }
    char* scheme = nullptr;
    rc = curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
    std::string schemeText = (rc == CURLUE_OK && scheme) ? scheme : "";
    curl_free(scheme);
    if (schemeText != "http" && schemeText != "https") {
        return ourError(HttpErrorCode::UnsupportedScheme,
                        "unsupported URL scheme \"" + schemeText + "\" in \"" + url + "\"");
    }
    char* host = nullptr;
    rc = curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0);
    bool hasHost = rc == CURLUE_OK && host && *host;
    curl_free(host);
    if (!hasHost) return ourError(HttpErrorCode::InvalidUrl, "invalid URL \"" + url + "\": no host");
    return std::nullopt;
}

// Methods that do no more when sent twice than once (GET, HEAD, PUT, DELETE,
// OPTIONS, TRACE): libcurl may send these again after a dead connection.
bool isIdempotent(std::string_view method) {
    for (std::string_view m : {"GET", "HEAD", "PUT", "DELETE", "OPTIONS", "TRACE"})
        if (method == m) return true;
    return false;
}

// libcurl adds these on its own when the caller says nothing; an empty
// "Name:" entry keeps them out so the request carries only what was asked.
constexpr std::string_view kSuppressedDefaults[] = {"Accept", "Content-Type", "Expect"};

}  // namespace

void ensureCurlInitialized() {
    static const bool initialized = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialized;
}

namespace {

// The DNS cache, shared by every thread, locked per kind of data.
class CurlShareCache {
public:
    CurlShareCache() : share_(curl_share_init()) {
        if (!share_) return;
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlShareCache::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlShareCache::unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, static_cast<void*>(this));
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    CURLSH* get() const { return share_; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<CurlShareCache*>(self)->mutexes_[index(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<CurlShareCache*>(self)->mutexes_[index(data)].unlock();
    }
    static std::size_t index(curl_lock_data data) {
        auto i = static_cast<std::size_t>(data);
        return i < CURL_LOCK_DATA_LAST ? i : 0;
    }

    CURLSH* share_;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

// Idle easy handles of the worker's transfers, reset, ready for the next.
class CurlEasyPool {
public:
    CurlEasyHandle acquire() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                CurlEasyHandle easy = std::move(idle_.back());
                idle_.pop_back();
                return easy;
            }
        }
        return CurlEasyHandle(curl_easy_init());
    }
    void release(CurlEasyHandle easy) {
        if (!easy) return;
        curl_easy_reset(easy.get());
        std::lock_guard lock(mutex_);
        if (idle_.size() < kKept) idle_.push_back(std::move(easy));
    }

private:
    static constexpr std::size_t kKept = 8;
    std::mutex mutex_;
    std::vector<CurlEasyHandle> idle_;
};

// Both live for the whole process: handles may be released while it exits,
// and libcurl refuses to clean a share up while any handle still uses it.
CurlShareCache& shareCache() {
    static auto* cache = new CurlShareCache();
    return *cache;
}

CurlEasyPool& easyPool() {
    static auto* pool = new CurlEasyPool();
    return *pool;
}

// The calling thread's own handle for synchronous transfers, with the
// connections it keeps; empty while a transfer of the thread uses it (a
// nested one then gets a handle of its own).
thread_local CurlEasyHandle tThreadEasy;

CurlEasyHandle acquireEasy(bool onCallingThread) {
    ensureCurlInitialized();
    if (!onCallingThread) return easyPool().acquire();
    if (tThreadEasy) return std::move(tThreadEasy);
    return CurlEasyHandle(curl_easy_init());
}

void releaseEasy(bool onCallingThread, CurlEasyHandle easy) {
    if (!easy) return;
    if (!onCallingThread) {
        easyPool().release(std::move(easy));
        return;
    }
    // A reset handle keeps its live connections for the thread's next request.
    curl_easy_reset(easy.get());
    if (!tThreadEasy) tThreadEasy = std::move(easy);
}

}  // namespace

CURLSH* curlShare() {
    ensureCurlInitialized();
    return shareCache().get();
}

CurlTransfer::~CurlTransfer() { releaseEasy(onCallingThread_, std::move(easy_)); }

SigpipeGuard::SigpipeGuard() {
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    wasBlocked_ = sigismember(&old, SIGPIPE) == 1;
}

SigpipeGuard::~SigpipeGuard() {
    if (wasBlocked_) return;
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        timespec zero{0, 0};
        while (sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
}

HttpError httpErrorFromCurl(CURLcode code, std::string_view detail) {
    HttpErrorCode ours = HttpErrorCode::Other;
    switch (code) {
        case CURLE_URL_MALFORMAT: ours = HttpErrorCode::InvalidUrl; break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: ours = HttpErrorCode::CouldNotResolveHost; break;
        case CURLE_COULDNT_CONNECT: ours = HttpErrorCode::CouldNotConnect; break;
        case CURLE_OPERATION_TIMEDOUT: ours = HttpErrorCode::TimedOut; break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED: ours = HttpErrorCode::TlsFailure; break;
        case CURLE_TOO_MANY_REDIRECTS: ours = HttpErrorCode::TooManyRedirects; break;
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        // Only our refusal to send a write again after its connection died.
        case CURLE_SEND_FAIL_REWIND: ours = HttpErrorCode::ConnectionLost; break;
        default: break;
    }
    std::string message(toString(ours));
    message += ": ";
    message += detail.empty() ? std::string_view(curl_easy_strerror(code)) : detail;
    return HttpError{ours, std::move(message), static_cast<int>(code)};
}

std::optional<HttpError> CurlTransfer::prepare(HttpRequest request, Sink sink) {
    ensureCurlInitialized();
    request_ = std::move(request);
    sink_ = std::move(sink);
    if (request_.method.empty()) request_.method = "GET";

    if (auto bad = checkUrl(request_.url)) return bad;
    if (!isToken(request_.method)) {
        return ourError(HttpErrorCode::InvalidRequest, "invalid request method \"" + request_.method + "\"");
    }
    for (const auto& h : request_.headers) {
        if (!isToken(h.name) || !isHeaderValue(h.value)) {
            return ourError(HttpErrorCode::InvalidRequest, "invalid request header \"" + h.name + "\"");
        }
    }

    if (!easy_) easy_ = acquireEasy(onCallingThread_);
    CURL* e = easy_.get();
    if (!e) return ourError(HttpErrorCode::Other, "could not create a transfer handle");

    curl_slist* list = nullptr;
    auto append = [&](const std::string& line) {
        if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
    };
    for (const auto& h : request_.headers) {
        // "Name:" would remove the header; "Name;" sends it with an empty value.
        append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
    }
    for (std::string_view name : kSuppressedDefaults) {
        if (!findHeader(request_.headers, name)) append(std::string(name) + ":");
    }
    headerList_.reset(list);

    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(e, option, value);
    };
    set(CURLOPT_URL, request_.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    if (CURLSH* share = curlShare()) set(CURLOPT_SHARE, share);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_ERRORBUFFER, errorBuffer_);
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeaderLine);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_WRITEFUNCTION, &CurlTransfer::onBodyData);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request_.transport.caFile.empty()) set(CURLOPT_CAINFO, request_.transport.caFile.c_str());
    if (request_.timeoutSeconds > 0) {
        double ms = std::ceil(request_.timeoutSeconds * 1000.0);
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(ms, 2'000'000'000.0)));
    }
    set(CURLOPT_FOLLOWLOCATION, request_.followRedirects ? 1L : 0L);
    if (request_.followRedirects) set(CURLOPT_MAXREDIRS, request_.transport.maxRedirects);
    if (!request_.transport.reuseConnection) set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_HTTPHEADER, headerList_.get());

    const std::string& method = request_.method;
    const bool idempotent = isIdempotent(method);
    auto sendBody = [&] {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        if (idempotent) {
            set(CURLOPT_POSTFIELDS, request_.body.data());
            return;
        }
        // libcurl sends a request again, unasked, when a reused connection
        // dies before a byte of the reply: harmless for a reading, a second
        // copy of a write. Fed through callbacks, the body can be sent again
        // only when libcurl asks to rewind it after a reply (a redirect, an
        // authentication), never after such a death (see onBodySeek).
        set(CURLOPT_POST, 1L);
        set(CURLOPT_READFUNCTION, &CurlTransfer::onBodyRead);
        set(CURLOPT_READDATA, static_cast<void*>(this));
        set(CURLOPT_SEEKFUNCTION, &CurlTransfer::onBodySeek);
        set(CURLOPT_SEEKDATA, static_cast<void*>(this));
        // Without a body there is nothing to rewind, so nothing would stop
        // the second copy: such a write takes a connection of its own.
        if (request_.body.empty()) set(CURLOPT_FRESH_CONNECT, 1L);
    };
    if (method == "GET") {
        set(CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        set(CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        sendBody();
    } else {
        set(CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!request_.body.empty() || method == "PUT" || method == "PATCH") sendBody();
        else if (!idempotent) set(CURLOPT_FRESH_CONNECT, 1L);
    }

    if (sink_.onUploadProgress) {
        set(CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
        set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
        set(CURLOPT_NOPROGRESS, 0L);
    }
    if (rc != CURLE_OK) return httpErrorFromCurl(rc, "could not set up the request");
    return std::nullopt;
}

size_t CurlTransfer::onHeaderLine(char* data, size_t size, size_t count, void* self) {
    static_cast<CurlTransfer*>(self)->headerLine(std::string_view(data, size * count));
    return size * count;
}

void CurlTransfer::headerLine(std::string_view raw) {
    replied_ = true;
    std::string_view line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        // A new reply: an interim 1xx or a redirect that is followed.
        response_.headers.clear();
        headComplete_ = false;
        return;
    }
    if (headComplete_) return;  // trailers
    if (line.empty()) {
        long status = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
        if (isFinalStatus(status)) {
            headComplete_ = true;
            deliverHead();
        }
        return;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !response_.headers.empty()) {
        auto& value = response_.headers.back().value;
        value += ' ';
        value += trim(line);
        return;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    response_.headers.push_back({std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))});
}

bool CurlTransfer::isFinalStatus(long status) const {
    if (status < 200) return false;
    bool followed = request_.followRedirects && status >= 300 && status < 400 &&
                    findHeader(response_.headers, "Location").has_value();
    return !followed;
}

void CurlTransfer::deliverHead() {
    if (headDelivered_) return;
    headDelivered_ = true;
    if (sink_.onHead) sink_.onHead(head());
}

size_t CurlTransfer::onBodyRead(char* buffer, size_t size, size_t count, void* self) {
    auto* t = static_cast<CurlTransfer*>(self);
    const std::string& body = t->request_.body;
    const size_t n = std::min(size * count, body.size() - t->bodySent_);
    if (n > 0) std::memcpy(buffer, body.data() + t->bodySent_, n);
    t->bodySent_ += n;
    return n;
}

int CurlTransfer::onBodySeek(void* self, curl_off_t offset, int origin) {
    auto* t = static_cast<CurlTransfer*>(self);
    if (origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > t->request_.body.size())
        return CURL_SEEKFUNC_FAIL;
    // No line of a reply since the body went: the connection died under the
    // request, which the server may have taken. Refused, the transfer ends
    // as a lost connection instead of sending the write a second time.
    if (!t->replied_) return CURL_SEEKFUNC_FAIL;
    t->replied_ = false;
    t->bodySent_ = static_cast<size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

size_t CurlTransfer::onBodyData(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<CurlTransfer*>(self);
    size_t n = size * count;
    if (t->sink_.onData) {
        t->deliverHead();
        if (n > 0) t->sink_.onData(std::string_view(data, n));
    } else {
        t->response_.body.append(data, n);
    }
    return n;
}

int CurlTransfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* t = static_cast<CurlTransfer*>(self);
    if (ulTotal <= 0) return 0;
    double fraction = std::clamp(static_cast<double>(ulNow) / static_cast<double>(ulTotal), 0.0, 1.0);
    bool step = fraction >= t->lastProgress_ + 0.01 || (fraction == 1.0 && t->lastProgress_ < 1.0);
    if (step) {
        t->lastProgress_ = fraction;
        t->sink_.onUploadProgress(fraction);
    }
    return 0;
}

HttpResponse CurlTransfer::head() const {
    HttpResponse h;
    long status = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    h.status = static_cast<int>(status);
    h.headers = response_.headers;
    char* url = nullptr;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) h.url = url;
    return h;
}

HttpResult CurlTransfer::finish(CURLcode code) {
    if (code != CURLE_OK) return HttpResult::failure(httpErrorFromCurl(code, errorBuffer_));
    HttpResponse r = head();
    r.body = std::move(response_.body);
    response_.body.clear();
    return HttpResult::success(std::move(r));
}

HttpResult CurlTransfer::perform() {
    SigpipeGuard guard;
    return finish(curl_easy_perform(easy_.get()));
}

}  // namespace platform
