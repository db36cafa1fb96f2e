/*
 * Speaks the messaging protocol over a plain blocking socket, so a test can send broken bytes as
 * easily as proper requests. Outgoing data goes through send(); incoming bytes collect in reader_,
 * from which next() takes one message at a time. reply() and closedWithin() are loops over next()
 * and use up the messages they pass.
 */
#include "tests/support/raw_messaging_client.h"

#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

namespace wire = platform::im::wire;

RawMessagingClient::RawMessagingClient(int port, int receiveBuffer) {
    platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return;
    // Set before connect, because TCP settles its window scaling during the handshake.
    if (receiveBuffer > 0) setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    // Reached only after a successful connect, so connected() stays false on any earlier failure.
    fd_ = std::move(fd);
}

// Big-endian length: 258 becomes the bytes 0, 0, 1, 2.
std::string RawMessagingClient::header(std::uint32_t n) {
    return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
}

bool RawMessagingClient::send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test.
        ssize_t n = ::send(fd_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool RawMessagingClient::request(std::uint64_t id, const std::string& op, platform::Value args) {
    return send(wire::frame(wire::requestMessage(id, platform::im::Request{op, std::move(args)})));
}

std::optional<platform::Value> RawMessagingClient::next(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::uint8_t> chunk(64 * 1024);
    while (!closed_) {
        // One receive can bring several frames, so buffered ones are handed out before the
        // deadline is looked at or the socket read.
        if (auto body = reader_.next()) return platform::Value::unarchive(*body);
        if (reader_.failed()) return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd p{fd_.get(), POLLIN, 0};
        // A timeout or an interrupted poll goes round again, and the deadline check decides.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        ssize_t n = ::recv(fd_.get(), chunk.data(), chunk.size(), 0);
        if (n <= 0) {
            closed_ = true;
            break;
        }
        reader_.append(chunk.data(), static_cast<size_t>(n));
    }
    return std::nullopt;
}

std::optional<platform::Value> RawMessagingClient::reply(std::uint64_t id, double seconds) {
    // The limit starts afresh for each message, so skipped pushes can lengthen the total wait.
    while (auto message = next(seconds))
        if (message->contains("id") && (*message)["id"].integerValue() == static_cast<long long>(id)) return message;
    return std::nullopt;
}

bool RawMessagingClient::closedWithin(double seconds) {
    while (next(seconds)) {
    }
    // Tells a real close from a wait that merely ran out.
    return closed_;
}
