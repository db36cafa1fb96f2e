#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/crypto/rsa_public_key.h"

// An imported RSA public key: the parsed key and the PKCS#1 RSAPublicKey DER
// ("key bits") it was made from. Immutable; share it freely.
class SecKey {
public:
    // Empty unless the bits are exactly one PKCS#1 RSAPublicKey DER.
    static std::shared_ptr<const SecKey> fromKeyBits(std::span<const std::uint8_t> keyBits);

    const platform::RsaPublicKey& rsaKey() const { return key_; }
    const platform::Bytes& keyBits() const { return bits_; }
    // Bytes of one cipher block or signature: 128 for a 1024-bit key.
    std::size_t blockSize() const { return key_.sizeInBytes(); }

private:
    SecKey(platform::RsaPublicKey key, platform::Bytes bits) : key_(std::move(key)), bits_(std::move(bits)) {}

    platform::RsaPublicKey key_;
    platform::Bytes bits_;
};

// A key reference; empty for "no key".
using SecKeyRef = std::shared_ptr<const SecKey>;

// Names one stored item for as long as it stays in the store; never reused.
struct SecPersistentKeyRef {
    std::uint64_t id = 0;
    bool operator==(const SecPersistentKeyRef&) const = default;
};

// The process's key store: RSA public-key items (class "key", type RSA, so
// both are implied), each filed under an application tag and holding its key
// bits. At most one item per tag, as the platform's store keeps it: adding
// under a tag already in use fails. Documented singleton; safe from any
// thread.
class SecKeyStore {
public:
    static SecKeyStore& shared();

    // The new item's persistent reference; nullopt when the tag is taken or
    // the bits are not an RSA public key.
    std::optional<SecPersistentKeyRef> add(std::string_view tag, std::span<const std::uint8_t> keyBits);
    SecKeyRef keyForPersistentRef(SecPersistentKeyRef ref) const;
    SecKeyRef keyForTag(std::string_view tag) const;
    // Deletes the tag's items; how many there were.
    std::size_t remove(std::string_view tag);

    std::size_t count(std::string_view tag) const;
    std::size_t size() const;
    void clear();

private:
    struct Item {
        SecPersistentKeyRef ref;
        SecKeyRef key;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Item, std::less<>> items_;  // by tag
    std::uint64_t lastId_ = 0;
};

// RSA public-key encryption (PKCS#1 v1.5, 117-byte pieces) and the key
// store's import, lookup and removal operations, plus a raw signature check.
class SecKeyWrapper {
public:
    // The tag encrypt() clears from the key store on every call. encrypt()
    // never reads a key from it: a key left there by anybody must not stand
    // in for the one the caller passed.
    static constexpr std::string_view kEncryptionKeyTag = "PtzkyqqBakddkMiz5";
    // Plain bytes per cipher block, whatever the key size (the PKCS#1 v1.5
    // limit of a 1024-bit key).
    static constexpr std::size_t kPieceSize = 117;

    // Enciphers the plain bytes with the key of an X.509 SubjectPublicKeyInfo,
    // one key-sized block per 117-byte piece. Empty plain bytes give empty
    // bytes; a header that is not RSA, a key that does not import or a piece
    // that does not encrypt give nullopt.
    static std::optional<platform::Bytes> encrypt(std::span<const std::uint8_t> plain,
                                                  std::span<const std::uint8_t> publicKey);

    // The PKCS#1 key bits inside a SubjectPublicKeyInfo, by walking its
    // header; nullopt when the header is not an rsaEncryption one or the
    // input ends early.
    static std::optional<platform::Bytes> stripPublicKeyHeader(std::span<const std::uint8_t> publicKey);

    // Files the key bits under the tag and answers their key. When the tag
    // is taken already, the key stored there is answered instead of the new
    // bits (and none when the bits could not be stored and nothing is there).
    static SecKeyRef addPublicKey(std::string_view tag, std::span<const std::uint8_t> keyBits);
    // The same from the Base64 text of a SubjectPublicKeyInfo. The item stays
    // in the store.
    static SecKeyRef addPublicKey(std::string_view tag, std::string_view keyString);

    static SecKeyRef getKeyRefWithPersistentKeyRef(SecPersistentKeyRef ref);
    // Deletes every item under the tag.
    static void removePublicKey(std::string_view tag);

    // Raw PKCS#1 v1.5 check of a signature over the SHA-1 digest of the
    // plain bytes (the 20 digest bytes are what is signed, with no DigestInfo
    // around them). False for no key or a signature of the wrong size.
    static bool verifySignature(std::span<const std::uint8_t> plain, const SecKeyRef& key,
                                std::span<const std::uint8_t> signature);

    // SHA-1 of the bytes, 20 raw bytes.
    static platform::Bytes getHashBytes(std::span<const std::uint8_t> bytes);
};
