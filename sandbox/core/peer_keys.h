#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/crypto/rsa_private_key.h"
#include "platform/value/value.h"

namespace sandbox {

// The keys of a data folder for the servers whose protocols encipher: made
// at the folder's first use and kept in it, each private half in a file the
// owner alone reads. The program is handed the public halves and the shared
// texts through the settings (`--settings`, Sandbox::settings()).
struct PeerKeys {
    // The wallet server's RSA pair: requests come enciphered with its public half.
    platform::RsaPrivateKey walletKey;
    // The wallet's 16-character AES reply key.
    std::string walletReplyKey;
    // The payment gateway's signing key: 64 upper-case hex characters.
    std::string gatewayMd5Key;

    // Base64 of the wallet key's DER SubjectPublicKeyInfo (216 characters).
    std::string walletPublicKeyBase64() const;
};

// The folder's keys, made when missing. Throws std::runtime_error when they
// can be neither read nor made.
PeerKeys loadOrMakePeerKeys(const std::string& dataDir);
// Adds the settings that hand the keys over ("walletPublicKey",
// "walletReplyKey", "paymentGatewayMd5Key").
void addPeerKeySettings(platform::Value& settings, const PeerKeys& keys);

inline constexpr std::string_view kSecretAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The general makers: an RSA private key kept as PKCS#8 DER, and a random
// text of letters and digits, each in "<data>/<file>" (0600).
platform::RsaPrivateKey loadOrMakeRsaKey(const std::string& dataDir, std::string_view fileName, unsigned bits);
// `alphabet` is the characters the text is drawn from.
std::string loadOrMakeSecretText(const std::string& dataDir, std::string_view fileName, std::size_t length,
                                 std::string_view alphabet = kSecretAlphabet);

}  // namespace sandbox
