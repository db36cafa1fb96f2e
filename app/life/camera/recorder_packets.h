#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

// The recorder's framing: every message travels in packets of a 28-byte
// header (little-endian) and at most 8,192 payload bytes. Pure code, apart
// from the socket, so the stream can be cut and fed in any way.
namespace RecorderPackets {

inline constexpr std::size_t kHeaderSize = 28;
inline constexpr std::size_t kMaxPayload = 8192;
inline constexpr std::size_t kMaxPacket = kHeaderSize + kMaxPayload;  // 8,220
inline constexpr std::size_t kMaxFrame = 524288;

inline constexpr std::uint8_t kDeviceText = 9;   // the device query and its reply
inline constexpr std::uint8_t kStreamText = 12;  // the stream request, reply and acknowledgement
inline constexpr std::uint8_t kVideo = 13;       // fragments of one H.264 frame

// Packets a message of `length` bytes takes (0 for none).
std::size_t packetCount(std::size_t length);

// Cuts `message` into packets of `type`, built one after the other in one
// staging area, and hands each to `packet`; a false answer stops the cut.
// False when it was stopped.
bool packetise(std::uint8_t type, std::span<const std::uint8_t> message,
               const std::function<bool(std::span<const std::uint8_t> packet)>& packet);

}  // namespace RecorderPackets

// Rebuilds the recorder's messages from the bytes of its stream, in one
// fixed receive buffer (room for one packet of maximal size) and one fixed
// frame buffer: reads go into readSpace(), received() handles every whole
// packet in hand and keeps the rest at the buffer's start.
//
// Texts (types 9 and 12) are handed over packet by packet, up to a zero
// byte, as no text when they are not UTF-8. Video (type 13, sub-types 0, 1
// and 4) is collected until a last-flagged packet ends the frame; other
// sub-types and types are dropped. A frame past the frame buffer is dropped
// up to its last fragment. A length field below 28 or above 8,220 cannot be
// framed: a protocol fault, after which nothing more is read.
//
// One thread at a time (the socket's read queue).
class RecorderReassembler {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void text(std::optional<std::string> text) = 0;
        // The frame's bytes are valid during the call only.
        virtual void frame(std::span<const std::uint8_t> frame) = 0;
    };

    enum class Result {
        NeedMore,    // read again
        FrameEnded,  // the bytes in hand ended with a frame's last packet
        Fault,       // see fault(); the stream cannot be read on
    };

    RecorderReassembler();

    // Where the next read goes (behind the kept bytes); empty after a fault.
    std::span<std::uint8_t> readSpace();
    // `count` bytes were read into readSpace().
    Result received(std::size_t count, Sink& sink);
    // Copies `bytes` in through readSpace() and received(), as reads would;
    // the last result (Fault stops at once).
    Result feed(std::span<const std::uint8_t> bytes, Sink& sink);

    const std::optional<std::string>& fault() const { return fault_; }
    std::size_t keptBytes() const { return kept_; }
    std::size_t frameBytes() const { return frameLength_; }
    // Frames dropped for their size.
    long long oversizedFrames() const { return oversized_; }

private:
    void handle(const std::uint8_t* packet, std::size_t length, Sink& sink);

    std::unique_ptr<std::array<std::uint8_t, RecorderPackets::kMaxPacket>> receive_;
    std::unique_ptr<std::array<std::uint8_t, RecorderPackets::kMaxFrame>> frameBuffer_;
    std::size_t kept_ = 0;
    std::size_t frameLength_ = 0;
    bool dropping_ = false;  // the frame being collected outgrew the buffer
    long long oversized_ = 0;
    std::optional<std::string> fault_;
};
