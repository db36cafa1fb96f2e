// The recorder's stream, cut into reads at bytes 0x01: whatever the cut,
// the same texts and frames come out; texts come only from packets of types
// 9 and 12, frames stay within the frame buffer; and a message cut into
// packets comes back whole.
#include <optional>
#include <string>
#include <vector>

#include "app/life/camera/recorder_packets.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Kept : RecorderReassembler::Sink {
    std::vector<std::optional<std::string>> texts;
    std::vector<std::string> frames;
    void text(std::optional<std::string> text) override { texts.push_back(std::move(text)); }
    void frame(std::span<const std::uint8_t> frame) override {
        FUZZ_CHECK(frame.size() <= RecorderPackets::kMaxFrame);
        frames.emplace_back(reinterpret_cast<const char*>(frame.data()), frame.size());
    }
};

// Text packets of the stream up to its first bad length.
std::size_t textPackets(std::string_view stream) {
    std::size_t count = 0;
    while (stream.size() >= RecorderPackets::kHeaderSize) {
        const auto* b = reinterpret_cast<const unsigned char*>(stream.data());
        const std::uint32_t length = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
        if (length < RecorderPackets::kHeaderSize || length > RecorderPackets::kMaxPacket || length > stream.size())
            break;
        count += b[6] == RecorderPackets::kDeviceText || b[6] == RecorderPackets::kStreamText;
        stream.remove_prefix(length);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reads = fuzz::parts(data, size, 8);
    std::string whole;
    RecorderReassembler inParts;
    Kept parted;
    for (auto read : reads) {
        whole += read;
        inParts.feed(fuzz::bytes(read), parted);
    }
    RecorderReassembler atOnce;
    Kept together;
    atOnce.feed(fuzz::bytes(whole), together);
    FUZZ_CHECK(parted.texts == together.texts);
    FUZZ_CHECK(parted.frames == together.frames);
    FUZZ_CHECK(inParts.fault().has_value() == atOnce.fault().has_value());
    FUZZ_CHECK(together.texts.size() == textPackets(whole));

    // The first part as a video message and as a text message.
    const std::string message(reads[0]);
    std::string stream, text;
    RecorderPackets::packetise(RecorderPackets::kVideo, fuzz::bytes(message), [&](std::span<const std::uint8_t> p) {
        stream.append(reinterpret_cast<const char*>(p.data()), p.size());
        return true;
    });
    RecorderPackets::packetise(RecorderPackets::kStreamText, fuzz::bytes(message), [&](std::span<const std::uint8_t> p) {
        text.append(reinterpret_cast<const char*>(p.data()), p.size());
        return true;
    });
    RecorderReassembler back;
    Kept rebuilt;
    back.feed(fuzz::bytes(stream + text), rebuilt);
    FUZZ_CHECK(!back.fault());
    if (message.empty()) {
        FUZZ_CHECK(rebuilt.frames.empty() && rebuilt.texts.empty());
    } else {
        FUZZ_CHECK(rebuilt.frames.size() == 1 && rebuilt.frames[0] == message);
        FUZZ_CHECK(rebuilt.texts.size() == RecorderPackets::packetCount(message.size()));
    }
    return 0;
}
