// RSA public keys and the DER header they come in: the readers never take a
// key out of nothing, and what the header stripper leaves lies inside the
// input.
#include <algorithm>

#include "app/common/sec_key_wrapper.h"
#include "platform/crypto/rsa_public_key.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> der(data, size);
    if (auto key = platform::RsaPublicKey::fromDER(der)) {
        FUZZ_CHECK(key->sizeInBytes() > 0);
        const std::uint8_t plain[] = {'o', 'k'};
        if (auto sealed = key->encryptPKCS1(plain)) FUZZ_CHECK(sealed->size() == key->sizeInBytes());
    }
    (void)platform::RsaPublicKey::fromPEM(fuzz::text(data, size));
    (void)platform::RsaPublicKey::fromBase64DER(fuzz::text(data, size));
    if (auto stripped = SecKeyWrapper::stripPublicKeyHeader(der)) {
        FUZZ_CHECK(stripped->size() <= size);
        FUZZ_CHECK(std::search(der.begin(), der.end(), stripped->begin(), stripped->end()) != der.end());
    }
    (void)SecKey::fromKeyBits(der);
    return 0;
}
