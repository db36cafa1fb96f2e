#include "sandbox/messaging/messaging_server.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include <openssl/crypto.h>

#include "platform/log/log.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_console.h"
#include "platform/messaging/wire.h"
#include "platform/net/unique_fd.h"

namespace sandbox {

namespace im = platform::im;
namespace wire = platform::im::wire;
using platform::UniqueFd;

namespace {

constexpr size_t kReadChunk = 64 * 1024;
// A client that stops reading is cut off rather than held in memory.
constexpr size_t kMaxOutboxBytes = 256u << 20;

void signal(int fd) {
    std::uint64_t one = 1;
    ssize_t n = ::write(fd, &one, sizeof one);
    (void)n;  // a full counter wakes the thread just as well
}

void drain(int fd) {
    std::uint64_t count;
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

// One client's connection; the hub reaches it as its link.
struct Connection final : im::HubLink {
    Connection(UniqueFd socket, size_t maxFrame, std::shared_ptr<UniqueFd> wakeFd)
        : fd(std::move(socket)), reader(maxFrame), wake(std::move(wakeFd)) {}

    UniqueFd fd;
    wire::FrameReader reader;
    std::shared_ptr<UniqueFd> wake;
    std::uint64_t hubId = 0;

    std::mutex mutex;
    std::string outbox;
    bool cut = false;  // to be closed at the next turn

    // Any thread.
    void queue(const std::string& bytes) {
        std::lock_guard l(mutex);
        if (cut) return;
        if (outbox.size() + bytes.size() > kMaxOutboxBytes) {
            platform::logWarning("messaging server: a client that does not read was cut off");
            cut = true;
        } else {
            outbox += bytes;
        }
        signal(wake->get());
    }

    void deliverPush(const im::Push& push) override {
        std::string bytes = wire::frame(wire::pushMessage(push));
        if (bytes.empty()) {
            platform::logWarning("messaging server: a push too large for a frame was not sent");
            return;
        }
        queue(bytes);
    }

    bool confirmsPushes() const override { return true; }

    // The hub's scripting cuts a connection by this; the client reconnects by itself.
    void linkStateChanged(bool connected) override {
        if (connected) return;
        std::lock_guard l(mutex);
        cut = true;
        signal(wake->get());
    }
};

}  // namespace

struct MessagingServer::Impl {
    std::shared_ptr<im::Hub> hub;
    Options options;
    UniqueFd listener;
    std::shared_ptr<UniqueFd> wake;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Connection>> connections;

    void run();
    void accept();
    // False when the connection is to be closed.
    bool serve(Connection& c, short revents);
    bool handleFrame(Connection& c, const std::string& body);
    bool holdsAdminToken(const platform::Value& token) const;
    void close(const std::shared_ptr<Connection>& c);
};

void MessagingServer::Impl::run() {
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Connection>> polled;
    while (!stopping) {
        {
            std::lock_guard l(mutex);
            polled = connections;
        }
        fds.assign({{listener.get(), POLLIN, 0}, {wake->get(), POLLIN, 0}});
        for (const auto& c : polled) {
            std::lock_guard l(c->mutex);
            fds.push_back({c->fd.get(), static_cast<short>(POLLIN | (c->outbox.empty() ? 0 : POLLOUT)), 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            platform::logError(std::string("messaging server: poll failed: ") + std::strerror(errno));
            break;
        }
        if (stopping) break;
        if (fds[1].revents) drain(wake->get());
        for (size_t i = 0; i < polled.size(); ++i) {
            bool cut;
            {
                std::lock_guard l(polled[i]->mutex);
                cut = polled[i]->cut;
            }
            if (cut || !serve(*polled[i], fds[i + 2].revents)) close(polled[i]);
        }
        if (fds[0].revents & POLLIN) accept();
    }
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard l(mutex);
        all = connections;
    }
    for (const auto& c : all) close(c);
}

void MessagingServer::Impl::accept() {
    while (true) {
        UniqueFd sock(::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!sock) return;
        std::lock_guard l(mutex);
        if (connections.size() >= options.maxConnections) {
            platform::logWarning("messaging server: too many connections; one was refused");
            continue;
        }
        int one = 1;
        setsockopt(sock.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        size_t maxFrame = options.maxFrameBytes ? options.maxFrameBytes : wire::kMaxFrameBytes;
        auto c = std::make_shared<Connection>(std::move(sock), maxFrame, wake);
        c->hubId = hub->attach(c);
        connections.push_back(std::move(c));
    }
}

bool MessagingServer::Impl::serve(Connection& c, short revents) {
    if (revents & POLLOUT) {
        std::lock_guard l(c.mutex);
        ssize_t n = ::send(c.fd.get(), c.outbox.data(), c.outbox.size(), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) c.outbox.erase(0, static_cast<size_t>(n));
    }
    if (!(revents & (POLLIN | POLLHUP | POLLERR))) return true;
    std::vector<std::uint8_t> chunk(kReadChunk);
    ssize_t n = ::recv(c.fd.get(), chunk.data(), chunk.size(), 0);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    c.reader.append(chunk.data(), static_cast<size_t>(n));
    while (auto body = c.reader.next())
        if (!handleFrame(c, *body)) return false;
    if (c.reader.failed()) {
        platform::logWarning("messaging server: a client's stream was refused: " + c.reader.error());
        return false;
    }
    return true;
}

bool MessagingServer::Impl::handleFrame(Connection& c, const std::string& body) {
    std::string why;
    auto in = wire::parseRequest(body, &why);
    if (!in) {
        platform::logWarning("messaging server: a malformed frame from a client closed its connection: " + why);
        return false;
    }
    im::Response response;
    if (in->request.op == im::kHubCommandOperation) {
        const auto& line = in->request.args["line"];
        if (!holdsAdminToken(in->request.args["token"])) {
            platform::logWarning("messaging server: a console command without the admin token was refused");
            response = im::Response::failure(im::ErrorCode::PermissionDenied, "The console commands need the sandbox's admin token");
        } else {
            response = line.isString() ? im::Response::ok(platform::Value::object({{"answer", im::runHubCommand(*hub, line.text())}}))
                                       : im::Response::failure(im::ErrorCode::InvalidArgument, "No command");
        }
    } else {
        response = hub->handle(c.hubId, in->request);
    }
    std::string bytes = wire::frame(wire::responseMessage(in->id, response));
    if (bytes.empty())
        bytes = wire::frame(wire::responseMessage(in->id, im::Response::failure(im::ErrorCode::InvalidArgument, "The reply is too large")));
    c.queue(bytes);
    return true;
}

bool MessagingServer::Impl::holdsAdminToken(const platform::Value& token) const {
    const std::string& expected = options.adminToken;
    if (expected.empty() || !token.isString()) return false;
    const std::string& given = token.text();
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

void MessagingServer::Impl::close(const std::shared_ptr<Connection>& c) {
    hub->detach(c->hubId);
    {
        std::lock_guard l(c->mutex);
        c->cut = true;
        c->fd.reset();
    }
    std::lock_guard l(mutex);
    connections.erase(std::remove(connections.begin(), connections.end(), c), connections.end());
}

// MessagingServer

MessagingServer::MessagingServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<MessagingServer> MessagingServer::start(std::shared_ptr<im::Hub> hub, Options options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<MessagingServer> {
        if (error) *error = why + ": " + std::strerror(errno);
        return nullptr;
    };
    if (!hub) {
        if (error) *error = "no hub";
        return nullptr;
    }
    if (options.port < 0 || options.port > 65535) {
        if (error) *error = "not a port: " + std::to_string(options.port);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->hub = std::move(hub);
    impl->options = options;
    impl->listener = UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!impl->listener) return fail("cannot open a socket");
    int one = 1;
    setsockopt(impl->listener.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only, whatever the caller wants
    address.sin_port = htons(static_cast<std::uint16_t>(options.port));
    if (bind(impl->listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail("cannot bind 127.0.0.1:" + std::to_string(options.port));
    if (listen(impl->listener.get(), 64) != 0) return fail("cannot listen");
    socklen_t length = sizeof address;
    if (getsockname(impl->listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail("cannot read the port");
    impl->port = ntohs(address.sin_port);
    impl->wake = std::make_shared<UniqueFd>(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!*impl->wake) return fail("cannot open an event");
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->run(); });
    return std::unique_ptr<MessagingServer>(new MessagingServer(std::move(impl)));
}

MessagingServer::~MessagingServer() {
    impl_->stopping = true;
    signal(impl_->wake->get());
    if (impl_->thread.joinable()) impl_->thread.join();
}

int MessagingServer::port() const { return impl_->port; }

size_t MessagingServer::connectionCount() const {
    std::lock_guard l(impl_->mutex);
    return impl_->connections.size();
}

const std::shared_ptr<im::Hub>& MessagingServer::hub() const { return impl_->hub; }

}  // namespace sandbox
