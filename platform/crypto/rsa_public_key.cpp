/*
 * Loads RSA public keys and uses them for PKCS#1 v1.5 encryption and signature checks. PEM and
 * Base64 text are both reduced to DER and meet in fromDER, which checks key type and size and
 * wraps the key in a State shared by copies. Encryption borrows the context cached in State if its
 * mutex is free and otherwise builds one for the call. Verification makes a fresh digest context
 * each time and needs only the parsed key, so it takes no lock.
 */
#include "platform/crypto/rsa_public_key.h"

#include <climits>
#include <mutex>
#include <string>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/openssl_handles.h"

namespace platform {

namespace {

// Parses one DER structure that must span the whole input.
EVP_PKEY* parseWhole(std::span<const std::uint8_t> der, bool spki) {
    // The d2i functions take a long, so a larger size must stop here before the cast could change
    // it.
    if (der.empty() || der.size() > static_cast<std::size_t>(LONG_MAX)) return nullptr;
    const unsigned char* p = der.data();
    long length = static_cast<long>(der.size());
    EVP_PKEY* key = spki ? d2i_PUBKEY(nullptr, &p, length) : d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, length);
    // d2i leaves p just after the structure it read. With three extra bytes in the input, p stops
    // three short of the end and the key is refused.
    if (key && p != der.data() + der.size()) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

}  // namespace

// The parsed key, and an encryption context set up for it: setting one up
// costs about as much as the RSA operation itself, so it is kept for reuse
// by whichever thread gets it; a thread that finds it busy makes its own.
struct RsaPublicKey::State {
    // Set before the State is shared and not replaced afterwards, so it is read without the mutex.
    EvpPkeyPtr key;
    std::mutex mutex;
    EvpPkeyCtxPtr encryptor;  // guarded by mutex
};

RsaPublicKey::RsaPublicKey(std::shared_ptr<State> state, std::size_t size) : state_(std::move(state)), size_(size) {}

std::optional<RsaPublicKey> RsaPublicKey::fromDER(std::span<const std::uint8_t> der) {
    EvpPkeyPtr key(parseWhole(der, true));
    if (!key) key.reset(parseWhole(der, false));
    // SubjectPublicKeyInfo can carry other key types, such as EC, which parse well in the first
    // attempt and are turned away here.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        ERR_clear_error();
        return std::nullopt;
    }
    ERR_clear_error();  // the failed first attempt may have left entries
    int size = EVP_PKEY_get_size(key.get());
    // Below 512 bits PKCS#1 v1.5 leaves next to no room for a payload.
    if (size < 64) return std::nullopt;
    auto state = std::make_shared<State>();
    state->key = std::move(key);
    return RsaPublicKey(std::move(state), static_cast<std::size_t>(size));
}

std::optional<RsaPublicKey> RsaPublicKey::fromPEM(std::string_view pem) {
    static constexpr std::string_view kBegin = "-----BEGIN ";
    static constexpr std::string_view kDashes = "-----";
    // Text before the first BEGIN line is skipped, but only that first block is considered: if its
    // label is another one, later blocks are not searched.
    std::size_t begin = pem.find(kBegin);
    if (begin == std::string_view::npos) return std::nullopt;
    std::size_t labelStart = begin + kBegin.size();
    std::size_t labelEnd = pem.find(kDashes, labelStart);
    if (labelEnd == std::string_view::npos) return std::nullopt;
    std::string_view label = pem.substr(labelStart, labelEnd - labelStart);
    if (label != "PUBLIC KEY" && label != "RSA PUBLIC KEY") return std::nullopt;
    std::size_t bodyStart = labelEnd + kDashes.size();
    // The END line must repeat the label. Beyond that the label decides nothing, as fromDER tries
    // both DER forms.
    std::string end = "-----END " + std::string(label) + "-----";
    std::size_t bodyEnd = pem.find(end, bodyStart);
    if (bodyEnd == std::string_view::npos) return std::nullopt;
    auto der = base64DecodeLenient(pem.substr(bodyStart, bodyEnd - bodyStart));
    if (!der) return std::nullopt;
    return fromDER(*der);
}

std::optional<RsaPublicKey> RsaPublicKey::fromBase64DER(std::string_view base64) {
    auto der = base64DecodeLenient(base64);
    if (!der) return std::nullopt;
    return fromDER(*der);
}

namespace {

// Gives null if any step fails and leaves the error entries for encryptPKCS1 to clear.
EvpPkeyCtxPtr makeEncryptor(EVP_PKEY* key) {
    EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return nullptr;
    return ctx;
}

}  // namespace

std::optional<Bytes> RsaPublicKey::encryptPKCS1(std::span<const std::uint8_t> plaintext) const {
    // fromDER admits no modulus below 64 bytes, so the limit of size_ - 11 cannot wrap below zero.
    // Empty plaintext is accepted.
    if (!state_ || plaintext.size() > maxPKCS1PlaintextSize()) return std::nullopt;
    Bytes out(size_);
    std::size_t written = out.size();
    bool ok = false;
    // try_to_lock does not wait, so a busy context costs this thread a setup of its own instead of
    // a queue behind another RSA operation. The lock is held until return, which covers the whole
    // use of the cached context.
    std::unique_lock lock(state_->mutex, std::try_to_lock);
    if (lock.owns_lock()) {
        // Built on first use, and again after a failure has dropped it.
        if (!state_->encryptor) state_->encryptor = makeEncryptor(state_->key.get());
        ok = state_->encryptor &&
             EVP_PKEY_encrypt(state_->encryptor.get(), out.data(), &written, plaintext.data(), plaintext.size()) == 1;
        if (!ok) state_->encryptor.reset();  // start afresh next time
    } else {
        EvpPkeyCtxPtr own = makeEncryptor(state_->key.get());
        ok = own && EVP_PKEY_encrypt(own.get(), out.data(), &written, plaintext.data(), plaintext.size()) == 1;
    }
    if (!ok) {
        ERR_clear_error();
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

bool RsaPublicKey::verifyPKCS1(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature,
                               DigestAlgorithm algorithm) const {
    // A PKCS#1 v1.5 signature is exactly as long as the modulus, so another length cannot match.
    if (!state_ || signature.size() != size_) return false;
    EvpMdCtxPtr ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;  // owned by ctx
    // The order matters: the init call fills pctx, which the padding call needs. Results are
    // compared with 1 because OpenSSL may report errors as negative numbers, which a plain truth
    // test would accept.
    bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), &pctx, evpDigest(algorithm), nullptr, state_->key.get()) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
              EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
    // A signature that does not match can leave entries too, so the queue is cleared whatever the
    // outcome.
    ERR_clear_error();
    return ok;
}

std::optional<Bytes> rsaEncryptPKCS1(const RsaPublicKey& key, std::span<const std::uint8_t> plaintext) {
    return key.encryptPKCS1(plaintext);
}

}  // namespace platform
