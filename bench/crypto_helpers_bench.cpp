// The small crypto helpers on short inputs, against OpenSSL's EVP interface
// used as well as it can be (algorithm fetched once, one context reused):
// MD5 and AES-128-ECB of 64 bytes, SecKeyWrapper::encrypt of a 64-byte form
// (one RSA block) and XBase64 decoding of 64 KB.
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/common/sec_key_wrapper.h"
#include "app/common/xbase64.h"
#include "bench/openssl_timing.h"
#include "bench/side_by_side.h"
#include "platform/crypto/aes.h"
#include "platform/crypto/digest.h"

namespace {

// Calls per round for the digest and the cipher, whose single calls are too short to time one by
// one.
constexpr int kCalls = 100'000;

}  // namespace

int main() {
    benchtool::note();
    std::vector<std::uint8_t> data(64);
    // A fixed pattern, the same on every run. The cast wraps at 256: i = 36 gives 253, i = 37
    // gives 260, stored as 4.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::vector<std::uint8_t> key(16, 0x2a);
    // Collects the size of each result from both sides. As main's exit status depends on it, the
    // timed calls have a visible use and can't be dropped as dead code.
    std::size_t sink = 0;

    // An explicit fetch keeps the search for the algorithm out of the timed loop.
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD_CTX* mdCtx = EVP_MD_CTX_new();
    benchtool::compare({.what = "MD5 of 64 bytes, 100,000 calls",
                        .rounds = 7,
                        .prepare = {},
                        .ours =
                            [&] {
                                for (int i = 0; i < kCalls; ++i) sink += platform::md5(data).size();
                            },
                        .anchor =
                            [&] {
                                for (int i = 0; i < kCalls; ++i) {
                                    // Allocated anew for each call, so EVP's side also pays for a
                                    // result of its own. The buffer has room for the longest
                                    // digest and is cut to the 16 bytes MD5 writes.
                                    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
                                    unsigned int n = 0;
                                    // Starting again resets the context, which is what lets one
                                    // context serve all the calls.
                                    EVP_DigestInit_ex2(mdCtx, md5, nullptr);
                                    EVP_DigestUpdate(mdCtx, data.data(), data.size());
                                    EVP_DigestFinal_ex(mdCtx, out.data(), &n);
                                    out.resize(n);
                                    sink += out.size();
                                }
                            },
                        .anchorName = "EVP",
                        .goal = 1.3});

    EVP_CIPHER* aes = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    EVP_CIPHER_CTX* cipherCtx = EVP_CIPHER_CTX_new();
    benchtool::compare({.what = "AES-128-ECB of 64 bytes, 100,000 calls",
                        .rounds = 7,
                        .prepare = {},
                        .ours =
                            [&] {
                                for (int i = 0; i < kCalls; ++i) sink += platform::aes128EcbEncrypt(key, data)->size();
                            },
                        .anchor =
                            [&] {
                                for (int i = 0; i < kCalls; ++i) {
                                    // EVP pads by default, and input that already fills its blocks
                                    // gets a whole block more. Here Update writes 64 bytes and
                                    // Final 16, so the result is 80 bytes long and needs the extra
                                    // room.
                                    std::vector<std::uint8_t> out(data.size() + 16);
                                    int n = 0, last = 0;
                                    // ECB takes no IV, hence the null; the 1 selects encryption.
                                    // The key is given again on each call, as it is to
                                    // aes128EcbEncrypt, so setting it up is part of EVP's time
                                    // too.
                                    EVP_CipherInit_ex2(cipherCtx, aes, key.data(), nullptr, 1, nullptr);
                                    EVP_CipherUpdate(cipherCtx, out.data(), &n, data.data(), static_cast<int>(data.size()));
                                    // The last block goes right behind the n bytes Update wrote.
                                    EVP_CipherFinal_ex(cipherCtx, out.data() + n, &last);
                                    out.resize(static_cast<std::size_t>(n + last));
                                    sink += out.size();
                                }
                            },
                        .anchorName = "EVP",
                        .goal = 1.3});
    benchtool::CryptoInputs in;
    if (!benchtool::makeCryptoInputs(in)) return 1;
    // A view into in.text4k, not a copy, so in has to outlive the comparison. 64 bytes stay below
    // the 117 that one block can carry.
    std::span<const std::uint8_t> form(in.text4k.data(), 64);
    // Initialisation and padding stay with the context over repeated EVP_PKEY_encrypt calls, so
    // they are done once. The padding can be set only after the context is initialised for
    // encryption.
    EVP_PKEY_CTX* rsaCtx = EVP_PKEY_CTX_new_from_pkey(nullptr, in.privateKey.get(), nullptr);
    EVP_PKEY_encrypt_init(rsaCtx);
    EVP_PKEY_CTX_set_rsa_padding(rsaCtx, RSA_PKCS1_PADDING);
    // A private count, a tenth of kCalls, because an RSA operation costs far more than a short
    // digest.
    constexpr int kForms = 10'000;
    benchtool::compare({.what = "SecKeyWrapper::encrypt of a 64-byte form, 10,000",
                        .rounds = 7,
                        .prepare = {},
                        .ours =
                            [&] {
                                // The wrapper is handed the key as DER on each call, while EVP's
                                // context already holds it; what the wrapper spends on the key is
                                // therefore part of the measured difference.
                                for (int i = 0; i < kForms; ++i)
                                    sink += SecKeyWrapper::encrypt(form, in.publicDER)->size();
                            },
                        .anchor =
                            [&] {
                                for (int i = 0; i < kForms; ++i) {
                                    std::vector<std::uint8_t> out(128);
                                    // Goes in as the buffer's capacity and comes back as the
                                    // length written, so it is set again for each call. 128 bytes
                                    // hold the cipher text of a 1024-bit key.
                                    std::size_t n = out.size();
                                    if (EVP_PKEY_encrypt(rsaCtx, out.data(), &n, form.data(), form.size()) != 1)
                                        std::abort();
                                    out.resize(n);
                                    sink += out.size();
                                }
                            },
                        .anchorName = "EVP",
                        .goal = 1.3});

    const std::string text = XBase64::base64EncodedString(in.data64k);
    // The decoder has to give back the original bytes before its speed is measured.
    if (XBase64::dataFromBase64String(text) != in.data64k) return 1;
    benchtool::compare({.what = "XBase64 decode of 64 KB, 100 times",
                        .rounds = 7,
                        .prepare = {},
                        .ours =
                            [&] {
                                for (int i = 0; i < 100; ++i) sink += XBase64::dataFromBase64String(text).size();
                            },
                        .anchor =
                            [&] {
                                for (int i = 0; i < 100; ++i) {
                                    // Four characters decode to three bytes at most.
                                    // EVP_DecodeBlock counts padding characters as zero bytes:
                                    // 65,536 bytes encode to 87,384 characters without line breaks
                                    // and come back as 65,538. The length only feeds sink, so
                                    // nothing is trimmed.
                                    std::vector<std::uint8_t> out(text.size() / 4 * 3);
                                    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                                            static_cast<int>(text.size()));
                                    if (n < 0) std::abort();
                                    out.resize(static_cast<std::size_t>(n));
                                    sink += out.size();
                                }
                            },
                        .anchorName = "EVP",
                        .goal = 1.3});
    EVP_PKEY_CTX_free(rsaCtx);
    EVP_CIPHER_CTX_free(cipherCtx);
    EVP_CIPHER_free(aes);
    EVP_MD_CTX_free(mdCtx);
    EVP_MD_free(md5);
    // Exit status 0 when the calls produced output, 1 when the sizes add up to nothing.
    return sink == 0;
}
