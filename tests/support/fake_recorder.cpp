/*
 * Plays a recorder over loopback TCP: each accepted connection runs a script on its own thread,
 * and the script reads and sends packets through its Connection. A packet is a 28-byte header
 * followed by its payload, and the header's length field counts both. Packets that read()
 * completes are also recorded with the owning FakeRecorder, where received() returns them for all
 * connections together. The scripts watch the shared stop flag through their waits, so the
 * destructor can end and join them.
 */
#include "tests/support/fake_recorder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// False means the peer is gone or the socket failed; some of the bytes may have been sent by then.
bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The length goes out lowest byte first: 8220 is 0x201C, so the bytes are 1C 20 00 00. Positions
// not set here stay zero, and read() takes its fields from the same offsets.
std::string header(std::uint32_t length, std::uint8_t type, std::uint8_t subType, bool first, bool last) {
    std::string out(28, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(length >> (8 * i));
    out[5] = 9;
    out[6] = static_cast<char>(type);
    out[7] = static_cast<char>(subType);
    out[24] = first ? 1 : 0;
    out[25] = last ? 1 : 0;
    return out;
}

}  // namespace

// Returns nothing on timeout, stop, a closed connection or an impossible length. An unfinished
// packet stays in pending_, so a later call can complete it.
std::optional<FakeRecorder::Packet> FakeRecorder::Connection::read(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // The buffer is checked before the clock, so a packet that has already arrived is returned
        // even when the limit is zero.
        if (pending_.size() >= 28) {
            const auto* b = reinterpret_cast<const unsigned char*>(pending_.data());
            const std::uint32_t length = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
            // A length under 28 does not even cover the header, and length - 28 would wrap around.
            // The bytes stay in pending_, so later reads end here as well.
            if (length < 28) return std::nullopt;
            if (pending_.size() >= length) {
                Packet packet{b[6], b[7], b[24] == 1, b[25] == 1, pending_.substr(28, length - 28)};
                pending_.erase(0, length);
                if (owner_) owner_->record(packet);
                return packet;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || stopping()) return std::nullopt;
        pollfd fd{fd_, POLLIN, 0};
        // Waits at most 100 ms at a time so that a stop is noticed soon, even under a long limit.
        if (::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 100))) <= 0) continue;
        char buffer[16384];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

bool FakeRecorder::Connection::sendRaw(std::string_view bytes) { return sendAll(fd_, bytes); }

bool FakeRecorder::Connection::send(std::uint8_t type, std::string_view message, std::uint8_t subType) {
    std::size_t offset = 0;
    // A message of 20000 bytes goes out as payloads of 8192, 8192 and 3616, with length fields
    // 8220, 8220 and 3644; the first carries the first mark and the third the last mark. The check
    // at the end lets an empty message still send one packet, with both marks set.
    do {
        const std::size_t part = std::min<std::size_t>(8192, message.size() - offset);
        const bool last = offset + part == message.size();
        if (!sendRaw(header(static_cast<std::uint32_t>(part + 28), type, subType, offset == 0, last) +
                     std::string(message.substr(offset, part))))
            return false;
        offset += part;
    } while (offset < message.size());
    return true;
}

// Sends one packet without splitting, marked as first. lengthField replaces the computed length,
// so a test can announce a size that differs from the payload.
bool FakeRecorder::Connection::sendPacket(std::uint8_t type, std::uint8_t subType, bool last, std::string_view payload,
                                          std::optional<std::uint32_t> lengthField) {
    return sendRaw(header(lengthField.value_or(static_cast<std::uint32_t>(payload.size() + 28)), type, subType, true,
                          last) +
                   std::string(payload));
}

void FakeRecorder::Connection::waitForClose(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!stopping() && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{fd_, POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        // Bytes that arrive during the wait are kept for a later read() but are not recorded as
        // packets.
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

// The peer sees the end of the stream, while the descriptor stays open until the destructor closes
// it.
void FakeRecorder::Connection::close() { ::shutdown(fd_, SHUT_RDWR); }

void FakeRecorder::Connection::reset() {
    // Lingering with a time of zero makes close() abort the connection with a TCP reset instead of
    // the normal ending.
    linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::shutdown(fd_, SHUT_RD);
    ::close(fd_);
    // Tells the destructor that this descriptor is already closed.
    fd_ = -1;
}

bool FakeRecorder::Connection::stopping() const { return stop_ && stop_->load(); }

FakeRecorder::Script FakeRecorder::answering(std::string status, std::vector<std::string> frames) {
    // Captured by value, because the script runs later on a connection thread, after the arguments
    // are gone.
    return [status, frames](Connection& connection) {
        while (auto packet = connection.read()) {
            if (packet->payload.find("GetDeviceInfo") != std::string::npos) {
                connection.send(packet->type, "<?xml version=\"1.0\"?><info><svrname Status=\"" + status +
                                                  "\">x</svrname></info>");
            } else if (packet->payload.find("StartStream") != std::string::npos) {
                connection.send(12, "<LinkReturn>SUCCESS</LinkReturn>");
            } else if (packet->payload.find("ImOK") != std::string::npos) {
                // The frames are sent again for each such packet, not just for the first.
                for (const auto& frame : frames) connection.send(13, frame, 1);
            }
        }
        connection.waitForClose();
    };
}

FakeRecorder::FakeRecorder(std::vector<Script> scripts) : scripts_(std::move(scripts)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listenFd_, 16);
    socklen_t length = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

FakeRecorder::~FakeRecorder() {
    stop_ = true;
    // Joined first: after that nothing adds to running_, so the loop can walk it without a lock.
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& running : running_) {
        // Wakes a script blocked on the socket. Closing waits until after the join, and fd_ is
        // tested again because the script may have called reset() meanwhile.
        if (running.connection.fd_ >= 0) ::shutdown(running.connection.fd_, SHUT_RDWR);
        if (running.thread.joinable()) running.thread.join();
        if (running.connection.fd_ >= 0) ::close(running.connection.fd_);
    }
    ::close(listenFd_);
}

void FakeRecorder::acceptLoop() {
    while (!stop_) {
        pollfd fd{listenFd_, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0) continue;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        int on = 1;
        // Small packets leave at once instead of being held back to be joined with later ones.
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const int index = accepted_++;
        // Connections beyond the list repeat the last script: with two scripts, connections 0, 1
        // and 2 get scripts 0, 1 and 1. Without scripts a connection is accepted and left silent.
        Script script = scripts_.empty() ? Script() : scripts_[std::min<std::size_t>(index, scripts_.size() - 1)];
        auto& running = running_.emplace_back();
        running.connection.fd_ = client;
        running.connection.stop_ = &stop_;
        running.connection.owner_ = this;
        // Started once the connection's fields are set. The thread keeps a reference to this
        // entry, so entries must stay in place when others are added.
        running.thread = std::thread([&running, script] {
            if (script) script(running.connection);
        });
    }
}

std::vector<FakeRecorder::Packet> FakeRecorder::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// Runs on the connection threads, so packets from several connections mix in the order they were
// read.
void FakeRecorder::record(const Packet& packet) {
    std::lock_guard lock(mutex_);
    received_.push_back(packet);
}
