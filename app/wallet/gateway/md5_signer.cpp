/*
 * Signs by hashing text and key together, and verifies by signing again. For the text "a=1" and
 * the key "K" the hashed bytes are "a=1K".
 */
#include "app/wallet/gateway/md5_signer.h"

#include <string>

#include "platform/crypto/digest.h"

std::string MD5Signer::sign(std::string_view key, std::string_view signText) {
    std::string text(signText);
    text += key;
    return platform::md5Hex(text);
}

bool MD5Signer::verify(std::string_view key, std::string_view signText, std::string_view signature) {
    const std::string expected = sign(key, signText);
    // Equal lengths are required before the loop, which indexes both texts by one counter.
    if (expected.size() != signature.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ signature[i]);
    return difference == 0;
}
