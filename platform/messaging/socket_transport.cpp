/*
 * Carries requests and pushes over one TCP connection to a messaging server, reconnecting when it
 * drops. A thread of its own resolves, connects, writes the outbox and reads frames, while callers
 * only append to the outbox under the mutex and wake it through an eventfd. Replies are matched to
 * requests by id and normally run on that thread; pushes, connection changes, timeouts and retry
 * timers run on the main run loop. Handlers are called with the mutex released, so they may use
 * the transport again.
 */
#include "platform/messaging/socket_transport.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>

#include "platform/log/log.h"
#include "platform/messaging/wire.h"
#include "platform/net/unique_fd.h"
#include "platform/runtime/run_loop.h"

namespace platform::im {

namespace {

// Limits one recv, not a frame: a longer frame is put together by the reader over several reads.
constexpr size_t kReadChunk = 64 * 1024;

// One read takes the eventfd's whole count and resets it; the next fails because the descriptor is
// non-blocking, which ends the loop.
void drain(int fd) {
    std::uint64_t count;
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

}  // namespace

// State shared by the transport object and its thread. Posted tasks hold it weakly, so a task that
// runs after both are gone does nothing.
struct SocketTransport::Impl : std::enable_shared_from_this<Impl> {
    // Moves from Connecting to Connected, to Waiting after a loss, and back to Connecting when the
    // retry timer fires. A failed attempt goes straight to Waiting. Stopped is final, so each
    // change of state first checks for it.
    enum class State { Connecting, Connected, Waiting, Stopped };

    Impl(std::string h, int p, Options o) : host(std::move(h)), port(p), options(o), retryDelay(o.firstRetryDelay) {}

    const std::string host;
    const int port;
    const Options options;

    mutable std::mutex mutex;
    State state = State::Connecting;
    std::string outbox;  // framed bytes not yet written
    // Requests awaiting an answer, by id. A null handler is a valid entry: the answer is expected
    // but nobody is told.
    std::map<std::uint64_t, ReplyHandler> pending;
    // Requests that timed out on this connection: their late replies are dropped.
    std::set<std::uint64_t> expired;
    // Runs on across reconnects, so an old request's timer can never hit a newer request with the
    // same id.
    std::uint64_t nextId = 1;
    PushHandler onPush;
    ConnectionHandler onConnection;
    // Seconds before the next attempt, grown by scheduleRetry and set back after a useful
    // connection.
    double retryDelay;
    UniqueFd wake;
    std::thread thread;

    void wakeUp() {
        std::uint64_t one = 1;
        ssize_t n = ::write(wake.get(), &one, sizeof one);
        (void)n;  // a full counter wakes the thread just as well
    }

    bool stopped() const {
        std::lock_guard l(mutex);
        return state == State::Stopped;
    }

    void run();
    UniqueFd connectOnce();
    // Serves one connection until it drops; true when it carried a valid frame.
    bool serve(int fd);
    // False means the stream can no longer be relied on and the connection must end.
    bool handleFrame(const std::string& body);
    // Ends the attempt or connection: the waiting requests fail.
    void lose(bool wasConnected);
    void scheduleRetry();
    void postConnection(bool up);
    // Answers the request `id` with ConnectionFailed when it still waits.
    void expire(std::uint64_t id);
};

// The thread's main loop: wait until an attempt is due, connect, serve, clean up, and repeat until
// stopped.
void SocketTransport::Impl::run() {
    while (true) {
        {
            // Wait for an attempt to be asked for (or the end).
            pollfd fd{wake.get(), POLLIN, 0};
            while (true) {
                {
                    std::lock_guard l(mutex);
                    if (state == State::Stopped) break;
                    if (state == State::Connecting) break;
                }
                // A wake sent between the state check and this poll is not lost, because the
                // eventfd keeps its count until drained.
                if (poll(&fd, 1, -1) > 0) drain(wake.get());
            }
        }
        if (stopped()) break;
        UniqueFd sock = connectOnce();
        if (!sock) {
            // No connection was announced, so none is reported as dropped.
            lose(false);
            continue;
        }
        {
            std::lock_guard l(mutex);
            // The transport may have ended while connecting; writing Connected over Stopped would
            // keep this thread running.
            if (state == State::Stopped) break;
            state = State::Connected;
        }
        postConnection(true);
        bool useful = serve(sock.get());
        sock.reset();
        if (useful) {
            // Only a connection that brought a valid frame resets the delay. A server that accepts
            // and closes at once still faces growing pauses.
            std::lock_guard l(mutex);
            retryDelay = options.firstRetryDelay;
        }
        lose(true);
    }
    // Reached only when stopped: fails the requests still waiting and schedules no further
    // attempt.
    lose(false);
}

// Tries the host's addresses in the order the resolver gives them and returns the first that
// connects, or an empty descriptor.
UniqueFd SocketTransport::Impl::connectOnce() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
        logWarning("messaging: cannot resolve the server's host");
        return {};
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(list, freeaddrinfo);
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        // Non-blocking, so that the wait for the connection can also watch the wake descriptor and
        // end when the transport stops.
        UniqueFd sock(socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol));
        if (!sock) continue;
        if (connect(sock.get(), ai->ai_addr, ai->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) continue;
            pollfd fds[2] = {{sock.get(), POLLOUT, 0}, {wake.get(), POLLIN, 0}};
            while (true) {
                int n = poll(fds, 2, -1);
                if (stopped()) return {};
                if (n < 0 && errno != EINTR) break;
                // A send during the attempt also wakes this poll. Left undrained, the count would
                // make it return at once again and again.
                if (fds[1].revents) drain(wake.get());
                if (n > 0 && fds[0].revents) break;
            }
            // The socket also turns ready when connecting fails; only SO_ERROR tells the two
            // apart, and an error moves on to the next address.
            int error = 0;
            socklen_t length = sizeof error;
            if (getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) continue;
        }
        int one = 1;
        // Sends small frames at once and does not hold them back to be merged.
        setsockopt(sock.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return sock;
    }
    return {};
}

bool SocketTransport::Impl::serve(int fd) {
    wire::FrameReader reader(options.maxFrameBytes ? options.maxFrameBytes : wire::kMaxFrameBytes);
    bool useful = false;
    std::vector<std::uint8_t> chunk(kReadChunk);
    // The server cuts a connection that stays silent: a ping at once and
    // whenever nothing else went out for a while keeps this one.
    auto lastSent = std::chrono::steady_clock::now() - std::chrono::hours(1);
    const bool pings = options.pingInterval > 0;
    const auto pingEvery = std::chrono::duration<double>(pings ? options.pingInterval : 3600.0);
    while (true) {
        bool wantWrite;
        int timeout;
        {
            std::lock_guard l(mutex);
            if (state == State::Stopped) return useful;
            auto now = std::chrono::steady_clock::now();
            // Waiting bytes count as traffic, so a busy connection sends no extra pings.
            if (!outbox.empty()) lastSent = now;
            else if (pings && now - lastSent >= pingEvery) {
                // A ping is an ordinary request with its own id and pending entry; without the
                // entry, handleFrame would refuse its answer and end the connection.
                std::uint64_t id = nextId++;
                outbox += wire::frame(wire::requestMessage(id, Request{"ping", Value::object()}));
                pending[id] = nullptr;  // its answer only shows the connection lives
                lastSent = now;
            }
            // Write readiness is asked for only with bytes to send, as an idle socket is nearly
            // always writable and poll would spin.
            wantWrite = !outbox.empty();
            auto left = std::chrono::duration<double>(pingEvery - (now - lastSent)).count();
            // In milliseconds, with one added so that poll does not wake just before the ping is
            // due: 30 seconds between pings and 12.5 gone gives 17501.
            timeout = static_cast<int>(std::max(0.0, left) * 1000) + 1;
        }
        pollfd fds[2] = {{fd, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0}, {wake.get(), POLLIN, 0}};
        if (poll(fds, 2, timeout) < 0) {
            if (errno == EINTR) continue;
            return useful;
        }
        if (fds[1].revents) drain(wake.get());
        if (fds[0].revents & POLLOUT) {
            std::lock_guard l(mutex);
            // May take only part: of 1000 bytes with 400 accepted, 600 stay for the next turn.
            // MSG_NOSIGNAL turns a closed peer into an error return, where a SIGPIPE could end the
            // process.
            ssize_t n = ::send(fd, outbox.data(), outbox.size(), MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return useful;
            if (n > 0) outbox.erase(0, static_cast<size_t>(n));
        }
        // Hang-ups and errors are read too, so that bytes still buffered are handled before recv
        // reports the end.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (n == 0) return useful;  // the server closed
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) continue;
                return useful;
            }
            reader.append(chunk.data(), static_cast<size_t>(n));
            // One read can hold several frames or only part of one; an unfinished rest stays in
            // the reader.
            while (auto body = reader.next()) {
                if (!handleFrame(*body)) return useful;
                useful = true;
            }
            if (reader.failed()) {
                logError("messaging: the server's stream was refused: " + reader.error());
                return useful;
            }
        }
    }
}

bool SocketTransport::Impl::handleFrame(const std::string& body) {
    std::string why;
    auto message = wire::parseServerMessage(body, &why);
    if (!message) {
        logError("messaging: a malformed frame from the server was refused: " + why);
        return false;
    }
    if (auto* push = std::get_if<Push>(&*message)) {
        RunLoop::main().post([weak = weak_from_this(), push = std::move(*push)] {
            auto self = weak.lock();
            if (!self) return;
            PushHandler handler;
            {
                std::lock_guard l(self->mutex);
                // Checked when the task runs, so a push queued before the transport ended is not
                // delivered after it.
                if (self->state == State::Stopped) return;
                handler = self->onPush;
            }
            if (handler) handler(push);
        });
        return true;
    }
    auto& reply = std::get<wire::IncomingResponse>(*message);
    ReplyHandler handler;
    {
        std::lock_guard l(mutex);
        auto it = pending.find(reply.id);
        // Erasing also forgets the id, so a second late answer to it counts as unknown below.
        if (it == pending.end() && expired.erase(reply.id)) return true;  // too late: answered already
        if (it == pending.end()) {
            logError("messaging: the server answered a request that was never sent; the connection is refused");
            return false;
        }
        // Taken out under the lock, so that either this reply or the timeout answers the request,
        // never both.
        handler = std::move(it->second);
        pending.erase(it);
    }
    if (handler) handler(std::move(reply.response));
    return true;
}

void SocketTransport::Impl::lose(bool wasConnected) {
    std::map<std::uint64_t, ReplyHandler> failed;
    bool retry = false;
    {
        std::lock_guard l(mutex);
        // Swapped out so the handlers can run unlocked. A handler that sends again at this point
        // is normally refused at once, as the state is Waiting.
        failed.swap(pending);
        expired.clear();
        // A half-written frame must not open the next connection's stream.
        outbox.clear();
        if (state != State::Stopped) {
            state = State::Waiting;
            retry = true;
        }
    }
    // The next attempt is timed before anyone hears of the drop, so a test
    // that moves the clock on hearing it moves it past the attempt.
    if (retry) scheduleRetry();
    for (auto& [id, handler] : failed)
        if (handler) handler(Response::failure(ErrorCode::ConnectionFailed, "The connection to the server was lost"));
    if (wasConnected) postConnection(false);
}

void SocketTransport::Impl::scheduleRetry() {
    double delay;
    {
        std::lock_guard l(mutex);
        delay = retryDelay;
        // Doubles up to the limit: with a first delay of 1 and a maximum of 30 the waits are 1, 2,
        // 4, 8, 16, 30, 30. The inner max keeps the limit from falling below the first delay.
        retryDelay = std::min(retryDelay * 2, std::max(options.maxRetryDelay, options.firstRetryDelay));
    }
    RunLoop::main().postAfter(delay, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        std::lock_guard l(self->mutex);
        // Ignores the timer if the transport has stopped meanwhile.
        if (self->state != State::Waiting) return;
        self->state = State::Connecting;
        self->wakeUp();
    });
}

void SocketTransport::Impl::expire(std::uint64_t id) {
    ReplyHandler handler;
    {
        std::lock_guard l(mutex);
        auto it = pending.find(id);
        // The usual case: the request was answered or failed before its timer fired.
        if (it == pending.end()) return;
        handler = std::move(it->second);
        pending.erase(it);
        // Remembered so that handleFrame drops the late answer and keeps the connection.
        expired.insert(id);
    }
    logWarning("messaging: the server did not answer a request in time");
    if (handler) handler(Response::failure(ErrorCode::ConnectionFailed, "The server did not answer in time"));
}

void SocketTransport::Impl::postConnection(bool up) {
    RunLoop::main().post([weak = weak_from_this(), up] {
        auto self = weak.lock();
        if (!self) return;
        ConnectionHandler handler;
        {
            std::lock_guard l(self->mutex);
            // Nothing is reported once the transport has ended.
            if (self->state == State::Stopped) return;
            handler = self->onConnection;
        }
        if (handler) handler(up);
    });
}

// SocketTransport

std::shared_ptr<SocketTransport> SocketTransport::create(std::string host, int port, Options options) {
    if (host.empty() || port <= 0 || port > 65535) return nullptr;
    (void)RunLoop::main();  // outlives the transport's posts
    auto impl = std::make_shared<Impl>(std::move(host), port, options);
    impl->wake = UniqueFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!impl->wake) return nullptr;
    // The thread keeps the state alive; the transport's end stops it.
    impl->thread = std::thread([impl] { impl->run(); });
    return std::shared_ptr<SocketTransport>(new SocketTransport(std::move(impl)));
}

// Splits "host:port", with an IPv6 host in brackets: "[::1]:5222" gives "::1" and 5222, while
// "::1:5222" is refused because its port cannot be told from the address.
std::optional<std::pair<std::string, int>> SocketTransport::parseAddress(std::string_view address) {
    size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view host = address.substr(0, colon);
    std::string_view portText = address.substr(colon + 1);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return std::nullopt;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    int port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The whole text must be digits in range, so "", "80x", "0" and "65536" all fail.
    if (ec != std::errc() || end != portText.data() + portText.size() || port <= 0 || port > 65535) return std::nullopt;
    return std::make_pair(std::string(host), port);
}

// Stops the thread and normally waits for it, so requests still pending have been answered with a
// failure by the time this returns.
SocketTransport::~SocketTransport() {
    {
        std::lock_guard l(impl_->mutex);
        impl_->state = Impl::State::Stopped;
        impl_->wakeUp();
    }
    // The last reference can go inside a reply on the transport's own thread.
    if (impl_->thread.get_id() == std::this_thread::get_id()) impl_->thread.detach();
    else if (impl_->thread.joinable()) impl_->thread.join();
}

void SocketTransport::send(Request request, ReplyHandler reply) {
    bool tooLarge = false;
    std::optional<std::uint64_t> sent;
    {
        std::lock_guard l(impl_->mutex);
        // Requests made while connecting are queued and go out once connected, or fail with the
        // attempt. While Waiting they are refused at once.
        if (impl_->state == Impl::State::Connected || impl_->state == Impl::State::Connecting) {
            std::uint64_t id = impl_->nextId++;
            std::string bytes = wire::frame(wire::requestMessage(id, request));
            tooLarge = bytes.empty();
            if (!tooLarge) {
                impl_->outbox += bytes;
                // The reply is moved only on this path, so the failure answers below can still use
                // it.
                impl_->pending[id] = std::move(reply);
                impl_->wakeUp();
                sent = id;
            }
        }
    }
    if (sent) {
        // The time starts at the call and includes any wait for the connection; zero or less means
        // the default.
        double timeout = impl_->options.requestTimeout > 0 ? impl_->options.requestTimeout : Options{}.requestTimeout;
        RunLoop::main().postAfter(timeout, [weak = std::weak_ptr<Impl>(impl_), id = *sent] {
            if (auto self = weak.lock()) self->expire(id);
        });
        return;
    }
    // Refused requests are answered on the caller's own thread, before send returns.
    if (!reply) return;
    if (tooLarge) reply(Response::failure(ErrorCode::InvalidArgument, "The request is too large"));
    else reply(Response::failure(ErrorCode::ConnectionFailed, "Not connected to the server"));
}

void SocketTransport::setHandlers(PushHandler onPush, ConnectionHandler onConnection) {
    // Also applies to pushes already posted, since they look up the handler only when they run.
    std::lock_guard l(impl_->mutex);
    impl_->onPush = std::move(onPush);
    impl_->onConnection = std::move(onConnection);
}

bool SocketTransport::isConnected() const {
    std::lock_guard l(impl_->mutex);
    // False while Connecting, although send already accepts requests then.
    return impl_->state == Impl::State::Connected;
}

const std::string& SocketTransport::host() const { return impl_->host; }
int SocketTransport::port() const { return impl_->port; }

}  // namespace platform::im
