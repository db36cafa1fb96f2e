/*
 * Enciphers bytes block by block with an RSA public key, checks signatures over SHA-1 digests, and
 * keeps tagged public keys in a store in memory. Keys may come wrapped in a header, which
 * stripPublicKeyHeader cuts off, or as bare key bits; either way SecKey::fromKeyBits turns the
 * bits into an immutable shared object. encrypt() takes its key from a small cache of recent
 * imports, while addPublicKey goes through the store and returns what the store holds. Store and
 * cache each have their own mutex, which is released while a key is being parsed.
 */
#include "app/common/sec_key_wrapper.h"

#include <algorithm>
#include <array>
#include <climits>
#include <mutex>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "app/common/xbase64.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/openssl_handles.h"

namespace {

using platform::Bytes;

// PKCS#1 RSAPublicKey DER spanning the whole input, or null.
platform::EvpPkeyPtr parseKeyBits(std::span<const std::uint8_t> bits) {
    // The parser takes its length as a long, so a larger size would be changed by the cast.
    if (bits.empty() || bits.size() > static_cast<std::size_t>(LONG_MAX)) return nullptr;
    const unsigned char* p = bits.data();
    platform::EvpPkeyPtr key(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(bits.size())));
    // The parser moves p past what it read. If p stops short of the end, there are bytes after the
    // key, and the input is refused.
    if (key && p != bits.data() + bits.size()) key.reset();
    // A failed parse leaves entries in OpenSSL's per-thread error queue, where a later call on
    // this thread could mistake them for its own.
    ERR_clear_error();
    return key;
}

// The keys encrypt() imported lately, by their bits: callers encipher form
// after form with the same server key, and importing it is most of the
// work for a short form. Keys are immutable, so a kept one stays right.
class ImportedKeys {
public:
    // A hit does not move the key to the front, so the order is that of import, not of use, and
    // the oldest import leaves first.
    SecKeyRef get(std::span<const std::uint8_t> bits) {
        {
            std::lock_guard lock(mutex_);
            for (const SecKeyRef& key : keys_)
                if (std::equal(bits.begin(), bits.end(), key->keyBits().begin(), key->keyBits().end())) return key;
        }
        // Two threads that miss on the same bits may both import them; the cache then holds two
        // equal entries, and either serves.
        SecKeyRef key = SecKey::fromKeyBits(bits);  // imported outside the lock
        if (!key) return nullptr;
        std::lock_guard lock(mutex_);
        keys_.insert(keys_.begin(), key);
        // The fifth import drops the first. A caller still holding that key keeps it alive through
        // its own reference.
        if (keys_.size() > kKept) keys_.pop_back();
        return key;
    }

private:
    static constexpr std::size_t kKept = 4;
    std::mutex mutex_;
    std::vector<SecKeyRef> keys_;  // most recent first
};

ImportedKeys& importedKeys() {
    static ImportedKeys keys;
    return keys;
}

// Clears the encryption tag however encrypt() leaves.
struct EncryptionTagCleaner {
    ~EncryptionTagCleaner() { SecKeyStore::shared().remove(SecKeyWrapper::kEncryptionKeyTag); }
};

}  // namespace

// ---- SecKey

std::shared_ptr<const SecKey> SecKey::fromKeyBits(std::span<const std::uint8_t> keyBits) {
    // This parse checks that the bits are one whole key; the next one builds the object used for
    // enciphering. Both must succeed.
    if (!parseKeyBits(keyBits)) return nullptr;
    auto key = platform::RsaPublicKey::fromDER(keyBits);
    if (!key) return nullptr;
    // The bits are copied, so the caller's buffer may go. The cache compares this copy and
    // verifySignature parses it again.
    return std::shared_ptr<const SecKey>(new SecKey(std::move(*key), Bytes(keyBits.begin(), keyBits.end())));
}

// ---- SecKeyStore

SecKeyStore& SecKeyStore::shared() {
    static SecKeyStore store;
    return store;
}

std::optional<SecPersistentKeyRef> SecKeyStore::add(std::string_view tag, std::span<const std::uint8_t> keyBits) {
    {
        std::lock_guard lock(mutex_);
        // A taken tag is refused before the costly parse, and its key is not overwritten.
        if (items_.find(tag) != items_.end()) return std::nullopt;
    }
    SecKeyRef key = SecKey::fromKeyBits(keyBits);  // parsed outside the lock
    if (!key) return std::nullopt;
    std::lock_guard lock(mutex_);
    // The lock was released during the parse, so the tag is tested again, this time in one step
    // with the insertion.
    auto [it, inserted] = items_.try_emplace(std::string(tag));
    if (!inserted) return std::nullopt;  // another thread filled the tag meanwhile
    // The id goes up with each key added, and neither remove() nor clear() sets it back, so a ref
    // to a removed key does not come to match a newer one.
    it->second = Item{SecPersistentKeyRef{++lastId_}, std::move(key)};
    return it->second.ref;
}

SecKeyRef SecKeyStore::keyForPersistentRef(SecPersistentKeyRef ref) const {
    std::lock_guard lock(mutex_);
    // The map is ordered by tag, so finding a ref means going through the items.
    for (const auto& [tag, item] : items_)
        if (item.ref == ref) return item.key;
    return nullptr;
}

SecKeyRef SecKeyStore::keyForTag(std::string_view tag) const {
    std::lock_guard lock(mutex_);
    auto it = items_.find(tag);
    return it == items_.end() ? nullptr : it->second.key;
}

std::size_t SecKeyStore::remove(std::string_view tag) {
    std::lock_guard lock(mutex_);
    auto it = items_.find(tag);
    if (it == items_.end()) return 0;
    items_.erase(it);
    return 1;
}

std::size_t SecKeyStore::count(std::string_view tag) const {
    std::lock_guard lock(mutex_);
    return items_.find(tag) == items_.end() ? 0 : 1;
}

std::size_t SecKeyStore::size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void SecKeyStore::clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

// ---- SecKeyWrapper

std::optional<Bytes> SecKeyWrapper::encrypt(std::span<const std::uint8_t> plain,
                                            std::span<const std::uint8_t> publicKey) {
    // Declared first so that its destructor runs on each return below, failures included. Whatever
    // is under the encryption tag is gone after any call.
    EncryptionTagCleaner cleaner;
    // The caller's key goes straight into a key object: whatever sits in the
    // store under the tag is never consulted.
    auto bits = stripPublicKeyHeader(publicKey);
    if (!bits) return std::nullopt;
    SecKeyRef key = importedKeys().get(*bits);
    if (!key) return std::nullopt;

    const std::size_t blockSize = key->blockSize();
    Bytes cipher;
    // The division rounds up: one byte more than two full pieces counts as three, which with
    // 128-byte blocks reserves 384 bytes. Empty input gives an empty result, not nullopt.
    cipher.reserve((plain.size() + kPieceSize - 1) / kPieceSize * blockSize);
    for (std::size_t offset = 0; offset < plain.size(); offset += kPieceSize) {
        auto piece = plain.subspan(offset, std::min(kPieceSize, plain.size() - offset));
        // PKCS#1 v1.5 padding takes at least 11 bytes of a block, so a 128-byte block carries at
        // most 117 bytes of text. kPieceSize has to fit the smallest key in use.
        auto block = key->rsaKey().encryptPKCS1(piece);
        // One failed piece discards the whole result. Blocks of equal size let the receiver cut
        // the cipher text without any separators.
        if (!block || block->size() != blockSize) return std::nullopt;
        cipher.insert(cipher.end(), block->begin(), block->end());
    }
    return cipher;
}

std::optional<Bytes> SecKeyWrapper::stripPublicKeyHeader(std::span<const std::uint8_t> key) {
    // SEQUENCE { AlgorithmIdentifier rsaEncryption NULL, BIT STRING { RSAPublicKey } }
    static constexpr std::array<std::uint8_t, 15> kRsaAlgorithm = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                                                   0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
    const std::size_t size = key.size();
    if (size == 0 || key[0] != 0x30) return std::nullopt;
    if (size < 2) return std::nullopt;
    // Above 0x80, the low seven bits tell how many length bytes follow: 0x82 means two, so the
    // algorithm part starts at index 4. A short length puts it at 2.
    std::size_t i = key[1] > 0x80 ? 2 + (key[1] - 0x80u) : 2;
    // i is tested against size first because the unsigned subtraction would wrap. The second test
    // keeps the comparison below inside the input.
    if (i > size || size - i < kRsaAlgorithm.size()) return std::nullopt;
    if (!std::equal(kRsaAlgorithm.begin(), kRsaAlgorithm.end(), key.begin() + static_cast<std::ptrdiff_t>(i)))
        return std::nullopt;
    i += kRsaAlgorithm.size();
    if (i >= size || key[i] != 0x03) return std::nullopt;
    i += 1;
    if (i >= size) return std::nullopt;
    // i stands on the length byte itself, so it is skipped too: 0x82 moves i by 3, a short length
    // by 1.
    i += key[i] > 0x80 ? (key[i] - 0x80u) + 1 : 1;
    // The first content byte of a BIT STRING counts its unused bits; it must be 0, as the key is
    // made of whole bytes.
    if (i >= size || key[i] != 0x00) return std::nullopt;
    i += 1;
    // With two-byte lengths in both places, i has gone through 4, 19, 20, 23 and 24, so the key
    // bits start at index 24.
    return Bytes(key.begin() + static_cast<std::ptrdiff_t>(i), key.end());
}

SecKeyRef SecKeyWrapper::addPublicKey(std::string_view tag, std::span<const std::uint8_t> keyBits) {
    if (auto ref = SecKeyStore::shared().add(tag, keyBits)) return getKeyRefWithPersistentKeyRef(*ref);
    // Reached when the tag is taken or the bits do not parse. A taken tag yields the key already
    // there, whatever bits were passed, so call removePublicKey first to change it; a free tag
    // yields null.
    return SecKeyStore::shared().keyForTag(tag);
}

SecKeyRef SecKeyWrapper::addPublicKey(std::string_view tag, std::string_view keyString) {
    auto bits = stripPublicKeyHeader(XBase64::dataFromBase64String(keyString));
    if (!bits) return nullptr;
    return addPublicKey(tag, std::span<const std::uint8_t>(*bits));
}

SecKeyRef SecKeyWrapper::getKeyRefWithPersistentKeyRef(SecPersistentKeyRef ref) {
    return SecKeyStore::shared().keyForPersistentRef(ref);
}

void SecKeyWrapper::removePublicKey(std::string_view tag) { SecKeyStore::shared().remove(tag); }

bool SecKeyWrapper::verifySignature(std::span<const std::uint8_t> plain, const SecKeyRef& key,
                                    std::span<const std::uint8_t> signature) {
    // An RSA signature is as long as the key's modulus, so another length is refused before any
    // hashing.
    if (!key || signature.size() != key->blockSize()) return false;
    Bytes digest = getHashBytes(plain);
    if (digest.size() != 20) return false;
    platform::EvpPkeyPtr pkey = parseKeyBits(key->keyBits());
    if (!pkey) return false;
    platform::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.get(), nullptr));
    Bytes recovered(key->blockSize());
    // Holds the buffer's capacity going in and the recovered length coming out. The chain below
    // compares that length with the digest's before the bytes, so the comparison stays within what
    // was recovered.
    std::size_t recoveredSize = recovered.size();
    // No digest is set on the context, so the recovered block is the signed
    // bytes themselves, compared with the digest directly.
    bool ok = ctx && EVP_PKEY_verify_recover_init(ctx.get()) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1 &&
              EVP_PKEY_verify_recover(ctx.get(), recovered.data(), &recoveredSize, signature.data(),
                                      signature.size()) == 1 &&
              recoveredSize == digest.size() && CRYPTO_memcmp(recovered.data(), digest.data(), digest.size()) == 0;
    ERR_clear_error();
    return ok;
}

Bytes SecKeyWrapper::getHashBytes(std::span<const std::uint8_t> bytes) { return platform::sha1(bytes); }
