#include "app/common/xbase64.h"

#include <array>

#include "platform/crypto/base64.h"

namespace {

constexpr std::uint8_t kSkip = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) entry = kSkip;
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = makeDecodeTable();

}  // namespace

platform::Bytes XBase64::dataFromBase64String(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return {};

    platform::Bytes out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int held = 0;
    for (char c : text) {
        std::uint8_t sextet = kDecode[static_cast<unsigned char>(c)];
        if (sextet == kSkip) continue;
        group = (group << 6) | sextet;
        if (++held == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            held = 0;
        }
    }
    if (held == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (held == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

std::string XBase64::base64EncodedString(std::span<const std::uint8_t> bytes) { return platform::base64Encode(bytes); }
