/*
 * Turns Base64 text into bytes and back. Decoding looks characters up in a table built at compile
 * time and takes two paths: four alphabet characters at once while no partial group is held,
 * otherwise one at a time, gathering six bits each. Encoding is left to the platform.
 */
#include "app/common/xbase64.h"

#include <array>

#include "platform/crypto/base64.h"

namespace {

// Both marks have bits above the low six, so OR-ing four lookups gives 64 or more as soon as one
// of them is a mark.
constexpr std::uint8_t kSkip = 0xFF;
constexpr std::uint8_t kNotAscii = 0xFE;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = c < 0x80 ? kSkip : kNotAscii;
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = makeDecodeTable();

}  // namespace

platform::Bytes XBase64::dataFromBase64String(std::string_view text) {
    // Text that is not ASCII decodes to nothing at all.
    // Whole groups of four valid characters are decoded at once; any other
    // character (line breaks, padding, garbage) is skipped one at a time.
    platform::Bytes out(text.size() / 4 * 3 + 3);
    std::size_t written = 0;
    std::uint32_t group = 0;
    int held = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Only on a group boundary: while characters are held, the next four would straddle two
        // groups.
        if (held == 0 && end - p >= 4) {
            const std::uint32_t a = kDecode[p[0]], b = kDecode[p[1]], c = kDecode[p[2]], d = kDecode[p[3]];
            if ((a | b | c | d) < 64) {  // neither kSkip nor kNotAscii
                const std::uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
                out[written] = static_cast<std::uint8_t>(bits >> 16);
                out[written + 1] = static_cast<std::uint8_t>(bits >> 8);
                out[written + 2] = static_cast<std::uint8_t>(bits);
                written += 3;
                p += 4;
                continue;
            }
        }
        std::uint8_t sextet = kDecode[*p++];
        if (sextet == kNotAscii) return {};
        if (sextet == kSkip) continue;
        group = (group << 6) | sextet;
        if (++held == 4) {
            out[written] = static_cast<std::uint8_t>(group >> 16);
            out[written + 1] = static_cast<std::uint8_t>(group >> 8);
            out[written + 2] = static_cast<std::uint8_t>(group);
            written += 3;
            group = 0;
            held = 0;
        }
    }
    out.resize(written);
    // Bits short of a whole byte are dropped. "TWE=" holds 19, 22 and 4, together 79236: >> 10
    // gives 77 and the low byte of >> 2 gives 97, "Ma".
    if (held == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (held == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

std::string XBase64::base64EncodedString(std::span<const std::uint8_t> bytes) { return platform::base64Encode(bytes); }
