#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

// NSData(AES256): AES-128 in ECB mode with PKCS#7 padding under a key text,
// whose first 16 UTF-8 bytes are the key (a shorter text padded with zero
// bytes). The wallet server's reply cipher, so the mode is the peer's.
class NSDataAES256 {
public:
    static std::optional<platform::Bytes> aes256_encrypt(std::span<const std::uint8_t> data, std::string_view key);
    // None when the length or the padding does not check out.
    static std::optional<platform::Bytes> aes256_decrypt(std::span<const std::uint8_t> data, std::string_view key);
};

// NSString(AES256): the same on texts, the cipher side in hexadecimal.
class NSStringAES256 {
public:
    // Lower-case hex of the cipher of the text's UTF-8 bytes; none when that
    // is missing or empty.
    static std::optional<std::string> aes256_encrypt(std::string_view text, std::string_view key);
    // Reads the text two characters at a time as hex bytes (either case; an
    // odd last character is ignored; any non-hex character gives none),
    // deciphers and answers the plain text: none when deciphering fails or
    // gives an empty or non-UTF-8 text.
    static std::optional<std::string> aes256_decrypt(std::string_view hex, std::string_view key);

    // The hex reading above, on its own.
    static std::optional<platform::Bytes> hexPairs(std::string_view hex);
};
