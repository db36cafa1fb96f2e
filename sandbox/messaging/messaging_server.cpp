/*
 * Runs a loopback TCP server whose one thread multiplexes the clients over epoll and passes their
 * framed requests to a hub. Each turn reads the ready sockets, lets the hub handle the frames,
 * commits what they changed, then writes, accepts and checks deadlines. Replies and pushes take
 * the same path: they are appended to a connection's outbox from whichever thread produced them,
 * the connection's key goes on a shared list, and an eventfd wakes the server thread to send them.
 * Buffered input and output of the connections draw on one shared memory budget, so whatever takes
 * bytes from it must give back the same number.
 */
#include "sandbox/messaging/messaging_server.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unordered_map>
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

// One readiness event leads to one recv of at most this much. Epoll is level-triggered here, so
// whatever stays in the socket is reported again next turn, after the other clients have had
// theirs.
constexpr size_t kReadChunk = 64 * 1024;
constexpr int kListenBacklog = 4096;  // the kernel caps it at its somaxconn
constexpr double kDeadlineScan = 1.0;  // seconds between looks at every connection's deadlines
// Keys 0 and 1 mark the two descriptors that are not clients; client keys start at 2 (nextKey), so
// an event's key alone tells the three cases apart.
constexpr std::uint64_t kListenerKey = 0;
constexpr std::uint64_t kWakeKey = 1;

// Adds one to an eventfd's counter, which makes it readable and ends the epoll_wait watching it.
// Several signals before a read merge into one wake-up.
void signal(int fd) {
    std::uint64_t one = 1;
    ssize_t n = ::write(fd, &one, sizeof one);
    (void)n;  // a full counter wakes the thread just as well
}

// The first read takes the counter back to zero and the next one fails with EAGAIN, which ends the
// loop. The descriptor must be non-blocking, or that second read would hang the server thread.
void drain(int fd) {
    std::uint64_t count;
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

// Room for as many descriptors as the connections need, as far as the hard limit allows.
void raiseDescriptorLimit(size_t connections) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    // The 256 on top leave room for descriptors other than the clients'. With 10000 connections
    // 10256 are wanted; a soft limit of 1024 under a hard limit of 4096 rises to 4096. A failure
    // is logged and the server starts anyway.
    rlim_t wanted = static_cast<rlim_t>(connections) + 256;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            platform::logWarning(std::string("messaging server: the descriptor limit stays: ") + std::strerror(errno));
    }
}

// What every connection shares: the memory budget and the way to wake the thread.
struct Shared {
    // Each connection holds this struct by shared_ptr, so the wake descriptor and the budget
    // outlive the server for as long as a connection object is still referenced.
    UniqueFd wake;
    size_t budget = 0;
    std::atomic<size_t> used{0};
    // Guards toWrite; the budget counter is atomic and needs no lock.
    std::mutex mutex;
    std::vector<std::uint64_t> toWrite;  // connections whose outbox grew

    // Takes `bytes` of the budget; false when they do not fit.
    bool take(size_t bytes) {
        size_t now = used.load();
        // A failed exchange reloads `now`, so the budget test is repeated against the current
        // total and two threads cannot both take the last free bytes.
        do {
            if (now + bytes > budget) return false;
        } while (!used.compare_exchange_weak(now, now + bytes));
        return true;
    }
    // The counter is unsigned: giving back more than was taken would wrap it to a huge value, and
    // every later take would fail.
    void give(size_t bytes) { used -= bytes; }
    void wantWrite(std::uint64_t key) {
        // Only the key that makes the list non-empty signals. Later ones rely on that signal, or
        // on the flushWrites still to come in a turn that has already drained it, because draining
        // comes before the list is swapped out.
        bool first;
        {
            std::lock_guard l(mutex);
            first = toWrite.empty();
            toWrite.push_back(key);
        }
        if (first) signal(wake.get());
    }
};

// One client's connection; the hub reaches it as its link.
struct Connection final : im::HubLink {
    // lastFrame starts at the connect time, so the idle deadline also has a starting point for a
    // client that has not sent a frame yet.
    Connection(std::uint64_t k, UniqueFd socket, size_t maxFrame, std::shared_ptr<Shared> s, double now)
        : key(k), fd(std::move(socket)), shared(std::move(s)), reader(maxFrame), opened(now), lastFrame(now) {}

    // Keys are handed out in rising order and not reused, unlike descriptor numbers, so a key left
    // in toWrite after a close finds nothing rather than a newer client.
    const std::uint64_t key;
    UniqueFd fd;
    std::shared_ptr<Shared> shared;
    std::uint64_t hubId = 0;

    // The server's thread only.
    wire::FrameReader reader;
    size_t readerBytes = 0;  // of the budget
    bool signedIn = false;
    bool spoke = false;  // sent a whole frame
    bool writeArmed = false;
    double opened;
    double lastFrame;
    double partialSince = 0;  // when the frame being read began; 0: none

    // Guards the four fields below, which hub threads change through queue and linkStateChanged
    // while the server thread sends. The reader's fields above need no lock.
    std::mutex mutex;
    std::string outbox;
    size_t sent = 0;  // bytes of the outbox already written
    bool cut = false;  // to be closed at the next turn
    std::string why;   // what cut it

    // Any thread.
    void queue(const std::string& bytes) {
        {
            std::lock_guard l(mutex);
            if (cut) return;
            // The one that falls behind goes, before it takes what the others need
            // (one large reply alone is no falling behind).
            const size_t unsent = outbox.size() - sent;
            // With a budget of 1 GiB the mark is 256 MiB: 200 MiB unsent plus a new 100 MiB cuts
            // the client, while a 300 MiB reply to an empty outbox passes if the whole budget
            // still has room.
            bool behind = unsent > 0 && unsent + bytes.size() > shared->budget / 4;
            if (behind || !shared->take(bytes.size())) {
                cutLocked("a client that does not read fell behind the memory budget; its pushes stay kept");
            } else {
                outbox += bytes;
            }
        }
        // Done for a cut as well: the server thread then finds the key, write returns false and
        // the connection is closed there. Queueing itself closes no socket, as it may run on
        // another thread.
        shared->wantWrite(key);
    }

    // What waits unsent is never written now: its room goes back at once.
    void cutLocked(std::string reason) {
        // The caller holds `mutex`. The first cut stands, so a later call cannot replace its
        // reason.
        if (cut) return;
        cut = true;
        why = std::move(reason);
        // write has already given back the bytes it sent, so only the rest is returned: an outbox
        // of 1000 with 600 sent gives back 400.
        shared->give(outbox.size() - sent);
        outbox.clear();
        sent = 0;
    }

    void deliverPush(const im::Push& push) override {
        // An empty result means the message does not fit in a frame. The push is dropped from this
        // connection with a warning, and the connection stays open.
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
        {
            std::lock_guard l(mutex);
            // With no reason given, close logs nothing for this kind of cut.
            cutLocked({});
        }
        shared->wantWrite(key);
    }
};

}  // namespace

// The server's state, worked on by its own thread once start has launched it. Other threads reach
// it through the atomic flags, the shared struct and the locked connection count.
struct MessagingServer::Impl {
    std::shared_ptr<im::Hub> hub;
    Options options;
    UniqueFd listener;
    UniqueFd epoll;
    std::shared_ptr<Shared> shared;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<bool> scanNow{false};
    std::thread thread;
    std::uint64_t nextKey = 2;
    double nextScan = 0;
    size_t refused = 0;  // connections refused since the last scan
    std::vector<std::uint8_t> chunk = std::vector<std::uint8_t>(kReadChunk);
    mutable std::mutex mutex;  // guards the map's shape (connectionCount reads it)
    std::unordered_map<std::uint64_t, std::shared_ptr<Connection>> connections;

    // Connection times and nextScan all come from this one clock, so they can be compared whether
    // it is the caller's or the machine's.
    double now() const {
        if (options.clock) return options.clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    std::shared_ptr<Connection> find(std::uint64_t key) {
        auto it = connections.find(key);
        return it == connections.end() ? nullptr : it->second;
    }

    void run();
    void accept();
    // False when the connection is to be closed.
    bool read(Connection& c);
    bool handleFrame(Connection& c, const std::string& body);
    bool holdsAdminToken(const platform::Value& token) const;
    // Writes what waits; false when the connection is to be closed.
    bool write(Connection& c);
    void flushWrites();
    void scanDeadlines(double now);
    void close(const std::shared_ptr<Connection>& c, const std::string& why);
};

void MessagingServer::Impl::run() {
    std::vector<epoll_event> events(512);
    std::vector<std::shared_ptr<Connection>> toClose;
    while (!stopping) {
        // Sleeps until the next scan is due, at most a second. The cast drops fractions, so 1 ms
        // is added to avoid waking just before the time: 0.2504 s left gives 250 + 1 = 251 ms, and
        // an overdue scan gives 1 ms.
        int timeout = static_cast<int>(std::max(0.0, std::min(kDeadlineScan, nextScan - now())) * 1000) + 1;
        int n = epoll_wait(epoll.get(), events.data(), static_cast<int>(events.size()), timeout);
        // After EINTR n is -1, the event loop below is skipped and the rest of the turn still
        // runs, so queued writes and deadlines are served.
        if (n < 0 && errno != EINTR) {
            platform::logError(std::string("messaging server: epoll failed: ") + std::strerror(errno));
            break;
        }
        if (stopping) break;
        // Every operation of this turn goes into one commit, and nothing is
        // written before it: a client hears "ok" only for what is kept.
        hub->holdCommits();
        // Accepting waits until the end of the turn, when the connections closed in it have freed
        // their descriptors and their places under maxConnections.
        bool accepting = false;
        for (int i = 0; i < n; ++i) {
            std::uint64_t key = events[i].data.u64;
            if (key == kListenerKey) {
                accepting = true;
                continue;
            }
            if (key == kWakeKey) {
                drain(shared->wake.get());
                continue;
            }
            auto c = find(key);
            if (!c) continue;
            if (events[i].events & EPOLLOUT) shared->wantWrite(key);
            // Hang-ups and errors go to read too, where recv reports the end or the error and so
            // leads to the close.
            if ((events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) && !read(*c)) toClose.push_back(c);
        }
        hub->commitHeld();
        // Closing comes after the commit, so frames handled before the connection failed are in
        // it, and the hub sees the detach afterwards.
        for (const auto& c : toClose) close(c, {});
        toClose.clear();
        flushWrites();
        if (accepting) accept();
        double t = now();
        // exchange reads and clears the request in one step, so a checkDeadlines call arriving
        // during the scan is kept for the next turn.
        if (scanNow.exchange(false) || t >= nextScan) {
            scanDeadlines(t);
            nextScan = t + kDeadlineScan;
        }
    }
    // close erases from the map, so the loop that closes runs over a copy.
    std::vector<std::shared_ptr<Connection>> all;
    for (const auto& [key, c] : connections) all.push_back(c);
    for (const auto& c : all) close(c, {});
}

void MessagingServer::Impl::accept() {
    // Takes every waiting connection until accept4 fails; the non-blocking listener reports an
    // empty queue that way instead of stalling the thread.
    while (true) {
        UniqueFd sock(::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!sock) return;
        if (connections.size() >= options.maxConnections) {
            // Counted here and logged once per scan, so a flood of refusals does not become a
            // flood of log lines.
            ++refused;
            continue;  // closed at once, so the backlog keeps moving
        }
        int one = 1;
        // Sends small replies and pushes at once instead of holding them back to merge with later
        // data.
        setsockopt(sock.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::uint64_t key = nextKey++;
        auto c = std::make_shared<Connection>(key, std::move(sock), options.maxFrameBytesBeforeLogin, shared, now());
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = key;
        // Watched before the hub hears of it: if this fails, dropping `c` closes the socket and
        // there is nothing to detach. No event can be handled before the map has the key, because
        // this same thread waits for them.
        if (epoll_ctl(epoll.get(), EPOLL_CTL_ADD, c->fd.get(), &ev) != 0) {
            platform::logWarning(std::string("messaging server: a connection cannot be watched: ") + std::strerror(errno));
            continue;
        }
        c->hubId = hub->attach(c);
        // The lock is for connectionCount on other threads. Only this thread changes the map, so
        // its own lookups go without it.
        std::lock_guard l(mutex);
        connections.emplace(key, std::move(c));
    }
}

// Receives one chunk, handles every whole frame now in the reader and charges the budget for what
// stays behind.
bool MessagingServer::Impl::read(Connection& c) {
    ssize_t n = ::recv(c.fd.get(), chunk.data(), chunk.size(), 0);
    if (n == 0) return false;
    // Nothing to read yet, or an interrupted call, is no reason to close; any other error is.
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    // Charged before the bytes enter the reader. On refusal readerBytes is unchanged, so close
    // gives back exactly what was taken earlier.
    if (!shared->take(static_cast<size_t>(n))) {
        platform::logWarning("messaging server: a client's unread input passed the memory budget; it was cut off");
        return false;
    }
    c.readerBytes += static_cast<size_t>(n);
    c.reader.append(chunk.data(), static_cast<size_t>(n));
    double t = now();
    bool ok = true;
    while (ok) {
        auto body = c.reader.next();
        if (!body) break;
        // Whole frames move the idle deadline, not bytes: a client that trickles in part of a
        // frame still counts as silent.
        c.lastFrame = t;
        c.spoke = true;
        ok = handleFrame(c, *body);
    }
    size_t held = c.reader.buffered();
    // Gives back what the handled frames used up. With 100 bytes held before and 1000 received,
    // readerBytes is 1100; if 300 remain buffered, 800 go back and 300 stay charged.
    shared->give(c.readerBytes - std::min(c.readerBytes, held));
    c.readerBytes = std::min(c.readerBytes, held);
    if (held == 0) c.partialSince = 0;
    else if (c.partialSince == 0) c.partialSince = t;
    if (!ok) return false;
    if (c.reader.failed()) {
        platform::logWarning("messaging server: a client's stream was refused: " + c.reader.error());
        return false;
    }
    return true;
}

// Returns false only for a frame that cannot be parsed. A refused or failed operation is answered
// with an error and the connection goes on.
bool MessagingServer::Impl::handleFrame(Connection& c, const std::string& body) {
    std::string why;
    auto in = wire::parseRequest(body, &why);
    if (!in) {
        platform::logWarning("messaging server: a malformed frame from a client closed its connection: " + why);
        return false;
    }
    const std::string& op = in->request.op;
    im::Response response;
    if (op == "ping") {
        response = im::Response::ok();
    } else if (op == im::kHubCommandOperation) {
        const auto& line = in->request.args["line"];
        // Checked before the command line is looked at, so without the token the answer is the
        // same whatever the line holds.
        if (!holdsAdminToken(in->request.args["token"])) {
            platform::logWarning("messaging server: a console command without the admin token was refused");
            response = im::Response::failure(im::ErrorCode::PermissionDenied, "The console commands need the sandbox's admin token");
        } else {
            response = line.isString() ? im::Response::ok(platform::Value::object({{"answer", im::runHubCommand(*hub, line.text())}}))
                                       : im::Response::failure(im::ErrorCode::InvalidArgument, "No command");
        }
    } else if (op == "register" && options.mayRegister && !options.mayRegister(in->request.args["username"].stringValue())) {
        // Reached when a mayRegister filter is set and turns the name down; otherwise "register"
        // goes on to the hub like the other operations.
        response = im::Response::failure(im::ErrorCode::PermissionDenied, "The name is not open to registration");
    } else {
        response = hub->handle(c.hubId, in->request);
        // The first successful login or resume lifts the small frame limit. signedIn also ends the
        // login deadline for this connection.
        if (!response.error && (op == "login" || op == "resume") && !c.signedIn) {
            c.signedIn = true;
            c.reader.setMaxFrameBytes(options.maxFrameBytes ? options.maxFrameBytes : wire::kMaxFrameBytes);
        }
    }
    // An empty frame means the reply was too large. A short failure with the same id takes its
    // place, so the client's request still gets an answer.
    std::string bytes = wire::frame(wire::responseMessage(in->id, response));
    if (bytes.empty())
        bytes = wire::frame(wire::responseMessage(in->id, im::Response::failure(im::ErrorCode::InvalidArgument, "The reply is too large")));
    c.queue(bytes);
    return true;
}

bool MessagingServer::Impl::holdsAdminToken(const platform::Value& token) const {
    const std::string& expected = options.adminToken;
    // An empty configured token refuses everyone; without this test an empty given token would
    // match it.
    if (expected.empty() || !token.isString()) return false;
    const std::string& given = token.text();
    // The sizes must be compared first, since CRYPTO_memcmp reads the same number of bytes from
    // both. Its running time does not depend on where the first difference lies.
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

bool MessagingServer::Impl::write(Connection& c) {
    // Held while sending, so no other thread can grow or clear the outbox under send. The socket
    // is non-blocking, so a slow client does not keep the lock held.
    std::lock_guard l(c.mutex);
    if (c.cut) return false;
    while (c.sent < c.outbox.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // could end the process.
        ssize_t n = ::send(c.fd.get(), c.outbox.data() + c.sent, c.outbox.size() - c.sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The socket's buffer is full. The rest stays in the outbox, and EPOLLOUT, armed
            // below, brings the connection back here.
            if (errno == EAGAIN) break;
            return false;
        }
        c.sent += static_cast<size_t>(n);
        shared->give(static_cast<size_t>(n));
    }
    if (c.sent == c.outbox.size()) {
        c.outbox.clear();
        c.sent = 0;
    } else if (c.sent > (1u << 20)) {
        // Erasing shifts all that remains, so it waits until more than 1 MiB has gone out: 3 MiB
        // with 1.5 MiB sent becomes 1.5 MiB with `sent` at 0. The unsent amount, and so the
        // budget, is unchanged.
        c.outbox.erase(0, c.sent);
        c.sent = 0;
    }
    // EPOLLOUT is watched only while output waits; on an idle, writable socket it would end every
    // epoll_wait at once. EPOLLIN is repeated in the mask because EPOLL_CTL_MOD replaces it whole.
    bool waiting = !c.outbox.empty();
    if (waiting != c.writeArmed) {
        epoll_event ev{};
        ev.events = EPOLLIN | (waiting ? EPOLLOUT : 0u);
        ev.data.u64 = c.key;
        epoll_ctl(epoll.get(), EPOLL_CTL_MOD, c.fd.get(), &ev);
        c.writeArmed = waiting;
    }
    return true;
}

void MessagingServer::Impl::flushWrites() {
    std::vector<std::uint64_t> keys;
    {
        std::lock_guard l(shared->mutex);
        // Swapping keeps the lock short and leaves an empty list, so the next wantWrite signals
        // again.
        keys.swap(shared->toWrite);
    }
    // A key is listed once for each queued message, and one write sends them all: 7, 3, 7 becomes
    // 3, 7.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (auto key : keys)
        if (auto c = find(key); c && !write(*c)) close(c, {});
}

void MessagingServer::Impl::scanDeadlines(double t) {
    if (refused) {
        platform::logWarning("messaging server: " + std::to_string(refused) + " connection(s) refused: " +
                             std::to_string(options.maxConnections) + " are served at most");
        refused = 0;
    }
    // Collected first and closed afterwards, because close erases from the map being walked.
    std::vector<std::pair<std::shared_ptr<Connection>, std::string>> late;
    for (const auto& [key, c] : connections) {
        // The first deadline that matches gives the reason. With the default of 10 s, a client
        // that connected at 0 and completed no frame goes at the first scan after 10; part of a
        // frame does not count as speaking.
        if (!c->signedIn && !c->spoke && t - c->opened > options.loginDeadline)
            late.emplace_back(c, "a client that said nothing in time was cut off");
        else if (t - c->lastFrame > options.idleDeadline)
            late.emplace_back(c, "a silent client was cut off");
        else if (c->partialSince != 0 && t - c->partialSince > options.frameDeadline)
            late.emplace_back(c, "a client that did not finish its frame in time was cut off");
    }
    for (const auto& [c, why] : late) close(c, why);
}

// Callers pass a shared_ptr of their own, not the map's entry, since the erase at the end destroys
// that entry. It runs on the server thread.
void MessagingServer::Impl::close(const std::shared_ptr<Connection>& c, const std::string& why) {
    std::string reason = why;
    {
        std::lock_guard l(c->mutex);
        // The caller's reason comes first, then the one recorded by the cut; with neither, the
        // close is silent.
        if (reason.empty()) reason = c->why;
        // Returns the room of the unsent output and marks the connection cut, so a push queued
        // later by another thread is ignored.
        c->cutLocked({});
        c->fd.reset();  // leaves the epoll set with it
    }
    if (!reason.empty()) platform::logWarning("messaging server: " + reason);
    // The input side's share of the budget; cutLocked returned the output side's.
    shared->give(c->readerBytes);
    c->readerBytes = 0;
    // What was on its way and not confirmed stays kept for the next login.
    hub->detach(c->hubId);
    std::lock_guard l(mutex);
    connections.erase(c->key);
}

// MessagingServer

MessagingServer::MessagingServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<MessagingServer> MessagingServer::start(std::shared_ptr<im::Hub> hub, Options options, std::string* error) {
    // Reads errno, so it has to follow the failed call directly. Returning null destroys the Impl,
    // whose UniqueFd members close what was opened so far.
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
    raiseDescriptorLimit(options.maxConnections);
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
    if (listen(impl->listener.get(), kListenBacklog) != 0) return fail("cannot listen");
    // Port 0 lets the kernel choose, so the real number is read back from the bound socket.
    socklen_t length = sizeof address;
    if (getsockname(impl->listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail("cannot read the port");
    impl->port = ntohs(address.sin_port);
    impl->shared = std::make_shared<Shared>();
    impl->shared->budget = options.memoryBudget;
    // Non-blocking, as drain depends on it.
    impl->shared->wake = UniqueFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!impl->shared->wake) return fail("cannot open an event");
    impl->epoll = UniqueFd(epoll_create1(EPOLL_CLOEXEC));
    if (!impl->epoll) return fail("cannot open an epoll set");
    for (auto [fd, key] : {std::pair{impl->listener.get(), kListenerKey}, std::pair{impl->shared->wake.get(), kWakeKey}}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = key;
        if (epoll_ctl(impl->epoll.get(), EPOLL_CTL_ADD, fd, &ev) != 0) return fail("cannot watch the listener");
    }
    // Set before the thread starts, which from then on uses nextScan without a lock.
    impl->nextScan = impl->now() + kDeadlineScan;
    // Moving the unique_ptr leaves the Impl at the same address, and the destructor joins the
    // thread before freeing it, so the raw pointer stays valid for the whole run.
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->run(); });
    return std::unique_ptr<MessagingServer>(new MessagingServer(std::move(impl)));
}

MessagingServer::~MessagingServer() {
    // The flag goes up before the signal, so the woken thread sees it and leaves without handling
    // that turn's events. The thread closes the connections itself before the join returns.
    impl_->stopping = true;
    signal(impl_->shared->wake.get());
    if (impl_->thread.joinable()) impl_->thread.join();
}

int MessagingServer::port() const { return impl_->port; }

size_t MessagingServer::connectionCount() const {
    // The server thread may be inserting or erasing at this moment.
    std::lock_guard l(impl_->mutex);
    return impl_->connections.size();
}

const std::shared_ptr<im::Hub>& MessagingServer::hub() const { return impl_->hub; }

void MessagingServer::checkDeadlines() {
    // Set before the signal, so the turn it wakes finds the request.
    impl_->scanNow = true;
    signal(impl_->shared->wake.get());
}

}  // namespace sandbox
