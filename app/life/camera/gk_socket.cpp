/*
 * Runs one recorder connection at a time and moves whole messages over it. sendData cuts a message
 * into packets, queues them in the connection's pending buffer and writes what the stream takes;
 * later room events write the rest. Incoming bytes are read on the serial queue, pass through the
 * reassembler and reach the text or stream callback. mutex_ guards the callbacks and the
 * connection pointer, writeMutex guards the outgoing bytes, and the two are not held together.
 */
#include "app/life/camera/gk_socket.h"

#include <cerrno>

#include "app/life/camera/recorder_packets.h"
#include "platform/log/log.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"
#include "platform/value/value.h"

// One connection's state: the stream and what reads and writes it. Read
// tasks and sends hold it, so it outlives a clean-up under them.
struct GKSocket::Connection {
    std::shared_ptr<platform::TcpStream> stream;
    bool open = false;  // main loop only
    RecorderReassembler reassembler;  // read queue only
    std::mutex writeMutex;
    std::vector<std::uint8_t> pending;  // whole packets the connection has not taken yet
    // Bytes before this offset are already written. Moving the offset saves shifting the buffer
    // after each partial write.
    std::size_t pendingStart = 0;
    // Stays set once a write fails, so later sends on this connection return -1 until a new
    // connection replaces it.
    bool failed = false;  // a write failed (writeMutex)
};

namespace {

// Forwards what arrives to the socket's callbacks, read on the read queue.
class CallbackSink : public RecorderReassembler::Sink {
public:
    // A plain reference is enough: the sink lives on recvData's stack, and the read task holds the
    // socket meanwhile.
    explicit CallbackSink(GKSocket& socket) : socket_(socket) {}
    void text(std::optional<std::string> text) override {
        // The block is fetched anew for each message, because a callback may call sendData and so
        // replace both callbacks in the middle of a read pass.
        if (auto block = socket_.cBlock()) block(true, text);
    }
    void frame(std::span<const std::uint8_t> frame) override {
        if (auto block = socket_.streamBlock()) block(frame.data(), frame.size(), std::nullopt);
    }

private:
    GKSocket& socket_;
};

}  // namespace

std::shared_ptr<GKSocket> GKSocket::create() { return std::shared_ptr<GKSocket>(new GKSocket()); }

// Being serial, the queue never runs two read tasks at once, so the reassembler needs no lock and
// messages keep their order of arrival.
GKSocket::GKSocket() : queue_(platform::DispatchQueue::serial("cn.gksocket.read")) {}

GKSocket::~GKSocket() {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = std::move(connection_);
    }
    if (connection) connection->stream->close();
}

void GKSocket::connectwithddns(const std::string& host, const std::string& port, bool isConnect, OpenBlock block) {
    // The previous connection goes first. Events its stream still delivers then fail the identity
    // test in handleEvent.
    cleanUpStream();
    auto connection = std::make_shared<Connection>();
    const int portNumber = static_cast<int>(platform::Value(port).integerValue());
    connection->stream = platform::TcpStream::create(host, portNumber);
    {
        std::lock_guard lock(mutex_);
        openBlock_ = std::move(block);
        isConnect_ = isConnect;
        connection_ = connection;
    }
    // connection_ is already set at this point; otherwise the first events of the opening stream
    // would be ignored as foreign.
    connection->stream->setDelegate(std::weak_ptr<platform::TcpStreamDelegate>(shared_from_this()));
    connection->stream->open();
}

std::int32_t GKSocket::sendData(const std::uint8_t* bytes, std::int32_t length, std::uint8_t type, bool /*isConnect*/,
                                TextBlock block, StreamBlock streamBlock) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        // Any send ends the wait for readiness, so a later room event does not call the open
        // block.
        isConnect_ = false;
        cBlock_ = std::move(block);
        streamBlock_ = std::move(streamBlock);
        connection = connection_;
    }
    // The callbacks have been replaced by now, even when the message is empty or there is no
    // connection.
    if (length <= 0 || !bytes) return 0;
    if (!connection) return -1;
    std::lock_guard lock(connection->writeMutex);
    if (connection->failed) return -1;
    const std::size_t waiting = connection->pending.size() - connection->pendingStart;
    const std::size_t size = static_cast<std::size_t>(length);
    // The whole message is measured, headers included, before a packet is queued, so a refused
    // message leaves nothing behind in the stream. With 60000 bytes waiting, a message of 6000 is
    // refused, because 66000 already exceeds the limit of 65536.
    if (waiting + size + RecorderPackets::packetCount(size) * RecorderPackets::kHeaderSize > kMaxPendingBytes) {
        platform::logWarning("recorder: the connection is not taking what was sent; a message is dropped");
        return -1;
    }
    std::int32_t last = 0;
    RecorderPackets::packetise(type, std::span<const std::uint8_t>(bytes, size), [&](std::span<const std::uint8_t> packet) {
        last = static_cast<std::int32_t>(packet.size());
        // The packet is queued whole before the write is tried. If the stream takes only part of
        // it, the tail stays in pending and the next packet lines up behind it.
        connection->pending.insert(connection->pending.end(), packet.begin(), packet.end());
        flush(*connection);
        return !connection->failed;
    });
    return connection->failed ? -1 : last;
}

void GKSocket::flush(Connection& connection) {
    // With 1000 bytes pending and a write that takes 600, pendingStart becomes 600 and the next
    // write offers the remaining 400. A result of 0 keeps the rest for later, while a negative one
    // discards it and marks the connection failed.
    while (connection.pendingStart < connection.pending.size()) {
        const ssize_t n = connection.stream->write(connection.pending.data() + connection.pendingStart,
                                                   connection.pending.size() - connection.pendingStart);
        if (n < 0) {
            connection.failed = true;
            connection.pending.clear();
            connection.pendingStart = 0;
            return;
        }
        if (n == 0) return;  // the rest goes with the next room
        connection.pendingStart += static_cast<std::size_t>(n);
    }
    // The written part of the buffer is released only when everything has gone out, or after a
    // failure.
    connection.pending.clear();
    connection.pendingStart = 0;
}

void GKSocket::cleanUpStream() {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = std::move(connection_);
    }
    if (connection) connection->stream->close();
}

void GKSocket::closeSocket() {
    // cleanUpStream locks mutex_ itself and std::mutex is not recursive, so the lock below must
    // come after this call.
    cleanUpStream();
    std::lock_guard lock(mutex_);
    openBlock_ = nullptr;
    cBlock_ = nullptr;
    streamBlock_ = nullptr;
}

GKSocket::OpenBlock GKSocket::openBlock() const {
    std::lock_guard lock(mutex_);
    // The caller gets a copy and can run it without the lock, which lets the block itself call
    // sendData or a setter.
    return openBlock_;
}
void GKSocket::setOpenBlock(OpenBlock block) {
    std::lock_guard lock(mutex_);
    openBlock_ = std::move(block);
}
GKSocket::TextBlock GKSocket::cBlock() const {
    std::lock_guard lock(mutex_);
    return cBlock_;
}
void GKSocket::setCBlock(TextBlock block) {
    std::lock_guard lock(mutex_);
    cBlock_ = std::move(block);
}
GKSocket::StreamBlock GKSocket::streamBlock() const {
    std::lock_guard lock(mutex_);
    return streamBlock_;
}
void GKSocket::setStreamBlock(StreamBlock block) {
    std::lock_guard lock(mutex_);
    streamBlock_ = std::move(block);
}

bool GKSocket::isConnected() const {
    std::lock_guard lock(mutex_);
    return connection_ && connection_->open;
}

void GKSocket::handleEvent(platform::TcpStream& stream, platform::TcpStreamEvent event) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = connection_;
    }
    // An event from a closed or replaced stream ends here and cannot affect the current
    // connection.
    if (!connection || connection->stream.get() != &stream) return;
    switch (event) {
    case platform::TcpStreamEvent::OpenCompleted:
        connection->open = true;  // one stream carries both directions
        platform::logInfo("Stream opened");
        break;
    case platform::TcpStreamEvent::HasBytesAvailable:
        // The task keeps the connection the event belonged to, not whichever one is current when
        // it runs.
        queue_->async([self = shared_from_this(), connection] { self->recvData(connection); });
        break;
    case platform::TcpStreamEvent::HasSpaceAvailable: {
        {
            std::lock_guard lock(connection->writeMutex);
            flush(*connection);
        }
        OpenBlock ready;
        {
            std::lock_guard lock(mutex_);
            // The flag is cleared and the block copied in one locked step. The call follows after
            // unlocking, because an open block that sends would lock mutex_ again.
            if (isConnect_ && connection->open) {
                isConnect_ = false;  // readiness is told once
                ready = openBlock_;
            }
        }
        if (ready) ready(true);
        break;
    }
    case platform::TcpStreamEvent::ErrorOccurred: {
        const auto error = stream.error();
        platform::logWarning("Can not connect to the host! " + (error ? error->message : std::string("(null)")));
        failAll(error);
        cleanUpStream();
        break;
    }
    case platform::TcpStreamEvent::EndEncountered: {
        const auto error = stream.error();
        platform::logInfo("error socket " + (error ? error->message : std::string("(null)")));
        cleanUpStream();
        break;
    }
    }
}

// The open block hears a failure even when readiness was told before. Each block is fetched just
// before its call, so a replacement made by an earlier one takes effect. The stream block
// recognises a failure by the null pointer and zero length.
void GKSocket::failAll(const std::optional<platform::TcpStreamError>& error) {
    if (auto block = openBlock()) block(false);
    if (auto block = cBlock()) block(false, std::nullopt);
    if (auto block = streamBlock()) block(nullptr, 0, error);
}

// Reads until the stream has nothing more, the reassembler offers no space, a frame ends or a
// fault appears. Only complete messages and frames reach the sink; a partial packet stays in the
// connection's reassembler between tasks.
void GKSocket::recvData(const std::shared_ptr<Connection>& connection) {
    CallbackSink sink(*this);
    auto& reassembler = connection->reassembler;
    while (true) {
        auto space = reassembler.readSpace();
        if (space.empty()) return;
        const ssize_t n = connection->stream->read(space.data(), space.size());
        if (n <= 0) return;  // nothing more now; the kept bytes wait for the next task
        const auto result = reassembler.received(static_cast<std::size_t>(n), sink);
        if (result == RecorderReassembler::Result::FrameEnded) return;
        if (result != RecorderReassembler::Result::Fault) continue;
        const std::string reason = reassembler.fault().value_or("");
        platform::logWarning("recorder: protocol fault, " + reason);
        // The fault is handled on the main loop, where the connection is opened and cleaned up. By
        // then another connection may be in place, so the pointers are compared first. The lock
        // ends before failAll, whose getters take it again.
        platform::RunLoop::main().post([self = shared_from_this(), connection, reason] {
            {
                std::lock_guard lock(self->mutex_);
                if (self->connection_ != connection) return;  // cleaned up meanwhile
            }
            self->failAll(platform::TcpStreamError{EPROTO, "protocol fault: " + reason});
            self->cleanUpStream();
        });
        return;
    }
}
