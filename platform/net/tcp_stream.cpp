/*
 * Runs one TCP connection on a thread of its own and reports its progress as events on the main
 * run loop. open() starts the thread, which resolves the host, tries the addresses in turn and
 * then polls the socket until an error or close(). read() and write() work directly on the socket
 * from the caller's thread, then arm the next event and wake the poll through an eventfd. mutex_
 * guards the state these threads share, and the delegate is called without it.
 */
#include "platform/net/tcp_stream.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/runtime/run_loop.h"

namespace platform {

// A host look-up runs on a detached thread of its own so that close() never
// waits for a slow resolver; the stream just stops waiting for the answer.
struct TcpResolveJob {
    // freeaddrinfo releases the whole linked list, so only its head is owned.
    struct AddrInfoDeleter {
        void operator()(addrinfo* list) const { freeaddrinfo(list); }
    };

    std::mutex mutex;
    std::condition_variable changed;
    // The look-up thread sets done and close() sets abandoned; either one ends the wait in
    // connectSocket().
    bool done = false;
    bool abandoned = false;
    int rc = 0;
    std::unique_ptr<addrinfo, AddrInfoDeleter> addresses;
};

namespace {

std::string errnoText(int code) {
    char buffer[256];
    // This is the GNU strerror_r, which may return a static text and leave the buffer untouched,
    // so the returned pointer is what counts.
    return strerror_r(code, buffer, sizeof buffer);
}

}  // namespace

std::shared_ptr<TcpStream> TcpStream::create(std::string host, int port) {
    (void)RunLoop::main();  // outlives the stream's posts
    // The constructor is private, which rules out make_shared. Shared ownership is required
    // because post() relies on weak_from_this().
    return std::shared_ptr<TcpStream>(new TcpStream(std::move(host), port));
}

TcpStream::TcpStream(std::string host, int port) : host_(std::move(host)), port_(port) {}

TcpStream::~TcpStream() {
    close();
}

void TcpStream::setDelegate(std::weak_ptr<TcpStreamDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

void TcpStream::open() {
    std::lock_guard lock(mutex_);
    // A stream that failed or was closed cannot be reopened, since its status never returns to
    // NotOpen.
    if (status_ != TcpStreamStatus::NotOpen) return;
    status_ = TcpStreamStatus::Opening;
    // Ports 1 to 65535 pass. A bad address is reported like any later failure, through the status
    // and an ErrorOccurred event.
    if (host_.empty() || port_ <= 0 || port_ > 65535) {
        fail(EINVAL, "invalid address \"" + host_ + ":" + std::to_string(port_) + "\"");
        return;
    }
    // Created before the thread starts, because the thread polls it and close() needs it to
    // interrupt that poll.
    wake_ = UniqueFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake_) {
        fail(errno, "could not open the stream: " + errnoText(errno));
        return;
    }
    thread_ = std::thread([this] { run(); });
}

void TcpStream::close() {
    {
        std::lock_guard lock(mutex_);
        if (status_ == TcpStreamStatus::Closed) return;
        status_ = TcpStreamStatus::Closed;
        stop_ = true;
        if (resolve_) {
            // The job's mutex is taken inside mutex_ here. No code may take them the other way
            // round, or the two threads could deadlock.
            std::lock_guard jobLock(resolve_->mutex);
            resolve_->abandoned = true;
            resolve_->changed.notify_all();
        }
        wake();
    }
    // Joined without mutex_, which the thread itself needs in order to see stop_ and finish. The
    // socket is closed only afterwards, so its descriptor cannot be reused while the thread still
    // polls it.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    socket_.reset();
}

TcpStreamStatus TcpStream::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::optional<TcpStreamError> TcpStream::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool TcpStream::stopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void TcpStream::wake() {
    // Before open() there is no eventfd and no thread to wake.
    if (!wake_) return;
    std::uint64_t one = 1;
    ssize_t n = ::write(wake_.get(), &one, sizeof one);
    (void)n;  // a full counter already wakes the watcher
}

void TcpStream::fail(int code, std::string message) {
    // Only the first error is kept and posted, and none after close().
    if (errorPosted_ || status_ == TcpStreamStatus::Closed) return;
    errorPosted_ = true;
    status_ = TcpStreamStatus::Error;
    error_ = TcpStreamError{code, std::move(message)};
    post(TcpStreamEvent::ErrorOccurred);
}

void TcpStream::post(TcpStreamEvent event) {
    // A queued event holds the stream weakly, so it does not keep an otherwise released stream
    // alive.
    RunLoop::main().post([weak = weak_from_this(), event] {
        if (auto self = weak.lock()) self->deliver(event);
    });
}

void TcpStream::deliver(TcpStreamEvent event) {
    std::shared_ptr<TcpStreamDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        // Drops events that were queued before close() but reach the loop after it.
        if (status_ == TcpStreamStatus::Closed) return;
        delegate = delegate_.lock();
    }
    // mutex_ is released by now, because the delegate may call read(), write() or close(), which
    // lock it again.
    if (delegate) delegate->handleEvent(*this, event);
}

void TcpStream::run() {
    if (connectSocket()) watch();
}

bool TcpStream::connectSocket() {
    auto job = std::make_shared<TcpResolveJob>();
    {
        // The check of stop_ and the storing of the job share one lock: close() either finds the
        // job and abandons it, or has set stop_ before this point.
        std::lock_guard lock(mutex_);
        if (stop_) return false;
        resolve_ = job;
    }
    // The thread captures the job and copies of host and port but never the stream, so it may
    // outlive it. The last owner of the job frees the addresses.
    std::thread([job, host = host_, port = std::to_string(port_)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* list = nullptr;
        int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
        std::lock_guard lock(job->mutex);
        job->rc = rc;
        job->addresses.reset(rc == 0 ? list : nullptr);
        job->done = true;
        job->changed.notify_all();
    }).detach();
    {
        std::unique_lock lock(job->mutex);
        // The condition also covers an answer that arrived before the wait began.
        job->changed.wait(lock, [&] { return job->done || job->abandoned; });
        if (job->abandoned) return false;
    }
    if (job->rc != 0) {
        std::lock_guard lock(mutex_);
        // The code here is a resolver code, which gai_strerror explains; errnoText would give the
        // wrong text.
        fail(job->rc, "could not resolve host \"" + host_ + "\": " + gai_strerror(job->rc));
        return false;
    }

    int lastError = ECONNREFUSED;
    for (addrinfo* ai = job->addresses.get(); ai; ai = ai->ai_next) {
        UniqueFd sock(socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol));
        if (!sock) {
            lastError = errno;
            continue;
        }
        if (connect(sock.get(), ai->ai_addr, ai->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                lastError = errno;
                continue;
            }
            // A connection in progress shows its outcome as writability. The eventfd is polled
            // beside it so that close() can break off an attempt that hangs.
            pollfd fds[2] = {{sock.get(), POLLOUT, 0}, {wake_.get(), POLLIN, 0}};
            while (true) {
                int n = poll(fds, 2, -1);
                if (n < 0 && errno != EINTR) break;
                if (stopRequested()) return false;
                if (n > 0 && fds[0].revents) break;
                std::uint64_t drained;
                if (::read(wake_.get(), &drained, sizeof drained) < 0) {
                    // nothing to drain
                }
            }
            // Writability does not mean success. SO_ERROR holds the result, for instance
            // ECONNREFUSED, after which the next address is tried.
            int soError = 0;
            socklen_t length = sizeof soError;
            if (getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &soError, &length) != 0) soError = errno;
            if (soError != 0) {
                lastError = soError;
                continue;
            }
        }
        int on = 1;
        setsockopt(sock.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        {
            std::lock_guard lock(mutex_);
            if (stop_) return false;
            socket_ = std::move(sock);
            status_ = TcpStreamStatus::Open;
            // Both directions start armed, so the first data and the first free space are reported
            // without a prior read() or write(). OpenCompleted is posted before watch() starts and
            // so is queued ahead of them.
            readArmed_ = true;
            writeArmed_ = true;
            post(TcpStreamEvent::OpenCompleted);
        }
        return true;
    }
    std::lock_guard lock(mutex_);
    fail(lastError, "could not connect to " + host_ + ":" + std::to_string(port_) + ": " + errnoText(lastError));
    return false;
}

void TcpStream::watch() {
    const int fd = socket_.get();  // changes only in close(), after this thread ends
    bool hungUp = false;
    while (true) {
        bool wantRead = false;
        bool wantWrite = false;
        {
            std::lock_guard lock(mutex_);
            if (stop_ || errorPosted_) return;
            // After the end the socket stays readable for good; asking again would make poll
            // return at once, over and over.
            wantRead = readArmed_ && !endPosted_;
            wantWrite = writeArmed_;
        }
        short events = static_cast<short>((wantRead ? POLLIN : 0) | (wantWrite ? POLLOUT : 0));
        // A hung-up socket polls ready at once; leave it out until a read
        // asks again, so the thread does not spin.
        bool watchSocket = !hungUp || wantRead;
        // poll skips a negative descriptor and reports no events for it, so only the eventfd can
        // end this wait.
        pollfd fds[2] = {{watchSocket ? fd : -1, events, 0}, {wake_.get(), POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            fail(errno, "could not watch the connection: " + errnoText(errno));
            return;
        }
        if (fds[1].revents & POLLIN) {
            // One read resets the counter however many wakes have added up; left undrained, it
            // would end every later poll immediately.
            std::uint64_t drained;
            if (::read(wake_.get(), &drained, sizeof drained) < 0) {
                // already drained
            }
        }
        short revents = fds[0].revents;
        if (revents == 0) continue;

        if (revents & POLLERR) {
            int soError = 0;
            socklen_t length = sizeof soError;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
            std::lock_guard lock(mutex_);
            fail(soError ? soError : EIO, "connection failed: " + errnoText(soError ? soError : EIO));
            return;
        }
        if (wantRead && (revents & (POLLIN | POLLHUP | POLLERR))) {
            // Peeking at one byte tells waiting data from the end without taking anything from the
            // reader. If 10 bytes arrive, one event is posted and the flag cleared; after a read()
            // of 4 the flag is set again, the peek finds the remaining 6 and a second event
            // follows.
            char probe;
            ssize_t peeked = recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            // Saved before the lock is taken, as later calls may change errno.
            int peekError = errno;
            std::lock_guard lock(mutex_);
            if (peeked > 0) {
                readArmed_ = false;
                post(TcpStreamEvent::HasBytesAvailable);
            } else if (peeked == 0) {
                readArmed_ = false;
                endPosted_ = true;
                if (status_ == TcpStreamStatus::Open) status_ = TcpStreamStatus::AtEnd;
                post(TcpStreamEvent::EndEncountered);
            } else if (peekError != EAGAIN && peekError != EWOULDBLOCK && peekError != EINTR) {
                fail(peekError, "read failed: " + errnoText(peekError));
                return;
            }
        } else if (revents & POLLHUP) {
            hungUp = true;
        }
        if (wantWrite && (revents & POLLOUT)) {
            std::lock_guard lock(mutex_);
            writeArmed_ = false;
            post(TcpStreamEvent::HasSpaceAvailable);
        }
    }
}

ssize_t TcpStream::read(std::uint8_t* buffer, size_t maxLength) {
    std::lock_guard lock(mutex_);
    // AtEnd still allows both calls: the peer has closed its sending side only and may go on
    // receiving.
    if (!socket_ || (status_ != TcpStreamStatus::Open && status_ != TcpStreamStatus::AtEnd)) return -1;
    if (maxLength == 0 || !buffer) return 0;
    ssize_t n = recv(socket_.get(), buffer, maxLength, MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        fail(errno, "read failed: " + errnoText(errno));
        return -1;
    }
    // A zero length was ruled out above, so 0 means the peer's end. Reading is armed all the same,
    // so that the watcher finds the end itself and posts EndEncountered, once.
    if (n == 0) status_ = TcpStreamStatus::AtEnd;
    readArmed_ = true;
    wake();
    return n < 0 ? 0 : n;
}

ssize_t TcpStream::write(const std::uint8_t* bytes, size_t length) {
    std::lock_guard lock(mutex_);
    if (!socket_ || (status_ != TcpStreamStatus::Open && status_ != TcpStreamStatus::AtEnd)) return -1;
    if (length == 0 || !bytes) return 0;
    // MSG_NOSIGNAL turns a write to a broken connection into an EPIPE error instead of a SIGPIPE
    // that could end the process.
    ssize_t n = send(socket_.get(), bytes, length, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        fail(errno, "write failed: " + errnoText(errno));
        return -1;
    }
    // Armed even when nothing was accepted, so a caller that got 0 learns from HasSpaceAvailable
    // when to try again.
    writeArmed_ = true;
    wake();
    return n < 0 ? 0 : n;
}

}  // namespace platform
