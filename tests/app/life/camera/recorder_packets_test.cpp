/*
 * Checks the recorder's packet format in both directions: packetise() cuts a message into packets,
 * and RecorderReassembler turns a stream of bytes back into texts and frames. A packet is a
 * 28-byte header and up to 8,192 bytes of payload, and its length field counts both. Texts are
 * handed over packet by packet, while frames are gathered until a last fragment arrives. The
 * reader keeps its state between feed() calls, so each case needs a fresh one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/life/camera/recorder_packets.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "tests/app/life/camera/recorder_wire.h"

namespace {

// What one packet claims and what it is: `lengthField` is read from the header, `size` is counted,
// and the tests want the two equal.
struct CutPacket {
    std::uint32_t lengthField;
    std::size_t size;
    int first;
    int last;
};

std::vector<CutPacket> cut(std::size_t length, std::uint8_t type = RecorderPackets::kStreamText) {
    std::vector<CutPacket> packets;
    const std::vector<std::uint8_t> message(length, 'x');
    RecorderPackets::packetise(type, message, [&](std::span<const std::uint8_t> packet) {
        // Bytes 5 and 6 are the same in all packets of a message; only the length and the first
        // and last flags at 24 and 25 differ.
        EXPECT_EQ(packet[5], 9);
        EXPECT_EQ(packet[6], type);
        // Little-endian. The top byte is widened to unsigned before the shift, since shifting it
        // as an int could run into the sign bit.
        const std::uint32_t field = packet[0] | (packet[1] << 8) | (packet[2] << 16) | (std::uint32_t(packet[3]) << 24);
        packets.push_back({field, packet.size(), packet[24], packet[25]});
        return true;
    });
    return packets;
}

TEST(CameraRecorderPackets, MessagesAreCutIntoFullPacketsAndALastOne) {
    struct Case {
        std::size_t length;
        std::vector<CutPacket> packets;
    };
    // An empty message makes no packet at all, and an exact multiple of 8,192 gets no empty packet
    // at its end. For 8,193 one byte is left over, giving a second packet of 28 + 1 = 29. A single
    // packet carries both flags.
    const Case cases[] = {
        {0, {}},
        {1, {{29, 29, 1, 1}}},
        {8192, {{8220, 8220, 1, 1}}},
        {8193, {{8220, 8220, 1, 0}, {29, 29, 0, 1}}},
        {16384, {{8220, 8220, 1, 0}, {8220, 8220, 0, 1}}},
    };
    for (const auto& c : cases) {
        const auto packets = cut(c.length);
        ASSERT_EQ(packets.size(), c.packets.size()) << c.length;
        for (std::size_t i = 0; i < packets.size(); ++i) {
            EXPECT_EQ(packets[i].lengthField, c.packets[i].lengthField) << c.length << " #" << i;
            EXPECT_EQ(packets[i].size, c.packets[i].size) << c.length << " #" << i;
            EXPECT_EQ(packets[i].first, c.packets[i].first) << c.length << " #" << i;
            EXPECT_EQ(packets[i].last, c.packets[i].last) << c.length << " #" << i;
        }
    }
}

TEST(CameraRecorderPackets, PacketisedMessagesReassembleByteForByte) {
    std::string message;
    // Cutting i * 7 down to a byte runs through all 256 values, zero included, so a frame that
    // stopped at a zero byte, as texts do, would fail the comparison.
    for (int i = 0; i < 20000; ++i) message += static_cast<char>(i * 7);
    std::string stream;
    RecorderPackets::packetise(RecorderPackets::kVideo, bytesOf(message), [&](std::span<const std::uint8_t> packet) {
        stream.append(reinterpret_cast<const char*>(packet.data()), packet.size());
        return true;
    });
    // The client's own packets carry sub-type 0, which the reader collects.
    RecorderReassembler reader;
    KeptMessages kept;
    // Cut into uneven reads, one of them inside a header.
    for (std::size_t at = 0, step = 13; at < stream.size(); at += step, step = step * 3 % 9001 + 1)
        reader.feed(bytesOf(std::string_view(stream).substr(at, step)), kept);
    // The reads were 13, 40, 121, 364, 1093, 3280, 840 bytes and so on, against three packets.
    // They still give one frame, and with no bytes kept the reader stands exactly at a packet's
    // end.
    ASSERT_EQ(kept.frames.size(), 1u);
    EXPECT_EQ(kept.frames[0], message);
    EXPECT_EQ(reader.keptBytes(), 0u);
}

TEST(CameraRecorderReassembler, HandsOverTextsAndFramesAsTheyArrive) {
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        // An empty optional is a text packet whose bytes were not valid UTF-8: it is still
        // reported, only without a text.
        std::vector<std::optional<std::string>> texts;
        std::vector<std::string> frames;
    };
    // The arguments are type, sub-type, last flag and payload. Types 9 and 12 carry texts, 13
    // carries frames.
    const std::string one = recorderPacket(9, 0, true, "<a>1</a>");
    const std::string two = recorderPacket(12, 0, true, "<b>2</b>");
    const Case cases[] = {
        {"two packets in one read", {one + two}, {"<a>1</a>", "<b>2</b>"}, {}},
        {"a header split over reads", {one.substr(0, 10), one.substr(10, 10), one.substr(20)}, {"<a>1</a>"}, {}},
        {"a text ends at a zero byte", {recorderPacket(12, 0, false, std::string("ok\0junk", 7))}, {"ok"}, {}},
        {"text packets are not joined",
         {recorderPacket(12, 0, false, "par") + recorderPacket(12, 0, true, "ts")},
         {"par", "ts"},
         {}},
        {"invalid UTF-8 is no text", {recorderPacket(9, 0, true, "\xff\xfe")}, {std::nullopt}, {}},
        {"fragments of sub-types 0, 1 and 4 make one frame",
         {recorderPacket(13, 1, false, "AB") + recorderPacket(13, 0, false, "CD") + recorderPacket(13, 4, true, "EF")},
         {},
         {"ABCDEF"}},
        {"sub-type 2 with the last flag ends nothing",
         {recorderPacket(13, 1, false, "AB") + recorderPacket(13, 2, true, "zz") + recorderPacket(13, 0, true, "CD")},
         {},
         {"ABCD"}},
        {"type 20 is dropped",
         {recorderPacket(20, 0, true, "zz") + recorderPacket(13, 1, true, "K")},
         {},
         {"K"}},
        {"an empty payload ends a frame", {recorderPacket(13, 1, false, "AB") + recorderPacket(13, 0, true, "")}, {}, {"AB"}},
    };
    for (const auto& c : cases) {
        RecorderReassembler reader;
        KeptMessages kept;
        // All reads of a case go through one reader, so a header begun in one read is completed by
        // the next.
        for (const auto& read : c.reads) reader.feed(bytesOf(read), kept);
        EXPECT_EQ(kept.texts, c.texts) << c.name;
        EXPECT_EQ(kept.frames, c.frames) << c.name;
        // Packets that are skipped, by type or by sub-type, are no fault; the stream stays in step
        // because their lengths are right.
        EXPECT_FALSE(reader.fault()) << c.name;
    }
}

TEST(CameraRecorderReassembler, LengthsOutsideThePacketSizesAreAProtocolFault) {
    for (std::uint32_t length : {0u, 27u, 8221u, 0xffffffffu}) {
        RecorderReassembler reader;
        KeptMessages kept;
        // A good packet follows the bad one in the same read and must not come out: once a length
        // is wrong, there is no telling where the next packet starts.
        const auto result = reader.feed(bytesOf(recorderPacket(12, 0, true, "x", length) + recorderPacket(12, 0, true, "y")), kept);
        EXPECT_EQ(result, RecorderReassembler::Result::Fault) << length;
        EXPECT_TRUE(reader.fault()) << length;
        // No space is offered after a fault, so nothing more can be read into this reader.
        EXPECT_TRUE(reader.readSpace().empty()) << length;
        EXPECT_TRUE(kept.texts.empty()) << length;
    }
    // The bounds themselves frame.
    RecorderReassembler reader;
    KeptMessages kept;
    reader.feed(bytesOf(recorderPacket(12, 0, true, "") + recorderPacket(12, 0, true, std::string(8192, 'a'))), kept);
    EXPECT_FALSE(reader.fault());
    // Lengths 28 and 8,220 are both accepted, and the packet without payload counts as an empty
    // text.
    EXPECT_EQ(kept.texts.size(), 2u);
}

TEST(CameraRecorderReassembler, AnOversizedFrameIsDroppedUpToItsLastFragmentAndLoggedOnce) {
    auto log = std::make_shared<platform::MemoryLogSink>();
    // The sink takes the log lines for as long as the guard lives, which here is the whole test.
    auto guard = platform::installLogSink(log);
    RecorderReassembler reader;
    KeptMessages kept;
    const std::string full(8192, 'v');
    // 600 KB: 74 full fragments and a last one.
    for (int i = 0; i < 74; ++i) reader.feed(bytesOf(recorderPacket(13, i == 0 ? 1 : 0, false, full)), kept);
    // 64 fragments fill the buffer's 524,288 bytes, so the 65th is the first that does not fit,
    // and the kept bytes never go past the limit.
    EXPECT_LE(reader.frameBytes(), RecorderPackets::kMaxFrame);
    reader.feed(bytesOf(recorderPacket(13, 0, true, "end")), kept);
    // The closing "end" belongs to the dropped frame, so it must not come out as a small frame of
    // its own.
    EXPECT_TRUE(kept.frames.empty());
    EXPECT_EQ(reader.oversizedFrames(), 1);
    int lines = 0;
    // The comparison adds 1 for a matching line and 0 otherwise. Ten full fragments and the last
    // one came after the buffer was full, yet one line is wanted.
    for (const auto& record : log->records()) lines += record.message.find("is dropped") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The next frame is whole again; a frame of exactly the buffer's size passes.
    for (int i = 0; i < 64; ++i) reader.feed(bytesOf(recorderPacket(13, 0, i == 63, full)), kept);
    // 64 x 8,192 is exactly the limit, so the limit itself is allowed. Every fragment here has
    // sub-type 0, which shows that a frame need not begin with sub-type 1.
    ASSERT_EQ(kept.frames.size(), 1u);
    EXPECT_EQ(kept.frames[0].size(), RecorderPackets::kMaxFrame);
}

TEST(CameraRecorderReassembler, TellsWhenTheBytesInHandEndWithAFrame) {
    RecorderReassembler reader;
    KeptMessages kept;
    // An open frame asks for more. A complete text does so too, further down, because FrameEnded
    // speaks of frames alone.
    EXPECT_EQ(reader.feed(bytesOf(recorderPacket(13, 1, false, "A")), kept), RecorderReassembler::Result::NeedMore);
    EXPECT_EQ(reader.feed(bytesOf(recorderPacket(13, 0, true, "B")), kept), RecorderReassembler::Result::FrameEnded);
    EXPECT_EQ(reader.feed(bytesOf(recorderPacket(12, 0, true, "t")), kept), RecorderReassembler::Result::NeedMore);
}

}  // namespace
