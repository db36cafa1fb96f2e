#pragma once

#include <string>
#include <string_view>

// The gateway's MD5 signature: the signing text with the key appended
// directly, as 32 lower-case hex digits of its UTF-8 bytes.
class MD5Signer {
public:
    static std::string sign(std::string_view key, std::string_view signText);
    // Whether `signature` is the signature of the text (compared in
    // constant time; case matters, as the gateway writes lower case).
    static bool verify(std::string_view key, std::string_view signText, std::string_view signature);

    MD5Signer() = delete;
};
