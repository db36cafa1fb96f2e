/*
 * Fills buffers from OpenSSL's RAND_bytes, splitting requests too large for its count; one failed
 * piece fails the whole request.
 */
#include "platform/crypto/random_bytes.h"

#include <algorithm>
#include <climits>

#include <openssl/err.h>
#include <openssl/rand.h>

namespace platform {

bool fillRandom(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // RAND_bytes takes an int count; feed large requests in pieces.
        int chunk = static_cast<int>(std::min<std::size_t>(out.size() - done, INT_MAX));
        // Pieces already written stay in out after a failure.
        if (RAND_bytes(out.data() + done, chunk) != 1) {
            ERR_clear_error();
            return false;
        }
        done += static_cast<std::size_t>(chunk);
    }
    return true;
}

std::optional<Bytes> randomBytes(std::size_t count) {
    // A count of 0 succeeds with empty Bytes, as fillRandom's loop does not run.
    Bytes out(count);
    if (!fillRandom(out)) return std::nullopt;
    return out;
}

}  // namespace platform
