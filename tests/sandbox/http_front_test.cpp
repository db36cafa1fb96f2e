// The sandbox's HTTP front under load: requests served side by side, each
// worker on its own connection to the state's file, and bodies counted as
// they arrive whatever their encoding.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/http_client.h"
#include "platform/net/unique_fd.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/doorbell.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/http_service.h"
#include "sandbox/core/peer_keys.h"
#include "sandbox/core/router.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

using namespace std::chrono_literals;

// Tests the HTTP front on real local connections. The first test starts a service with its own
// routes and holds one handler open while a second request is answered; the handlers record their
// database addresses to show that the workers don't share a connection. The second starts the
// whole sandbox and sends hand-written requests through statusOfRawPost and writeAll, since it
// needs control over chunks and must cope with a server that answers before the body has ended.
TEST(SandboxHttpFront, ARequestIsServedWhileAnotherOneWorks) {
    SandboxHome home;
    sandbox::Doorbell doorbell;
    sandbox::Router router;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> slowStarted{false}, slowDone{false};
    std::atomic<const void*> slowDatabase{nullptr}, fastDatabase{nullptr};
    auto& routes = router.server(sandbox::ServerId::City);
    routes.post("/slow", [&](const sandbox::Request&, sandbox::Context& context) {
        slowDatabase = &context.db;
        slowStarted = true;
        // The wait ends after five seconds even without a release, so a front that serves one
        // request at a time doesn't hang the test. It would answer "/fast" late, after the slow
        // request, and the slowDone check would then fail.
        released.wait_for(5s);
        return sandbox::Reply::text(200, "slow");
    });
    routes.post("/fast", [&](const sandbox::Request&, sandbox::Context& context) {
        fastDatabase = &context.db;
        return sandbox::Reply::text(200, "fast");
    });
    // What every worker's context shares: the folder's keys, the traffic clock.
    const sandbox::PeerKeys keys = sandbox::loadOrMakePeerKeys(home.file(""));
    std::atomic<int> trafficMinute{-1};
    // Makes a worker's context with its own connection to the same state file. The order matters:
    // the file store needs the database, and the context is built from both. The doorbell, keys
    // and traffic clock are shared, so they're declared before the service and outlive it.
    sandbox::HttpService http(router, [&] {
        auto worker = std::make_unique<sandbox::WorkerContext>();
        worker->db = std::make_unique<sandbox::Database>(home.file("state.db"));
        worker->files = std::make_unique<sandbox::FileStore>(*worker->db, home.file("files"));
        worker->context = std::make_unique<sandbox::Context>(
            sandbox::Context{*worker->db, *worker->files, nullptr, "", doorbell, "Asia/Shanghai", trafficMinute, keys});
        return worker;
    });
    // Port 0 lets the system pick a free port, so the real one is read from http.port() after the
    // start.
    ASSERT_TRUE(http.start(0));
    const std::string base = "http://127.0.0.1:" + std::to_string(http.port()) + "/city";

    std::thread slow([&] {
        platform::HttpClient::sendSync(platform::HttpRequest::postRaw(base + "/slow", ""));
        slowDone = true;
    });
    // Waits up to 500 * 10 ms = 5 s for the slow handler to be running. Without this the fast
    // request could arrive first and the test would prove nothing.
    for (int i = 0; i < 500 && !slowStarted; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(slowStarted);
    auto fast = platform::HttpClient::sendSync(platform::HttpRequest::postRaw(base + "/fast", ""));
    // This has to be checked before the release: afterwards the slow request may finish at any
    // moment.
    EXPECT_FALSE(slowDone) << "the second request waited for the first";
    release.set_value();
    slow.join();
    ASSERT_TRUE(fast.response);
    EXPECT_EQ(fast.response->body, "fast");
    EXPECT_NE(slowDatabase.load(), fastDatabase.load()) << "two workers shared one connection";
    http.stop();
}

// Writes `head` and then `body` in pieces on a raw connection while reading
// the answer on another thread (the server may stop reading midway): the
// status code, 0 when none came.
int statusOfRawPost(int port, const std::string& head, const std::function<bool(int fd)>& writeBody) {
    platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 0;
    // Ten seconds apply to a single receive and to a single send, so a silent server ends the
    // reader with an error instead of blocking the join below.
    timeval limit{10, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::string answer;
    std::thread reader([&] {
        char buffer[4096];
        // The status line may arrive in pieces, so reading goes on until its line end; the rest of
        // the answer isn't needed.
        while (answer.find("\r\n") == std::string::npos) {
            ssize_t n = recv(fd.get(), buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, static_cast<size_t>(n));
        }
    });
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could end
    // the test program. The result of writeBody is ignored because a server that refuses midway
    // may well cut the writing short.
    if (::send(fd.get(), head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) writeBody(fd.get());
    // The reader thread fills the answer without a lock, so it must be joined before the answer is
    // looked at.
    reader.join();
    if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12) return 0;
    // "HTTP/1.1 " takes 9 characters, so the code stands at positions 9 to 11: "HTTP/1.1 413 ..."
    // gives 413. The length check above makes sure that 12 characters are there.
    return std::stoi(answer.substr(9, 3));
}

bool writeAll(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

TEST(SandboxHttpFront, ABodyPastTheLimitIsRefusedAsItArrivesWhateverItsEncoding) {
    SandboxServer server;
    ASSERT_TRUE(server.started());
    const int port = server.sandbox().port();
    const std::string target = "POST /city/city/kqmuser.cw?operate=isunique HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string piece(64 * 1024, 'x');
    // Enough 64 KiB pieces to fill the limit, plus 16 more (1 MiB), which also covers the
    // remainder lost in the division. A limit of 10 MiB, for example, would give 160 + 16 = 176
    // pieces.
    const size_t pieces = sandbox::HttpService::kMaxBody / piece.size() + 16;

    int chunked = statusOfRawPost(port, target + "Content-Type: multipart/form-data; boundary=b\r\nTransfer-Encoding: chunked\r\n\r\n",
                                  [&](int fd) {
                                      char size[16];
                                      // A chunk starts with its length in hexadecimal, so 65536
                                      // bytes are announced as "10000".
                                      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                                      for (size_t i = 0; i < pieces; ++i)
                                          if (!writeAll(fd, size + piece + "\r\n")) return false;
                                      // A chunk of length zero ends the body. No total length is
                                      // announced in this request, so the server has to count the
                                      // chunks to find it too long.
                                      return writeAll(fd, "0\r\n\r\n");
                                  });
    EXPECT_EQ(chunked, 413);

    // Here the header announces the full length, and exactly that many bytes are offered. The
    // answer must be the same 413 as for the chunked body.
    const size_t length = pieces * piece.size();
    int sized = statusOfRawPost(port, target + "Content-Length: " + std::to_string(length) + "\r\n\r\n", [&](int fd) {
        for (size_t i = 0; i < pieces; ++i)
            if (!writeAll(fd, piece)) return false;
        return true;
    });
    EXPECT_EQ(sized, 413);

    // A small chunked form is read as any other.
    const std::string form = "model.user_phone=13800000001";
    // The form has 28 bytes, so its single chunk is announced as "1c". The 200 below shows that
    // chunked bodies aren't refused as such, just those past the limit.
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", form.size());
    int small = statusOfRawPost(port,
                                target + "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n",
                                [&](int fd) { return writeAll(fd, size + form + "\r\n0\r\n\r\n"); });
    EXPECT_EQ(small, 200);
}

}  // namespace
