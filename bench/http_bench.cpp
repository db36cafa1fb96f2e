// 1,000 sequential small POSTs to a keep-alive server on loopback, through
// HttpClient::send (answer on the main loop), HttpClient::sendSync and
// DataAccess, against libcurl with one reused easy handle.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/common/caller.h"
#include "app/common/data_access.h"
#include "bench/side_by_side.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"
#include "platform/runtime/run_loop.h"

namespace {

// Requests per round. Each one is answered before the next is sent, so a round adds up latencies
// and doesn't measure parallel throughput.
constexpr int kRequests = 1000;
const std::string kBody = "userToken=abc&page=1&size=20";

// Answers every request with a two-byte body and keeps the connection open.
class KeepAliveServer {
public:
    // The socket is listening before the constructor returns, so a client may connect at once: the
    // kernel queues it until the accept thread gets there. The port is left at 0, which lets the
    // system choose a free one; getsockname then reads it back for url().
    KeepAliveServer() {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listenFd_, 64) != 0 ||
            ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
        // Each connection has a thread of its own, so one that is kept open and idle doesn't hold
        // up another client. The threads are detached and nothing joins them.
        std::thread([this] {
            for (;;) {
                int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) return;
                std::thread([fd] { serve(fd); }).detach();
            }
        }).detach();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/list"; }

private:
    static void serve(int fd) {
        // Without TCP_NODELAY the kernel may hold back a small reply while earlier data is
        // unacknowledged, and that delay would swamp the timings.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string buffer;
        char chunk[4096];
        static const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
        for (;;) {
            // The buffer is searched before more is read, so a request that came in with the
            // previous one is answered without waiting on recv.
            std::size_t end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t bodyLength = 0;
                std::size_t at = buffer.find("Content-Length:");
                // A match behind the blank line belongs to the body and is ignored. 15 is the
                // length of "Content-Length:", and strtoul skips the space after it. With no such
                // header the body counts as empty.
                if (at != std::string::npos && at < end) bodyLength = std::strtoul(buffer.c_str() + at + 15, nullptr, 10);
                // Headers and body may arrive in separate reads. Answering on the headers alone
                // would leave the body, 28 bytes for kBody, to be taken for the start of the next
                // request.
                if (buffer.size() >= end + 4 + bodyLength) {
                    buffer.erase(0, end + 4 + bodyLength);
                    // With MSG_NOSIGNAL a connection closed by the client gives an error here;
                    // otherwise SIGPIPE could end the whole process.
                    if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) break;
                    continue;
                }
            }
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            // Zero means the client closed the connection, a negative value that the read failed.
            if (n <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }

    int listenFd_ = -1;
    int port_ = 0;
};

// Built afresh for each call, so the cost of making a request is part of our side's time. Body and
// content type match what the curl handle sends.
platform::HttpRequest request(const std::string& url) {
    platform::HttpRequest r = platform::HttpRequest::postRaw(url, kBody);
    r.setHeader("Content-Type", "application/x-www-form-urlencoded");
    r.timeoutSeconds = 30;
    return r;
}

// The DataAccess row waits for answers to rise. A missing or different body aborts, so only
// correct answers are counted.
struct CountingCaller : Caller {
    int answers = 0;
    void finishLoadData(std::optional<std::string> data, int) override {
        if (!data || *data != "ok") std::abort();
        ++answers;
    }
};

// Claiming all the bytes tells libcurl to carry on; a smaller number would fail the transfer.
// Without a callback libcurl would write the bodies to stdout, among the rows.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

// An argument names the rows to run ("send", "DataAccess"). Run it as
// `http_bench 2>/dev/null`: the requests log as they do in the program.
int main(int argc, char** argv) {
    if (argc > 1) benchtool::onlyRowsWith() = argv[1];
    benchtool::note();
    // The log stays on, as in the program: what a request logs is part of
    // its cost (send stderr to /dev/null to keep the rows readable).
    KeepAliveServer server;
    const std::string url = server.url();
    auto& loop = platform::RunLoop::main();

    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    // A name with nothing after the colon removes a header libcurl might add itself. Dropping
    // Expect also rules out a wait for "100 Continue".
    headers = curl_slist_append(headers, "Accept:");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 30000L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    // libcurl keeps this pointer and doesn't copy the text, so the body must outlive the handle's
    // use; kBody lasts as long as the program. Setting it also makes the request a POST.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(kBody.size()));
    // Shared by the three rows. Performing on the same handle lets libcurl reuse its open
    // connection, so the handshake isn't paid for each request.
    auto anchor = [&] {
        for (int i = 0; i < kRequests; ++i)
            if (curl_easy_perform(easy) != CURLE_OK) std::abort();
    };

    benchtool::compare({.what = "1,000 POSTs, HttpClient::send",
                        .rounds = 7,
                        .prepare = {},
                        .ours =
                            [&] {
                                for (int i = 0; i < kRequests; ++i) {
                                    // The callback writes to this local by reference, so the loop
                                    // must not go on before it has run. The wait below sees to
                                    // that, and aborts if 30 seconds pass first.
                                    bool done = false;
                                    platform::HttpClient::shared().send(request(url), [&](platform::HttpResult r) {
                                        if (!r.ok()) std::abort();
                                        done = true;
                                    });
                                    if (!loop.runUntil([&] { return done; }, 30)) std::abort();
                                }
                            },
                        .anchor = anchor,
                        .anchorName = "curl",
                        .goal = 1.3});
    benchtool::compare({.what = "1,000 POSTs, HttpClient::sendSync",
                        .rounds = 7,
                        .prepare = {},
                        .ours =
                            [&] {
                                for (int i = 0; i < kRequests; ++i)
                                    if (!platform::HttpClient::sendSync(request(url)).ok()) std::abort();
                            },
                        .anchor = anchor,
                        .anchorName = "curl",
                        .goal = 1.3});
    // One caller serves all the rounds and its count is never reset, hence the comparison with an
    // earlier value.
    auto caller = std::make_shared<CountingCaller>();
    benchtool::compare({.what = "1,000 POSTs, DataAccess",
                        .rounds = 7,
                        .prepare = {},
                        .ours =
                            [&] {
                                for (int i = 0; i < kRequests; ++i) {
                                    // Read before the request goes out, so that an early answer
                                    // isn't missed: with before at 4, the wait ends once answers
                                    // reaches 5.
                                    int before = caller->answers;
                                    DataAccess::instance().getDataWithURL(url, kBody, caller, 1);
                                    if (!loop.runUntil([&] { return caller->answers > before; }, 30)) std::abort();
                                }
                            },
                        .anchor = anchor,
                        .anchorName = "curl",
                        .goal = 1.3});
    // The handle refers to this list without copying it, so it is freed only after the last
    // transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return 0;
}
