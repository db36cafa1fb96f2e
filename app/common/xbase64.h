#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

// The Base64 methods of the byte-string category: text to bytes as a class
// method, bytes to text as the bytes' own method.
struct XBase64 {
    // Lenient decoding of whatever a server or a settings file hands over: a
    // text holding any non-ASCII character gives empty bytes; every byte
    // outside the standard alphabet ("=", line breaks, spaces, the URL-safe
    // "-" and "_", ...) is skipped wherever it stands. Four alphabet
    // characters give three bytes; a final group of two gives one byte, of
    // three two bytes, and a lone final character nothing.
    static platform::Bytes dataFromBase64String(std::string_view text);

    // RFC 4648 standard alphabet with "=" padding, one line, ASCII.
    static std::string base64EncodedString(std::span<const std::uint8_t> bytes);
};
