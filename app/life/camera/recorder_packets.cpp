/*
 * Cuts outgoing messages into packets for the recorder and rebuilds incoming ones from a byte
 * stream that may be split anywhere. packetise fills one staging packet again and again and passes
 * it to a callback. In the other direction bytes land in the space readSpace offers, received
 * walks the whole packets there, and handle turns texts and video fragments into calls on the
 * sink. The kept bytes, the frame collected so far and the fault carry over between calls, so
 * bytes must arrive in stream order.
 */
#include "app/life/camera/recorder_packets.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/log/log.h"
#include "platform/text/utf16.h"

namespace RecorderPackets {

namespace {

// Writes the low byte first: 8220 is 0x201C, so the header begins 1C 20 00 00.
void putLength(std::uint8_t* header, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) header[i] = static_cast<std::uint8_t>(length >> (8 * i));
}

}  // namespace

// Rounds up by first adding one less than a full payload: 8192 bytes give 1 packet, 8193 give 2
// and 0 give 0.
std::size_t packetCount(std::size_t length) { return (length + kMaxPayload - 1) / kMaxPayload; }

bool packetise(std::uint8_t type, std::span<const std::uint8_t> message,
               const std::function<bool(std::span<const std::uint8_t> packet)>& packet) {
    const std::size_t count = packetCount(message.size());
    std::array<std::uint8_t, kMaxPacket> staging{};
    staging[5] = 9;
    staging[6] = type;
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        // The last packet takes what the full ones leave: 10000 bytes go as 8192 and 1808, with
        // length fields of 8220 and 1836 because the header is counted too.
        const std::size_t payload = last ? message.size() - kMaxPayload * (count - 1) : kMaxPayload;
        putLength(staging.data(), static_cast<std::uint32_t>(payload + kHeaderSize));
        staging[24] = i == 0 ? 1 : 0;
        staging[25] = last ? 1 : 0;
        std::memcpy(staging.data() + kHeaderSize, message.data() + i * kMaxPayload, payload);
        // The span shows the staging area, which the next round overwrites, so the callback must
        // have used or copied the bytes when it returns.
        if (!packet(std::span<const std::uint8_t>(staging.data(), payload + kHeaderSize))) return false;
    }
    return true;
}

}  // namespace RecorderPackets

using namespace RecorderPackets;

RecorderReassembler::RecorderReassembler()
    : receive_(std::make_unique<std::array<std::uint8_t, kMaxPacket>>()),
      frameBuffer_(std::make_unique<std::array<std::uint8_t, kMaxFrame>>()) {}

std::span<std::uint8_t> RecorderReassembler::readSpace() {
    if (fault_) return {};
    return std::span<std::uint8_t>(receive_->data() + kept_, kMaxPacket - kept_);
}

RecorderReassembler::Result RecorderReassembler::received(std::size_t count, Sink& sink) {
    if (fault_) return Result::Fault;
    std::size_t inHand = kept_ + std::min(count, kMaxPacket - kept_);
    std::uint8_t* buffer = receive_->data();
    std::size_t offset = 0;
    Result result = Result::NeedMore;
    while (inHand - offset >= kHeaderSize) {
        const std::uint8_t* packet = buffer + offset;
        const std::uint32_t length = static_cast<std::uint32_t>(packet[0]) | (static_cast<std::uint32_t>(packet[1]) << 8) |
                                     (static_cast<std::uint32_t>(packet[2]) << 16) |
                                     (static_cast<std::uint32_t>(packet[3]) << 24);
        // Checked before waiting for the rest: a packet longer than the buffer could never become
        // whole, and one shorter than its header would make the payload length in handle wrap
        // around.
        if (length < kHeaderSize || length > kMaxPacket) {
            fault_ = "bad packet length " + std::to_string(length);
            kept_ = 0;
            return Result::Fault;
        }
        // An unfinished packet has at most 8219 bytes in hand, so the next readSpace offers at
        // least one byte and the loop in feed keeps advancing.
        if (inHand - offset < length) break;
        handle(packet, length, sink);
        offset += length;
        // A last-flagged video packet must be the final thing in hand; with even one byte of
        // another packet behind it the answer is NeedMore.
        result = (offset == inHand && packet[25] == 1 && packet[6] == kVideo) ? Result::FrameEnded : Result::NeedMore;
    }
    kept_ = inHand - offset;
    // The two ranges may overlap, which memcpy does not allow.
    if (offset > 0 && kept_ > 0) std::memmove(buffer, buffer + offset, kept_);
    return kept_ == 0 ? result : Result::NeedMore;
}

RecorderReassembler::Result RecorderReassembler::feed(std::span<const std::uint8_t> bytes, Sink& sink) {
    Result result = fault_ ? Result::Fault : Result::NeedMore;
    while (!bytes.empty() && !fault_) {
        auto space = readSpace();
        const std::size_t count = std::min(space.size(), bytes.size());
        std::memcpy(space.data(), bytes.data(), count);
        bytes = bytes.subspan(count);
        result = received(count, sink);
    }
    return result;
}

void RecorderReassembler::handle(const std::uint8_t* packet, std::size_t length, Sink& sink) {
    const std::uint8_t type = packet[6];
    const std::uint8_t subType = packet[7];
    const bool lastFragment = packet[25] == 1;
    const std::uint8_t* payload = packet + kHeaderSize;
    const std::size_t payloadLength = length - kHeaderSize;
    if (type == kDeviceText || type == kStreamText) {
        const auto* end = std::find(payload, payload + payloadLength, std::uint8_t{0});
        std::string text(reinterpret_cast<const char*>(payload), static_cast<std::size_t>(end - payload));
        if (platform::isValidUtf8(text))
            sink.text(std::move(text));
        else
            sink.text(std::nullopt);
        return;
    }
    // Packets dropped here leave before the last-fragment test, so a last flag on them does not
    // end the frame being collected.
    if (type != kVideo || (subType != 0 && subType != 1 && subType != 4)) return;
    // 64 full payloads make exactly 524288 bytes and still fit; one byte more starts the drop. The
    // flag makes an oversized frame count and log once, however many fragments follow.
    if (!dropping_ && frameLength_ + payloadLength > kMaxFrame) {
        dropping_ = true;
        ++oversized_;
        platform::logWarning("recorder: a video frame over " + std::to_string(kMaxFrame) + " bytes is dropped");
    }
    if (!dropping_) {
        std::memcpy(frameBuffer_->data() + frameLength_, payload, payloadLength);
        frameLength_ += payloadLength;
    }
    if (!lastFragment) return;
    if (!dropping_) sink.frame(std::span<const std::uint8_t>(frameBuffer_->data(), frameLength_));
    frameLength_ = 0;
    dropping_ = false;
}
