/*
 * Converts between bytes and Base64 text. The encoder walks the input three bytes at a time and
 * pads the tail. Both decoders work out how many trailing '=' to drop and hand the rest to
 * decodeUnpadded, which looks up each character and refuses those outside the alphabet; the
 * lenient one first makes a copy without whitespace. The decode table is built from the same
 * alphabet string the encoder indexes, so the two directions cannot drift apart.
 */
#include "platform/crypto/base64.h"

#include <array>

namespace platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts kAlphabet at compile time. Valid entries are 0 to 63 and the rest stay -1, so the sign
// alone tells a bad character from a good one.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto kDecode = makeDecodeTable();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Decodes alphabet characters only (no padding, no whitespace); a final
// group of 2 or 3 characters yields 1 or 2 bytes. A lone final character
// cannot encode a byte and is rejected.
std::optional<Bytes> decodeUnpadded(std::string_view text) {
    if (text.size() % 4 == 1) return std::nullopt;
    // Each full group gives 3 bytes, and a tail of 2 or 3 characters gives 1 or 2 more: 7
    // characters make 7 / 4 * 3 + (3 - 1) = 5 bytes.
    Bytes out(text.size() / 4 * 3 + (text.size() % 4 == 0 ? 0 : text.size() % 4 - 1));
    // Where char is signed, a byte of 0x80 or above would index before the table without this
    // cast.
    auto value = [](char c) { return kDecode[static_cast<unsigned char>(c)]; };
    // Plain pointers: stores through a uint8_t* could alias the vector's
    // own fields and would force reloads at every byte.
    const char* in = text.data();
    const char* end = in + text.size();
    std::uint8_t* o = out.data();
    bool bad = false;
    for (; end - in >= 4; in += 4) {
        int a = value(in[0]), b = value(in[1]), c = value(in[2]), d = value(in[3]);
        // A single -1 makes the whole OR negative, so one test covers four characters and the
        // verdict is read once, after the loop.
        bad |= (a | b | c | d) < 0;
        // The first character lands highest: "TWFu" looks up as 19, 22, 5, 46, which combine to
        // 0x4D616E, the bytes of "Man".
        std::uint32_t n = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | std::uint32_t(d);
        o[0] = static_cast<std::uint8_t>(n >> 16);
        o[1] = static_cast<std::uint8_t>(n >> 8);
        o[2] = static_cast<std::uint8_t>(n);
        o += 3;
    }
    std::ptrdiff_t rest = end - in;
    // The length check at the top leaves 0, 2 or 3 characters here, so in[1] exists whenever this
    // runs.
    if (rest >= 2) {
        int a = value(in[0]), b = value(in[1]), c = rest == 3 ? value(in[2]) : 0;
        bad |= (a | b | c) < 0;
        std::uint32_t n = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6);
        o[0] = static_cast<std::uint8_t>(n >> 16);
        if (rest == 3) o[1] = static_cast<std::uint8_t>(n >> 8);
    }
    if (bad) return std::nullopt;
    return out;
}

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> data) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.resize((data.size() + 2) / 3 * 4);
    std::size_t o = 0;
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        std::uint32_t n = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out[o++] = kAlphabet[(n >> 18) & 63];
        out[o++] = kAlphabet[(n >> 12) & 63];
        out[o++] = kAlphabet[(n >> 6) & 63];
        out[o++] = kAlphabet[n & 63];
    }
    std::size_t rest = data.size() - i;
    if (rest > 0) {
        // Missing low bytes count as zero bits: the single byte 0x4D becomes "TQ==".
        std::uint32_t n = std::uint32_t{data[i]} << 16;
        if (rest == 2) n |= std::uint32_t{data[i + 1]} << 8;
        out[o++] = kAlphabet[(n >> 18) & 63];
        out[o++] = kAlphabet[(n >> 12) & 63];
        out[o++] = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out[o++] = '=';
    }
    return out;
}

std::string base64Encode(std::string_view text) {
    return base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<Bytes> base64Decode(std::string_view text) {
    // Empty text passes this test and decodes to empty Bytes, not nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    // A third '=' (or one anywhere else) fails the alphabet check below.
    return decodeUnpadded(text.substr(0, text.size() - padding));
}

std::optional<Bytes> base64DecodeLenient(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!isSpace(c)) compact.push_back(c);
    std::string_view body = compact;
    std::size_t padding = 0;
    while (padding < 2 && padding < body.size() && body[body.size() - 1 - padding] == '=') ++padding;
    // Padding may be left out, but if present it must complete the group: "TQ" and "TQ==" both
    // decode, "TQ=" does not.
    if (padding > 0 && body.size() % 4 != 0) return std::nullopt;  // padded, but wrongly
    return decodeUnpadded(body.substr(0, body.size() - padding));
}

}  // namespace platform
