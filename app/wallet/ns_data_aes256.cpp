/*
 * Encrypts and decrypts with AES-128 in ECB mode, whatever size the type names suggest. The
 * NSDataAES256 functions work on raw bytes, and the NSStringAES256 functions wrap them with hex
 * text on the encrypted side and UTF-8 on the plain side. Both directions take their key through
 * keyBytes, so they agree on it.
 */
#include "app/wallet/ns_data_aes256.h"

#include <array>

#include "platform/crypto/aes.h"
#include "platform/crypto/hex.h"
#include "platform/text/utf16.h"

namespace {

// Fits a key of any length into 16 bytes: a 20-character key loses its last 4, and a 5-character
// key is followed by 11 zero bytes.
std::array<std::uint8_t, 16> keyBytes(std::string_view key) {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size() && i < key.size(); ++i) bytes[i] = static_cast<std::uint8_t>(key[i]);
    return bytes;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<platform::Bytes> NSDataAES256::aes256_encrypt(std::span<const std::uint8_t> data, std::string_view key) {
    return platform::aes128EcbEncrypt(keyBytes(key), data);
}

std::optional<platform::Bytes> NSDataAES256::aes256_decrypt(std::span<const std::uint8_t> data, std::string_view key) {
    return platform::aes128EcbDecrypt(keyBytes(key), data);
}

std::optional<std::string> NSStringAES256::aes256_encrypt(std::string_view text, std::string_view key) {
    const platform::Bytes plain(text.begin(), text.end());
    auto cipher = NSDataAES256::aes256_encrypt(plain, key);
    if (!cipher || cipher->empty()) return std::nullopt;
    return platform::hexEncode(*cipher);
}

std::optional<platform::Bytes> NSStringAES256::hexPairs(std::string_view hex) {
    platform::Bytes bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    // A last digit without a partner must still be hex but adds no byte, so "4a7" gives the single
    // byte 74.
    if (hex.size() % 2 == 1 && hexDigit(hex.back()) < 0) return std::nullopt;
    return bytes;
}

std::optional<std::string> NSStringAES256::aes256_decrypt(std::string_view hex, std::string_view key) {
    auto cipher = hexPairs(hex);
    if (!cipher) return std::nullopt;
    auto plain = NSDataAES256::aes256_decrypt(*cipher, key);
    if (!plain || plain->empty()) return std::nullopt;
    std::string text(plain->begin(), plain->end());
    // Bytes that are not valid UTF-8, as a wrong key can produce, give the same nullopt as bad hex
    // or a failed decryption.
    if (!platform::isValidUtf8(text)) return std::nullopt;
    return text;
}
