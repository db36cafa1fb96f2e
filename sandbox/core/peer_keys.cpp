/*
 * Keeps a data folder's keys stable between runs: each loader reads its file, uses what it finds
 * if the shape is right, and otherwise makes a fresh value and writes it over the file.
 * loadOrMakePeerKeys() runs the loaders for the three keys and registers the two shared texts with
 * the log redactor before returning them. addPeerKeySettings() then copies the public half and
 * both texts into the settings.
 */
#include "sandbox/core/peer_keys.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/crypto/base64.h"
#include "platform/crypto/random_bytes.h"
#include "platform/log/redactor.h"
#include "platform/store/atomic_file.h"
#include "platform/text/text_utils.h"

namespace fs = std::filesystem;

namespace sandbox {

namespace {

constexpr const char* kWalletKeyFile = "wallet-rsa-key.der";
constexpr const char* kWalletReplyKeyFile = "wallet-reply-key";
constexpr unsigned kWalletKeyBits = 1024;
constexpr std::size_t kWalletReplyKeyLength = 16;

fs::path ownedFile(const std::string& dataDir, std::string_view fileName) {
    const fs::path folder(dataDir);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    return folder / std::string(fileName);
}

void writeOwnerOnly(const fs::path& file, std::string_view bytes) {
    if (!platform::writeFileAtomically(file.string(), std::string(bytes), 0600))
        throw std::runtime_error("cannot write " + file.string());
}

// Narrows a file whose mode was widened since it was written. The error is dropped, so a failed
// change of mode does not keep a readable key from being used.
void keepOwnerOnly(const fs::path& file) {
    std::error_code error;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
}

}  // namespace

std::string PeerKeys::walletPublicKeyBase64() const { return platform::base64Encode(walletKey.publicKeyDER()); }

platform::RsaPrivateKey loadOrMakeRsaKey(const std::string& dataDir, std::string_view fileName, unsigned bits) {
    const fs::path file = ownedFile(dataDir, fileName);
    if (auto kept = platform::readFile(file.string())) {
        const platform::Bytes der(kept->begin(), kept->end());
        // `bits` has to be a multiple of 8, or the size in whole bytes could never equal it and
        // each start would make a new key. A 1024-bit key has 128 bytes.
        if (auto key = platform::RsaPrivateKey::fromDER(der); key && key->sizeInBytes() * 8 == bits) {
            keepOwnerOnly(file);
            return *key;
        }
    }
    // Replaces an unusable file too; a public half handed out earlier then no longer fits.
    auto key = platform::RsaPrivateKey::generate(bits);
    if (!key) throw std::runtime_error("cannot make an RSA key for " + file.string());
    const auto der = key->toDER();
    writeOwnerOnly(file, std::string_view(reinterpret_cast<const char*>(der.data()), der.size()));
    return *key;
}

// `alphabet` needs 1 to 256 characters: none would divide by zero, and more than 256 would bring
// the limit to 0, so the drawing would never end.
std::string loadOrMakeSecretText(const std::string& dataDir, std::string_view fileName, std::size_t length,
                                 std::string_view alphabet) {
    const fs::path file = ownedFile(dataDir, fileName);
    if (auto kept = platform::readFile(file.string())) {
        // Trimming removes the line break written after the text below, which would otherwise fail
        // the length test.
        std::string text = platform::trimWhitespace(*kept);
        if (text.size() == length && text.find_first_not_of(alphabet) == std::string::npos) {
            keepOwnerOnly(file);
            return text;
        }
    }
    // Bytes below the largest multiple of the alphabet's size map evenly,
    // the rest are drawn again.
    const unsigned limit = 256 - 256 % static_cast<unsigned>(alphabet.size());
    std::string text;
    while (text.size() < length) {
        auto bytes = platform::randomBytes(length);
        if (!bytes) throw std::runtime_error("no random source for " + file.string());
        // With the 62 default characters the limit is 248, so bytes 248 to 255 are dropped and
        // byte 65 picks index 3; with 16 characters the limit is 256 and no byte is dropped.
        for (auto b : *bytes)
            if (b < limit && text.size() < length) text += alphabet[b % alphabet.size()];
    }
    writeOwnerOnly(file, text + "\n");
    return text;
}

PeerKeys loadOrMakePeerKeys(const std::string& dataDir) {
    PeerKeys keys{loadOrMakeRsaKey(dataDir, kWalletKeyFile, kWalletKeyBits),
                  loadOrMakeSecretText(dataDir, kWalletReplyKeyFile, kWalletReplyKeyLength),
                  loadOrMakeSecretText(dataDir, "gateway-md5-key", 64, "0123456789ABCDEF")};
    platform::Redactor::shared().registerSecret(keys.walletReplyKey);
    platform::Redactor::shared().registerSecret(keys.gatewayMd5Key);
    return keys;
}

void addPeerKeySettings(platform::Value& settings, const PeerKeys& keys) {
    settings.set("walletPublicKey", keys.walletPublicKeyBase64());
    settings.set("walletReplyKey", keys.walletReplyKey);
    settings.set("paymentGatewayMd5Key", keys.gatewayMd5Key);
}

}  // namespace sandbox
