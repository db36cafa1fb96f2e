// The small crypto helpers on short inputs, against OpenSSL's EVP interface
// used as well as it can be (algorithm fetched once, one context reused):
// MD5 and AES-128-ECB of 64 bytes.
#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/side_by_side.h"
#include "platform/crypto/aes.h"
#include "platform/crypto/digest.h"

namespace {

constexpr int kCalls = 100'000;

}  // namespace

int main() {
    benchtool::note();
    std::vector<std::uint8_t> data(64);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::vector<std::uint8_t> key(16, 0x2a);
    std::size_t sink = 0;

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
                                    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
                                    unsigned int n = 0;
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
                                    std::vector<std::uint8_t> out(data.size() + 16);
                                    int n = 0, last = 0;
                                    EVP_CipherInit_ex2(cipherCtx, aes, key.data(), nullptr, 1, nullptr);
                                    EVP_CipherUpdate(cipherCtx, out.data(), &n, data.data(), static_cast<int>(data.size()));
                                    EVP_CipherFinal_ex(cipherCtx, out.data() + n, &last);
                                    out.resize(static_cast<std::size_t>(n + last));
                                    sink += out.size();
                                }
                            },
                        .anchorName = "EVP",
                        .goal = 1.3});
    EVP_CIPHER_CTX_free(cipherCtx);
    EVP_CIPHER_free(aes);
    EVP_MD_CTX_free(mdCtx);
    EVP_MD_free(md5);
    return sink == 0;
}
