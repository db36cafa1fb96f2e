#pragma once

#include <optional>
#include <string>
#include <string_view>

// MD5 (RFC 1321) of a text's UTF-8 bytes up to its first NUL, as 32
// lower-case hex digits: md5Digest for the newer request layer,
// ZKOldmd5Digest for the older one (the same digest).
class md5Digest {
public:
    md5Digest() = delete;
    static std::string MD5Digest(std::string_view text);
};

class ZKOldmd5Digest {
public:
    ZKOldmd5Digest() = delete;
    static std::string MD5Digest(std::string_view text) { return md5Digest::MD5Digest(text); }
};
