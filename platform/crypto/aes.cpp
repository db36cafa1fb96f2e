#include "platform/crypto/aes.h"

#include <climits>

#include <openssl/err.h>
#include <openssl/evp.h>

#include "platform/crypto/openssl_handles.h"

namespace platform {

namespace {

constexpr std::size_t kKeySize = 16;
constexpr std::size_t kBlockSize = 16;

std::optional<Bytes> run(bool encrypt, std::span<const std::uint8_t> key, std::span<const std::uint8_t> input) {
    if (key.size() != kKeySize || input.size() > static_cast<std::size_t>(INT_MAX) - kBlockSize)
        return std::nullopt;
    // Looked up once per process (never freed: ciphers may run while it
    // exits); one context per thread, set up again for each call.
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    thread_local EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!cipher || !ctx) return std::nullopt;
    Bytes out(input.size() + kBlockSize);
    int written = 0;
    int finalWritten = 0;
    // PKCS#7 padding: a new context pads, and this one is never told
    // otherwise (asking again costs a parameter round trip per call).
    bool ok = EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
              EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) == 1 &&
              EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) == 1;
    if (!ok) {
        ERR_clear_error();
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

}  // namespace

std::optional<Bytes> aes128EcbEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plaintext) {
    return run(true, key, plaintext);
}

std::optional<Bytes> aes128EcbDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> ciphertext) {
    if (ciphertext.empty() || ciphertext.size() % kBlockSize != 0) return std::nullopt;
    return run(false, key, ciphertext);
}

}  // namespace platform
