#pragma once

#include <optional>
#include <string>
#include <string_view>

// The wallet envelope's two ciphers: requests go out under the wallet
// server's RSA public key (setting "walletPublicKey", Base64 of its DER
// SubjectPublicKeyInfo) in PKCS#1 v1.5 blocks of 117 bytes; replies come
// back in AES under the reply key (setting "walletReplyKey"). Both are the
// peer's protocol.
class YPEncrypto {
public:
    static constexpr std::string_view kPublicKeySetting = "walletPublicKey";
    static constexpr std::string_view kReplyKeySetting = "walletReplyKey";

    // The Base64 text of the joined cipher blocks of the text's UTF-8 bytes
    // ("" for an empty text); none when the key does not serve or a block
    // fails. "+" is left as it is: the body builder escapes it.
    static std::optional<std::string> YPEncryptWithString(std::string_view text);
    // The plain text of hexadecimal reply data, or none.
    static std::optional<std::string> YPDecryptWithString(std::string_view hex);
};
