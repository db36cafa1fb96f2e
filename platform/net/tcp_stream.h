#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>

#include "platform/net/unique_fd.h"

namespace platform {

class TcpStream;
struct TcpResolveJob;

enum class TcpStreamEvent {
    OpenCompleted,      // connected; reading and writing may start
    HasBytesAvailable,  // read() will return data (again after each read)
    HasSpaceAvailable,  // write() will accept bytes (again after each write)
    ErrorOccurred,      // see error(); no event follows
    EndEncountered,     // the peer closed its side and every byte was read
};

enum class TcpStreamStatus { NotOpen, Opening, Open, AtEnd, Error, Closed };

struct TcpStreamError {
    int code = 0;  // errno value, or a resolver code for host look-ups
    std::string message;
};

class TcpStreamDelegate {
public:
    virtual ~TcpStreamDelegate() = default;
    // On the main loop.
    virtual void handleEvent(TcpStream& stream, TcpStreamEvent event) = 0;
};

// Both directions of one TCP connection to host:port, like an input and an
// output stream opened as a pair. Connecting and watching happen on a thread
// of the stream's own; its events are posted to the main run loop, where the
// delegate (held weakly) receives them. A bytes- or space-available event
// comes once and again only after the next read() or write(), so a reader
// that stops reading is not flooded.
//
// read() and write() never block and may be called from any thread.
// There is no time-out of its own: an attempt to connect ends when the system
// reports success or an error, or at close().
class TcpStream : public std::enable_shared_from_this<TcpStream> {
public:
    static std::shared_ptr<TcpStream> create(std::string host, int port);
    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    void setDelegate(std::weak_ptr<TcpStreamDelegate> delegate);

    // Starts connecting; only once per stream.
    void open();
    // Disconnects; no event is delivered after it (called on the main loop).
    void close();

    // Bytes read into `buffer`; 0 when none are waiting or at the end (see
    // status()); -1 on an error or when the stream is not open.
    ssize_t read(std::uint8_t* buffer, size_t maxLength);
    // Bytes accepted (possibly fewer than given, 0 when the send buffer is
    // full); -1 on an error or when the stream is not open.
    ssize_t write(const std::uint8_t* bytes, size_t length);

    TcpStreamStatus status() const;
    std::optional<TcpStreamError> error() const;
    const std::string& host() const { return host_; }
    int port() const { return port_; }

private:
    TcpStream(std::string host, int port);
    void run();
    bool connectSocket();
    void watch();
    void post(TcpStreamEvent event);
    void deliver(TcpStreamEvent event);
    void wake();
    void fail(int code, std::string message);  // mutex_ held
    bool stopRequested() const;

    const std::string host_;
    const int port_;

    mutable std::mutex mutex_;
    std::weak_ptr<TcpStreamDelegate> delegate_;
    TcpStreamStatus status_ = TcpStreamStatus::NotOpen;
    std::optional<TcpStreamError> error_;
    bool stop_ = false;
    bool readArmed_ = false;
    bool writeArmed_ = false;
    bool endPosted_ = false;
    bool errorPosted_ = false;
    UniqueFd socket_;  // the connection; replaced only under mutex_
    UniqueFd wake_;    // eventfd that interrupts the watcher's poll
    std::shared_ptr<TcpResolveJob> resolve_;
    std::thread thread_;
};

}  // namespace platform
