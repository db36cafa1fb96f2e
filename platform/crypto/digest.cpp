/*
 * Computes MD5, SHA-1 and SHA-256 through OpenSSL's EVP interface. The named helpers all end in
 * digest(): text overloads view their characters as bytes, and the Hex forms pass the raw result
 * to hexEncode. digest() takes its algorithm from objects shared by the whole process and its
 * working context from the calling thread, so concurrent calls need no lock. A failure comes out
 * as empty Bytes, which the Hex forms turn into an empty string.
 */
#include "platform/crypto/digest.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include "platform/crypto/hex.h"
#include "platform/crypto/openssl_handles.h"

namespace platform {

namespace {

// Views the text's storage without copying, so the result must not outlive the text.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The algorithm looked up once per process (a lookup by name per call
// costs more than hashing a short text). Never freed: digests may run
// while the process exits.
const EVP_MD* fetched(DigestAlgorithm algorithm) {
    // The first call fetches all three, whichever it asks for. One that cannot be fetched stays
    // null for the life of the process.
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    static EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    switch (algorithm) {
    case DigestAlgorithm::MD5: return md5;
    case DigestAlgorithm::SHA1: return sha1;
    case DigestAlgorithm::SHA256: return sha256;
    }
    return nullptr;
}

}  // namespace

Bytes digest(DigestAlgorithm algorithm, std::span<const std::uint8_t> data) {
    const EVP_MD* md = fetched(algorithm);
    // One context per thread, set up again for each digest.
    thread_local EvpMdCtxPtr ctx(EVP_MD_CTX_new());
    // Room for the largest digest; the final call reports the real length, 16, 20 or 32 bytes
    // here.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!md || !ctx || EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1) {
        // The error queue belongs to the thread, and entries left in it could be taken for the
        // failure of a later call.
        ERR_clear_error();
        return {};
    }
    out.resize(length);
    return out;
}

Bytes md5(std::span<const std::uint8_t> data) { return digest(DigestAlgorithm::MD5, data); }
Bytes md5(std::string_view text) { return md5(bytesOf(text)); }
std::string md5Hex(std::span<const std::uint8_t> data) { return hexEncode(md5(data)); }
std::string md5Hex(std::string_view text) { return hexEncode(md5(text)); }

Bytes sha1(std::span<const std::uint8_t> data) { return digest(DigestAlgorithm::SHA1, data); }
Bytes sha1(std::string_view text) { return sha1(bytesOf(text)); }
std::string sha1Hex(std::span<const std::uint8_t> data) { return hexEncode(sha1(data)); }
std::string sha1Hex(std::string_view text) { return hexEncode(sha1(text)); }

Bytes sha256(std::span<const std::uint8_t> data) { return digest(DigestAlgorithm::SHA256, data); }
Bytes sha256(std::string_view text) { return sha256(bytesOf(text)); }
std::string sha256Hex(std::span<const std::uint8_t> data) { return hexEncode(sha256(data)); }
std::string sha256Hex(std::string_view text) { return hexEncode(sha256(text)); }

}  // namespace platform
