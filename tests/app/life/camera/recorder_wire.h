/*
 * Builds raw recorder packets and collects what the reassembler makes of them. A test joins
 * packets as strings, views them as bytes through bytesOf, and reads the copies KeptMessages has
 * gathered.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/life/camera/recorder_packets.h"

// Test helpers: one packet of the recorder's framing with every header
// field chosen, and a sink that keeps what the reassembler handed over.
inline std::string recorderPacket(std::uint8_t type, std::uint8_t subType, bool last, std::string_view payload,
                                  std::optional<std::uint32_t> lengthField = std::nullopt) {
    // Left out, the length counts header and payload: 3 payload bytes give 31, stored low byte
    // first as 1F 00 00 00. A given lengthField can contradict the payload.
    const std::uint32_t length = lengthField.value_or(static_cast<std::uint32_t>(payload.size() + 28));
    std::string out(28, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(length >> (8 * i));
    out[5] = 9;
    out[6] = static_cast<char>(type);
    out[7] = static_cast<char>(subType);
    out[25] = last ? 1 : 0;
    return out + std::string(payload);
}

struct KeptMessages : RecorderReassembler::Sink {
    std::vector<std::optional<std::string>> texts;
    std::vector<std::string> frames;
    void text(std::optional<std::string> text) override { texts.push_back(std::move(text)); }
    void frame(std::span<const std::uint8_t> frame) override {
        // The span only views the bytes, so they are copied to outlast the call.
        frames.emplace_back(reinterpret_cast<const char*>(frame.data()), frame.size());
    }
};

// The span borrows the text's storage, which must outlive it.
inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
