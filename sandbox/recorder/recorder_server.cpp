/*
 * Plays the recorders over TCP with one accepting thread and one thread per connection. serve
 * reads framed packets, takes each text packet as a whole request, and remembers the label of the
 * last granted channel until ImOK hands the connection to stream, which sends video until the peer
 * goes or the server stops. The encoded loops are shared between connections: mutex_ guards them
 * and the connection list, while encodeMutex_ is held over the slow encoding and is taken before
 * mutex_, never after. Shutdown relies on stop_, an eventfd that wakes the acceptor and a socket
 * shutdown that wakes blocked connection threads.
 */
#include "sandbox/recorder/recorder_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/log/log.h"
#include "sandbox/recorder/recorder_catalogue.h"
#include "sandbox/video/test_picture.h"

namespace sandbox {

namespace {

constexpr std::size_t kHeader = 28;
constexpr std::size_t kPayload = 8192;
constexpr std::uint8_t kDeviceText = 9;
constexpr std::uint8_t kStreamText = 12;
constexpr std::uint8_t kVideo = 13;
constexpr int kLoopSeconds = 2;

// send may take only part of the buffer, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a write to a closed peer into an error return; without it SIGPIPE would by default end the
// whole process.
bool sendAll(int fd, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// One message as packets of `type` and `subType`.
bool sendMessage(int fd, std::uint8_t type, std::uint8_t subType, const std::uint8_t* bytes, std::size_t length) {
    std::vector<std::uint8_t> out;
    std::size_t offset = 0;
    // A do-while, so an empty message still goes out as one bare header with both the first and
    // last flags set. 10,000 bytes become two packets: 8,192 + 28 = 8,220 bytes with first flag 1
    // and last flag 0, then 1,808 + 28 = 1,836 bytes with 0 and 1.
    do {
        const std::size_t part = std::min(kPayload, length - offset);
        const std::uint32_t packet = static_cast<std::uint32_t>(part + kHeader);
        const std::size_t at = out.size();
        out.resize(at + kHeader, 0);
        // The length counts the header too and goes out low byte first: 8,220 is 0x201C, sent as
        // 1C 20 00 00.
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(packet >> (8 * i));
        out[at + 5] = 9;
        out[at + 6] = type;
        out[at + 7] = subType;
        out[at + 24] = offset == 0 ? 1 : 0;
        out[at + 25] = offset + part == length ? 1 : 0;
        out.insert(out.end(), bytes + offset, bytes + offset + part);
        offset += part;
    } while (offset < length);
    return sendAll(fd, out.data(), out.size());
}

bool sendText(int fd, std::uint8_t type, const std::string& text) {
    return sendMessage(fd, type, 0, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

bool readAll(int fd, std::uint8_t* into, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::recv(fd, into, length, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// The text between <tag> and </tag>, the three escapes undone.
std::string element(const std::string& text, const std::string& tag) {
    const auto open = text.find("<" + tag + ">");
    if (open == std::string::npos) return "";
    const auto start = open + tag.size() + 2;
    const auto close = text.find("</" + tag + ">", start);
    if (close == std::string::npos) return "";
    std::string raw = text.substr(start, close - start), out;
    // One pass from left to right, so what an escape produces is not read again: "&amp;lt;"
    // becomes "&lt;" and stays so. Each branch skips one less than the escape's length, as the
    // loop itself adds the last step.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw.compare(i, 5, "&amp;") == 0) out += '&', i += 4;
        else if (raw.compare(i, 4, "&lt;") == 0) out += '<', i += 3;
        else if (raw.compare(i, 4, "&gt;") == 0) out += '>', i += 3;
        else out += raw[i];
    }
    return out;
}

}  // namespace

std::unique_ptr<RecorderServer> RecorderServer::start(const Options& options, std::string* why) {
    std::unique_ptr<RecorderServer> server(new RecorderServer(options));
    // errno is read here, so fail must run right after the failing call. The early return destroys
    // the half-built server, whose destructor closes the descriptors opened so far.
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason + ": " + std::strerror(errno);
        return nullptr;
    };
    server->listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server->listenFd_ < 0) return fail("no socket");
    int on = 1;
    setsockopt(server->listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(options.port));
    if (::bind(server->listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail("cannot bind 127.0.0.1:" + std::to_string(options.port));
    if (::listen(server->listenFd_, 64) != 0) return fail("cannot listen");
    socklen_t length = sizeof address;
    getsockname(server->listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    server->port_ = ntohs(address.sin_port);
    server->wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (server->wakeFd_ < 0) return fail("no eventfd");
    // Started last, since the thread uses both descriptors at once; the raw pointer holds because
    // the destructor joins the thread before the members go.
    server->acceptor_ = std::thread([raw = server.get()] { raw->acceptLoop(); });
    return server;
}

RecorderServer::~RecorderServer() {
    stop_ = true;
    if (wakeFd_ >= 0) {
        std::uint64_t one = 1;
        if (::write(wakeFd_, &one, sizeof one) < 0) {
            // the acceptor wakes on the closed socket anyway
        }
    }
    if (acceptor_.joinable()) acceptor_.join();
    std::list<Connection> connections;
    {
        // The list is moved out and the lock dropped before joining, because a connection thread
        // may need mutex_ in loopFor and could then never end. Splicing keeps the nodes in place,
        // so the references those threads hold stay good.
        std::lock_guard lock(mutex_);
        for (auto& connection : connections_) ::shutdown(connection.fd, SHUT_RDWR);
        connections.splice(connections.end(), connections_);
    }
    for (auto& connection : connections) {
        if (connection.thread.joinable()) connection.thread.join();
        ::close(connection.fd);
    }
    if (listenFd_ >= 0) ::close(listenFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void RecorderServer::acceptLoop() {
    while (!stopping()) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (stopping()) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard lock(mutex_);
        // Connections that ended give their thread back.
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (it->done) {
                // Joining under the lock cannot deadlock: done is the last thing serve sets, after
                // its final use of mutex_. The descriptor is closed only after the join, so its
                // number cannot be reused while the thread still holds it.
                it->thread.join();
                ::close(it->fd);
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
        // A list keeps each element's address when others come and go, which the reference
        // captured by the thread needs.
        auto& connection = connections_.emplace_back();
        connection.fd = fd;
        connection.thread = std::thread([this, &connection] { serve(connection); });
    }
}

void RecorderServer::serve(Connection& connection) {
    const int fd = connection.fd;
    std::string granted;  // the label of the channel a stream was granted for
    std::uint8_t header[kHeader];
    std::vector<std::uint8_t> payload;
    while (!stopping() && readAll(fd, header, kHeader)) {
        const std::uint32_t length = header[0] | (header[1] << 8) | (header[2] << 16) | (std::uint32_t(header[3]) << 24);
        // Checked before the subtraction and the resize: a length below 28 would wrap round, and
        // the upper limit of 8,220 keeps the buffer to one payload.
        if (length < kHeader || length > kHeader + kPayload) break;  // no framing to follow
        payload.resize(length - kHeader);
        if (!readAll(fd, payload.data(), payload.size())) break;
        const std::uint8_t type = header[6];
        // The payload was read above even for other types, which keeps the next header aligned.
        if (type != kDeviceText && type != kStreamText) continue;
        const std::string text(payload.begin(), payload.end());
        if (text.find("<TYPE>GetDeviceInfo</TYPE>") != std::string::npos) {
            const std::string name = element(text, "DVRName");
            const auto answer = recorder::deviceAnswer(name);
            platform::logInfo("recorder: device query for a recorder");
            if (answer == recorder::DeviceAnswer::Silent) continue;
            std::string reply = "error";
            if (answer != recorder::DeviceAnswer::Error)
                reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DeviceInfo><svrname Status=\"" +
                        std::string(answer == recorder::DeviceAnswer::Online ? "1" : "0") + "\" svrid=\"1\">" + name +
                        "</svrname></DeviceInfo>";
            if (!sendText(fd, type, reply)) break;
        } else if (text.find("<TYPE>StartStream</TYPE>") != std::string::npos) {
            const std::string name = element(text, "DVRName");
            // Stays -1 when ChnNo is missing or no number; 0 would not do, as recorder "192"
            // carries channel 0.
            int channel = -1;
            try {
                channel = std::stoi(element(text, "ChnNo"));
            } catch (const std::exception&) {
            }
            const auto label = recorder::deviceAnswer(name) == recorder::DeviceAnswer::Online
                                   ? recorder::channelLabel(name, channel)
                                   : std::nullopt;
            // A refused request also clears an earlier grant, so a following ImOK starts nothing.
            granted = label.value_or("");
            // The loop is made (once) before the grant goes out, so the picture follows the
            // acknowledgement at once.
            if (label) loopFor(*label);
            if (!sendText(fd, kStreamText,
                          label ? "<LinkReturn>SUCCESS</LinkReturn><ChnNo>" + std::to_string(channel) + "</ChnNo>"
                                : std::string("<LinkReturn>FAIL</LinkReturn>")))
                break;
        } else if (text.find("<TYPE>ImOK</TYPE>") != std::string::npos && !granted.empty()) {
            stream(fd, granted);
            break;
        }
    }
    connection.done = true;
}

void RecorderServer::stream(int fd, const std::string& label) {
    const auto loop = loopFor(label);
    if (!loop || loop->empty()) return;
    const auto interval = std::chrono::microseconds(1'000'000 / std::max(1, options_.framesPerSecond));
    auto next = std::chrono::steady_clock::now();
    const std::uint8_t junk[16] = {};
    for (long long index = 0; !stopping(); ++index) {
        const auto& frame = (*loop)[static_cast<std::size_t>(index) % loop->size()];
        if (!sendMessage(fd, kVideo, frame.key ? 1 : 0, frame.bytes.data(), frame.bytes.size())) return;
        ++framesSent_;
        // Now and then what the client drops: another sub-type, another type.
        if (index % 50 == 37 && (!sendMessage(fd, kVideo, 2, junk, sizeof junk) || !sendMessage(fd, 20, 0, junk, sizeof junk)))
            return;
        // Adding to the planned time, not to the current one, keeps sending and waking delays from
        // piling up; after a stall the late frames go out at once until the schedule is met.
        next += interval;
        std::this_thread::sleep_until(next);
    }
}

std::shared_ptr<const std::vector<EncodedFrame>> RecorderServer::loopFor(const std::string& label) {
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, loop] : loops_)
            if (name == label) return loop;
    }
    // A second look follows once this lock is held, since another connection may have encoded the
    // label while this one waited. Finished loops can still be fetched meanwhile, as mutex_ is
    // free during the encoding.
    std::lock_guard encoding(encodeMutex_);
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, loop] : loops_)
            if (name == label) return loop;
    }
    H264Encoder::Options options;
    options.width = options_.width;
    options.height = options_.height;
    options.framesPerSecond = options_.framesPerSecond;
    options.keyInterval = options_.framesPerSecond;  // a key frame a second
    std::string why;
    auto encoder = H264Encoder::create(options, &why);
    if (!encoder) {
        platform::logError("recorder: " + why);
        return nullptr;
    }
    auto frames = std::make_shared<std::vector<EncodedFrame>>();
    // 25 frames a second for 2 seconds make 50; frames the encoder yields nothing for are left
    // out, so users of the loop must go by its size.
    const int count = options_.framesPerSecond * kLoopSeconds;
    for (int i = 0; i < count; ++i)
        if (auto frame = encoder->encode(testPicture(options_.width, options_.height, label, i, count)))
            frames->push_back(std::move(*frame));
    std::lock_guard lock(mutex_);
    loops_.emplace_back(label, frames);
    return frames;
}

}  // namespace sandbox
