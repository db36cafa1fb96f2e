#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/http_request.h"

// One part of a multipart request as the server received it.
struct FakeMultipartField {
    std::string name;
    std::optional<std::string> filename;
    std::string contentType;  // empty when the part had none
    std::string data;
};

// One request as the server received it, bytes untouched.
struct FakeHttpRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // the text after '?', not decoded
    platform::HttpHeaders headers;  // in the order received
    std::string body;               // raw, de-chunked
    // For application/x-www-form-urlencoded bodies: fields in order, names
    // and values percent-decoded with '+' as a space.
    std::vector<platform::FormField> formFields;
    // For multipart/form-data bodies: the parts in order.
    std::vector<FakeMultipartField> multipartFields;

    std::optional<std::string> header(std::string_view name) const {
        return platform::findHeader(headers, name);
    }
    std::optional<std::string> formField(std::string_view name) const;
};

// What the server does with a request.
struct FakeHttpReply {
    enum class Kind {
        Answer,       // status, headers, body
        Drop,         // close the connection without a byte of reply
        NeverAnswer,  // hold the connection open until the server stops
    };

    Kind kind = Kind::Answer;
    int status = 200;
    platform::HttpHeaders headers;  // Content-Length is added unless given
    std::string body;
    // When not empty: sent with chunked transfer encoding, one chunk per
    // entry, `chunkInterval` seconds apart (body is then ignored).
    std::vector<std::string> chunks;
    double chunkInterval = 0;
    double delay = 0;  // seconds before answering (or dropping)

    static FakeHttpReply text(int status, std::string body, std::string contentType = "text/plain; charset=utf-8");
    static FakeHttpReply json(std::string body, int status = 200);
    static FakeHttpReply redirect(int status, std::string location);
    static FakeHttpReply drop();
    static FakeHttpReply neverAnswer();
};

// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests.
// Routes are scripted per method and path (method "*" matches any); requests
// to other routes get a 404. Every request is recorded in arrival order,
// before it is answered. Connections are kept alive unless the client asks
// otherwise. Destruction (or stop()) releases held and delayed replies and
// never hangs.
class FakeHttpServer {
public:
    using Handler = std::function<FakeHttpReply(const FakeHttpRequest&)>;

    FakeHttpServer();  // listening when constructed
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const;              // http://127.0.0.1:PORT
    std::string url(std::string_view pathAndQuery) const;  // baseUrl() + path

    void route(std::string method, std::string path, FakeHttpReply reply);
    void route(std::string method, std::string path, Handler handler);

    std::vector<FakeHttpRequest> requests() const;
    size_t requestCount() const;
    // True once at least `count` requests arrived; false after `timeoutSeconds`.
    bool waitForRequests(size_t count, double timeoutSeconds) const;
    void clearRequests();
    // Connections accepted so far.
    size_t connectionCount() const;

    // Closes the listener and every connection; idempotent.
    void stop();

private:
    void acceptLoop();
    void serveConnection(int fd);
    bool readMore(int fd, std::string& buffer);
    bool pause(double seconds);  // false when stopping
    FakeHttpReply replyFor(const FakeHttpRequest& request);

    int listenFd_ = -1;
    int stopFd_ = -1;  // eventfd, readable once stopping
    int port_ = 0;
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    size_t accepted_ = 0;  // guarded by mutex_
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::vector<FakeHttpRequest> requests_;
    std::vector<std::thread> connections_;
    std::vector<int> connectionFds_;
};

// A loopback port on which nothing listens (it was free a moment ago), for
// requests that must find no server.
int closedLoopbackPort();
