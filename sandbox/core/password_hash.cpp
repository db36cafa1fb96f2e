/*
 * Makes and checks the stored form of a password. hashPassword() and verifyPassword() both run
 * derive(), so the costly stretching of each passes one semaphore shared by the process. Salt and
 * iteration count travel inside the stored text, and verifying repeats the derivation with those
 * values instead of the current constants.
 */
#include "sandbox/core/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/crypto/hex.h"
#include "platform/crypto/random_bytes.h"

namespace sandbox {

namespace {

constexpr int kIterations = 60000;
constexpr std::size_t kHashBytes = 32;
constexpr std::string_view kScheme = "pbkdf2-sha256";

// Key stretching takes a core for a while: a storm of logins takes all but
// one, so the other requests still find one.
std::counting_semaphore<>& stretchingGate() {
    // On one core 1 - 1 gives 0, and max() lifts it to 1, since a gate without slots would block
    // derive() forever; eight cores give 7.
    static std::counting_semaphore<> gate(std::max<std::ptrdiff_t>(1, std::thread::hardware_concurrency() - 1));
    return gate;
}

std::optional<platform::Bytes> derive(std::string_view password, const platform::Bytes& salt, int iterations) {
    stretchingGate().acquire();
    // The destructor frees the slot on each way out, the failure return and an exception from the
    // allocation included.
    struct Release {
        ~Release() { stretchingGate().release(); }
    } release;
    platform::Bytes out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                          out.data()) != 1)
        return std::nullopt;
    return out;
}

// Keeps empty pieces, so "a$$b" gives three and "" gives one; the views point into `text`.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

std::optional<std::string> hashPassword(std::string_view password) {
    auto salt = platform::randomBytes(16);
    if (!salt) return std::nullopt;
    auto hash = derive(password, *salt, kIterations);
    if (!hash) return std::nullopt;
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + platform::hexEncode(*salt) + "$" +
           platform::hexEncode(*hash);
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    const auto parts = split(stored, '$');
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    int iterations = 0;
    auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // Testing `end` refuses a count with a tail such as "60000x", which from_chars alone would
    // read as 60000.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1) return false;
    auto salt = platform::hexDecode(parts[2]);
    auto expected = platform::hexDecode(parts[3]);
    // The length test comes first because the comparison below reads kHashBytes from both buffers.
    if (!salt || !expected || expected->size() != kHashBytes) return false;
    auto actual = derive(password, *salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return actual && CRYPTO_memcmp(actual->data(), expected->data(), kHashBytes) == 0;
}

std::optional<std::string> randomSecret(std::size_t bytes) {
    auto random = platform::randomBytes(bytes);
    if (!random) return std::nullopt;
    return platform::hexEncode(*random);
}

}  // namespace sandbox
