#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A recorder on loopback for the camera's tests: each accepted connection
// runs the script given for it (the n-th connection the n-th script, the
// last one for any later) on a thread of its own. Scripts read and write
// packets of the recorder's framing or raw bytes, close in order or reset.
class FakeRecorder {
public:
    struct Packet {
        std::uint8_t type = 0;
        std::uint8_t subType = 0;
        bool first = false;
        bool last = false;
        std::string payload;
    };

    class Connection {
    public:
        // The next whole packet, or nothing when the client closed or the
        // limit (real time) passed.
        std::optional<Packet> read(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
        bool sendRaw(std::string_view bytes);
        // One message as packets (8,192 payload bytes each) of type/subType.
        bool send(std::uint8_t type, std::string_view message, std::uint8_t subType = 0);
        // One packet with the header's fields as given.
        bool sendPacket(std::uint8_t type, std::uint8_t subType, bool last, std::string_view payload,
                        std::optional<std::uint32_t> lengthField = std::nullopt);
        // Waits (real time) until the client closes or the server stops.
        void waitForClose(std::chrono::milliseconds limit = std::chrono::milliseconds(15000));
        void close();
        // Closes with a reset (no orderly end).
        void reset();
        bool stopping() const;

    private:
        friend class FakeRecorder;
        int fd_ = -1;
        const std::atomic<bool>* stop_ = nullptr;
        FakeRecorder* owner_ = nullptr;
        std::string pending_;
    };
    using Script = std::function<void(Connection&)>;

    // The usual recorder: answers the device query with `status`, grants
    // every stream and sends `frames` after "ImOK" (each a message of type
    // 13, sub-type 1), then waits for the client to go.
    static Script answering(std::string status, std::vector<std::string> frames = {});

    explicit FakeRecorder(std::vector<Script> scripts);
    ~FakeRecorder();
    FakeRecorder(const FakeRecorder&) = delete;
    FakeRecorder& operator=(const FakeRecorder&) = delete;

    int port() const { return port_; }
    std::string portText() const { return std::to_string(port_); }
    int connections() const { return accepted_.load(); }
    // Every packet the scripts read, in order.
    std::vector<Packet> received() const;

private:
    void acceptLoop();
    void record(const Packet& packet);

    std::vector<Script> scripts_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<Packet> received_;
    struct Running {
        Connection connection;
        std::thread thread;
    };
    std::list<Running> running_;
};
