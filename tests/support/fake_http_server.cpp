/*
 * Serves scripted HTTP/1.1 replies on loopback, with one thread that accepts and one per
 * connection. A connection thread collects bytes in a buffer, cuts one request out of it, decodes
 * form or multipart bodies, records the request, then asks replyFor for the scripted answer and
 * writes it. Routes, recorded requests, connection lists and the stop flag are shared between the
 * threads under mutex_, and changed_ wakes those that wait for a request or for the stop. Waiting
 * for connections or bytes also watches stopFd_, so stop() can wake the threads before it joins
 * them.
 */
#include "tests/support/fake_http_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Only the start has to match, so a media type is still recognised when parameters follow it, as
// in "multipart/form-data; boundary=x".
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && platform::equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Returns -1 for a character that is no hex digit; formDecode tests for that before it combines
// two digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%41" becomes 4 * 16 + 1 = 65, the letter 'A'. An escape that is cut short or holds a non-hex
// digit, such as "%4" or "%zz", stays in the output as literal text.
std::string formDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splitting comes before decoding, so an encoded "%26" or "%3D" inside a value does not divide it.
// "a=1&&b&c=x=y" gives a="1", b="" and c="x=y": empty pairs are skipped, a name without '=' gets
// an empty value, and only the first '=' separates.
std::vector<platform::FormField> parseForm(std::string_view body) {
    std::vector<platform::FormField> fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string_view name = pair.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
            fields.push_back({formDecode(name), formDecode(value)});
        }
        // After the last pair end equals body.size(), so start lands one past it and the loop
        // ends.
        start = end + 1;
    }
    return fields;
}

// The value of `key` among "; key=value" parameters, unquoted.
std::optional<std::string> headerParameter(std::string_view header, std::string_view key) {
    size_t pos = 0;
    while (pos < header.size()) {
        size_t semi = header.find(';', pos);
        if (semi == std::string_view::npos) semi = header.size();
        std::string_view item = trim(header.substr(pos, semi - pos));
        // Items without '=' are passed over, such as the leading "form-data" in a
        // Content-Disposition value. The first item with a matching key wins.
        size_t eq = item.find('=');
        if (eq != std::string_view::npos && platform::equalsIgnoringCase(trim(item.substr(0, eq)), key)) {
            std::string_view value = trim(item.substr(eq + 1));
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        pos = semi + 1;
    }
    return std::nullopt;
}

// Moves from delimiter to delimiter. A part without a blank line after its headers, or without a
// following delimiter, ends the walk, and the parts completed before it are still returned.
std::vector<FakeMultipartField> parseMultipart(const std::string& body, const std::string& boundary) {
    std::vector<FakeMultipartField> parts;
    const std::string delimiter = "--" + boundary;
    size_t pos = body.find(delimiter);
    if (pos == std::string::npos) return parts;
    pos += delimiter.size();
    // Here pos stands just behind a delimiter. "--" at that point marks the closing delimiter;
    // otherwise a line end and the next part's headers follow.
    while (pos + 2 <= body.size() && body.compare(pos, 2, "--") != 0) {
        if (body.compare(pos, 2, "\r\n") == 0) pos += 2;
        size_t headEnd = body.find("\r\n\r\n", pos);
        if (headEnd == std::string::npos) break;
        FakeMultipartField part;
        std::string_view head(body.data() + pos, headEnd - pos);
        size_t lineStart = 0;
        while (lineStart <= head.size()) {
            size_t lineEnd = head.find("\r\n", lineStart);
            if (lineEnd == std::string_view::npos) lineEnd = head.size();
            std::string_view line = head.substr(lineStart, lineEnd - lineStart);
            size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                std::string_view name = trim(line.substr(0, colon));
                std::string_view value = trim(line.substr(colon + 1));
                if (platform::equalsIgnoringCase(name, "Content-Disposition")) {
                    part.name = headerParameter(value, "name").value_or("");
                    // Stays empty as an optional when the parameter is absent, which differs from
                    // filename="", where it holds an empty string.
                    part.filename = headerParameter(value, "filename");
                } else if (platform::equalsIgnoringCase(name, "Content-Type")) {
                    part.contentType = std::string(value);
                }
            }
            lineStart = lineEnd + 2;
        }
        size_t dataStart = headEnd + 4;
        // The line end before a delimiter belongs to the delimiter, so it is part of the search
        // text and stays out of the data. Line ends inside the data are kept.
        size_t next = body.find("\r\n" + delimiter, dataStart);
        if (next == std::string::npos) break;
        part.data = body.substr(dataStart, next - dataStart);
        parts.push_back(std::move(part));
        pos = next + 2 + delimiter.size();
    }
    return parts;
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 307: return "Temporary Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// send() may take only some of the bytes, so the rest is offered again until none is left.
// MSG_NOSIGNAL turns a write to a closed connection into a false result instead of a SIGPIPE that
// would end the test process.
bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

// With duplicate names the first field wins; formFields itself keeps them all.
std::optional<std::string> FakeHttpRequest::formField(std::string_view name) const {
    for (const auto& f : formFields) {
        if (f.name == name) return f.value;
    }
    return std::nullopt;
}

FakeHttpReply FakeHttpReply::text(int status, std::string body, std::string contentType) {
    FakeHttpReply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.push_back({"Content-Type", std::move(contentType)});
    return r;
}

FakeHttpReply FakeHttpReply::json(std::string body, int status) {
    return text(status, std::move(body), "application/json; charset=utf-8");
}

FakeHttpReply FakeHttpReply::redirect(int status, std::string location) {
    FakeHttpReply r;
    r.status = status;
    r.headers.push_back({"Location", std::move(location)});
    r.body = "moved";
    return r;
}

// Status, headers and body are not sent for this kind, but a delay set on the result is still
// waited out before the connection closes.
FakeHttpReply FakeHttpReply::drop() {
    FakeHttpReply r;
    r.kind = Kind::Drop;
    return r;
}

FakeHttpReply FakeHttpReply::neverAnswer() {
    FakeHttpReply r;
    r.kind = Kind::NeverAnswer;
    return r;
}

FakeHttpServer::FakeHttpServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // One eventfd serves all threads: it is written in stop() and never read, so it stays readable
    // for every poll that looks at it.
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listenFd_ < 0 || stopFd_ < 0) throw std::runtime_error("FakeHttpServer: no socket");
    int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back below. Servers in
    // parallel tests therefore do not compete for a fixed number.
    addr.sin_port = 0;
    // No destructor runs for a constructor that throws, so both descriptors are closed here by
    // hand.
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        ::close(stopFd_);
        throw std::runtime_error("FakeHttpServer: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    // Started last, because the thread uses the descriptors set up above.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

FakeHttpServer::~FakeHttpServer() {
    stop();
}

std::string FakeHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string FakeHttpServer::url(std::string_view pathAndQuery) const {
    return baseUrl() + std::string(pathAndQuery);
}

void FakeHttpServer::route(std::string method, std::string path, FakeHttpReply reply) {
    // The lambda holds its own copy of the reply and returns a fresh copy for each matching
    // request.
    route(std::move(method), std::move(path), [reply](const FakeHttpRequest&) { return reply; });
}

void FakeHttpServer::route(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(mutex_);
    // A second call for the same method and path replaces the handler, also while the server runs;
    // requests looked up later get the new one.
    routes_[{std::move(method), std::move(path)}] = std::move(handler);
}

std::vector<FakeHttpRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t FakeHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool FakeHttpServer::waitForRequests(size_t count, double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    // The count covers what is in requests_ now, so clearRequests() starts it again from zero. A
    // count already reached returns at once.
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return requests_.size() >= count; });
}

void FakeHttpServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Works in a fixed order: set the flag and wake everyone, join the accept thread, join the
// connection threads, and only then close the shared descriptors that those threads poll.
void FakeHttpServer::stop() {
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        std::uint64_t value = 1;
        if (write(stopFd_, &value, sizeof value) < 0) {
            // the counter is readable either way once written once
        }
        // Wakes threads blocked in a socket call. The descriptors are only shut down here, since
        // each connection thread closes its own.
        for (int fd : connectionFds_) shutdown(fd, SHUT_RDWR);
        changed_.notify_all();
    }
    if (acceptThread_.joinable()) acceptThread_.join();
    {
        // Once the accept thread has ended, no connection can be added. The list is moved out so
        // that the joins run without the mutex, which the connection threads still need to finish.
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (auto& t : connections) t.join();
    ::close(listenFd_);
    ::close(stopFd_);
}

size_t FakeHttpServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

void FakeHttpServer::acceptLoop() {
    while (true) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (fds[1].revents & POLLIN)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // stop() sets the flag and shuts down the listed sockets under this same mutex. A
        // connection accepted after that would miss the shutdown, so it is closed here and gets no
        // thread.
        if (stopping_) {
            ::close(fd);
            return;
        }
        connectionFds_.push_back(fd);
        ++accepted_;
        // The descriptor is listed before its thread starts, so the thread's final erase finds it.
        // Finished threads stay in connections_ until stop() joins them.
        connections_.emplace_back([this, fd] { serveConnection(fd); });
    }
}

// Appends whatever one recv() delivers, so callers loop until they have enough. There is no time
// limit; false means the server is stopping, the client closed its side, or the socket failed.
bool FakeHttpServer::readMore(int fd, std::string& buffer) {
    while (true) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (fds[1].revents & POLLIN)) return false;
        char chunk[16384];
        ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(got));
        return true;
    }
}

// Waiting on changed_ instead of sleeping lets stop() cut a long delay short. New requests notify
// it too, but the predicate then sends the wait back for the remaining time.
bool FakeHttpServer::pause(double seconds) {
    std::unique_lock lock(mutex_);
    if (seconds <= 0) return !stopping_;
    return !changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping_; });
}

// An exact method goes before "*". The handler is copied out and called without the mutex, so it
// may itself call requests() or route() without a deadlock, and a slow one does not hold up other
// connections.
FakeHttpReply FakeHttpServer::replyFor(const FakeHttpRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = routes_.find({request.method, request.path});
        if (it == routes_.end()) it = routes_.find({"*", request.path});
        if (it != routes_.end()) handler = it->second;
    }
    if (!handler) return FakeHttpReply::text(404, "no route for " + request.method + " " + request.path);
    try {
        return handler(request);
    } catch (const std::exception& e) {
        // An exception that left a connection thread would terminate the whole process, so it
        // becomes a 500 whose body carries the message.
        return FakeHttpReply::text(500, std::string("handler threw: ") + e.what());
    }
}

void FakeHttpServer::serveConnection(int fd) {
    // Lives as long as the connection: bytes read beyond one request are the start of the next.
    std::string buffer;
    bool keepOpen = true;
    while (keepOpen) {
        // Request line and headers.
        size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore(fd, buffer)) {
                keepOpen = false;
                break;
            }
        }
        if (!keepOpen) break;
        FakeHttpRequest request;
        std::string_view head(buffer.data(), headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string_view requestLine = head.substr(0, lineEnd);
        // The target lies between the first and the last space. In "GET /a?b=1 HTTP/1.1" these are
        // at 3 and 10, which gives the 6 characters "/a?b=1". A line with fewer than two spaces
        // closes the connection without a reply.
        size_t sp1 = requestLine.find(' ');
        size_t sp2 = requestLine.rfind(' ');
        if (sp1 == std::string_view::npos || sp2 == sp1) break;
        request.method = std::string(requestLine.substr(0, sp1));
        std::string target(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
        size_t q = target.find('?');
        request.path = target.substr(0, q);
        if (q != std::string::npos) request.query = target.substr(q + 1);
        size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string_view::npos) end = head.size();
            std::string_view line = head.substr(pos, end - pos);
            size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                request.headers.push_back({std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))});
            }
            pos = end + 2;
        }
        // Must come after the header parsing, because head and its pieces are views into buffer.
        // The request already holds its own copies.
        buffer.erase(0, headEnd + 4);

        // Such a client may hold its body back until this interim reply arrives, so it has to go
        // out before the body is read.
        if (auto expect = request.header("Expect"); expect && platform::equalsIgnoringCase(*expect, "100-continue")) {
            sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        }

        // Body.
        auto transferEncoding = request.header("Transfer-Encoding");
        // Chunked encoding goes before Content-Length. With neither header the body stays empty
        // and the remaining bytes count as the next request.
        if (transferEncoding && startsWithIgnoringCase(*transferEncoding, "chunked")) {
            bool ok = true;
            while (ok) {
                size_t sizeEnd;
                while ((sizeEnd = buffer.find("\r\n")) == std::string::npos && (ok = readMore(fd, buffer))) {
                }
                if (!ok) break;
                // The size is hexadecimal, and strtoul stops at the first other character, so
                // "1a;x=y" reads as 26.
                size_t chunkSize = std::strtoul(buffer.substr(0, sizeEnd).c_str(), nullptr, 16);
                buffer.erase(0, sizeEnd + 2);
                if (chunkSize == 0) {
                    size_t trailerEnd;
                    // For a body without trailers this takes the last empty line, which would
                    // otherwise stand in front of the next request line.
                    while ((trailerEnd = buffer.find("\r\n")) == std::string::npos && (ok = readMore(fd, buffer))) {
                    }
                    if (ok) buffer.erase(0, trailerEnd + 2);
                    break;
                }
                // The 2 extra bytes are the line end after the chunk data. "5\r\nhello\r\n" needs
                // 7 bytes after its size line: 5 go to the body and all 7 leave the buffer.
                while (buffer.size() < chunkSize + 2 && (ok = readMore(fd, buffer))) {
                }
                if (!ok) break;
                request.body.append(buffer, 0, chunkSize);
                buffer.erase(0, chunkSize + 2);
            }
            if (!ok) break;
        } else if (auto length = request.header("Content-Length")) {
            size_t wanted = std::strtoul(length->c_str(), nullptr, 10);
            bool ok = true;
            while (buffer.size() < wanted && (ok = readMore(fd, buffer))) {
            }
            // A request whose body breaks off is neither recorded nor answered.
            if (!ok) break;
            request.body = buffer.substr(0, wanted);
            buffer.erase(0, wanted);
        }

        auto contentType = request.header("Content-Type").value_or("");
        if (startsWithIgnoringCase(contentType, "application/x-www-form-urlencoded")) {
            request.formFields = parseForm(request.body);
        } else if (startsWithIgnoringCase(contentType, "multipart/form-data")) {
            if (auto boundary = headerParameter(contentType, "boundary")) {
                request.multipartFields = parseMultipart(request.body, *boundary);
            }
        }
        if (auto connection = request.header("Connection"); connection && platform::equalsIgnoringCase(*connection, "close")) {
            keepOpen = false;
        }

        {
            std::lock_guard lock(mutex_);
            // Recorded only when body and fields are complete, so a test woken by waitForRequests
            // sees the whole request, even if its reply is held back.
            requests_.push_back(request);
            changed_.notify_all();
        }

        FakeHttpReply reply = replyFor(request);
        if (!pause(reply.delay)) break;
        if (reply.kind == FakeHttpReply::Kind::Drop) break;
        if (reply.kind == FakeHttpReply::Kind::NeverAnswer) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_; });
            break;
        }

        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
        for (const auto& h : reply.headers) out += h.name + ": " + h.value + "\r\n";
        bool chunked = !reply.chunks.empty();
        if (chunked) {
            // The two framings exclude each other, so no Content-Length is added here. A length
            // scripted in the headers is sent as it stands, even if it differs from the body's
            // size.
            out += "Transfer-Encoding: chunked\r\n";
        } else if (!platform::findHeader(reply.headers, "Content-Length")) {
            out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        }
        if (!keepOpen) out += "Connection: close\r\n";
        out += "\r\n";
        // These replies end after the headers. A body sent here would be taken by the client for
        // the start of the next reply.
        bool headOnly = request.method == "HEAD" || reply.status == 204 || reply.status == 304;
        if (!chunked && !headOnly) out += reply.body;
        if (!sendAll(fd, out)) break;
        if (chunked && !headOnly) {
            bool ok = true;
            for (size_t i = 0; ok && i < reply.chunks.size(); ++i) {
                if (i > 0 && !pause(reply.chunkInterval)) ok = false;
                const std::string& chunk = reply.chunks[i];
                // An empty entry sends nothing, since a chunk of size 0 would end the body early,
                // but its interval is still waited out. A 26-byte entry goes out with the size
                // line "1a".
                if (ok && !chunk.empty()) {
                    char size[32];
                    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
                    ok = sendAll(fd, size) && sendAll(fd, chunk) && sendAll(fd, "\r\n");
                }
            }
            if (!ok || !sendAll(fd, "0\r\n\r\n")) break;
        }
    }
    {
        // Unlisted before it is closed: the system may reuse the number at once, and stop() would
        // then shut down some other socket.
        std::lock_guard lock(mutex_);
        std::erase(connectionFds_, fd);
    }
    ::close(fd);
}

// Binds to a port the kernel picks, notes its number and closes the socket without ever listening
// on it.
int closedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}
