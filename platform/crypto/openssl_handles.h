#pragma once

#include <memory>

#include <openssl/bio.h>
#include <openssl/evp.h>

#include "platform/crypto/digest.h"

namespace platform {

// The OpenSSL digest of an algorithm.
inline const EVP_MD* evpDigest(DigestAlgorithm algorithm) {
    switch (algorithm) {
    case DigestAlgorithm::MD5: return EVP_md5();
    case DigestAlgorithm::SHA1: return EVP_sha1();
    case DigestAlgorithm::SHA256: return EVP_sha256();
    }
    return nullptr;
}

// Owning handles for the OpenSSL objects we create; each frees its object
// with the matching OpenSSL call.
struct OpenSSLDeleter {
    void operator()(EVP_MD_CTX* p) const noexcept { EVP_MD_CTX_free(p); }
    void operator()(EVP_CIPHER_CTX* p) const noexcept { EVP_CIPHER_CTX_free(p); }
    void operator()(EVP_PKEY* p) const noexcept { EVP_PKEY_free(p); }
    void operator()(EVP_PKEY_CTX* p) const noexcept { EVP_PKEY_CTX_free(p); }
    void operator()(BIO* p) const noexcept { BIO_free_all(p); }
};

using EvpMdCtxPtr = std::unique_ptr<EVP_MD_CTX, OpenSSLDeleter>;
using EvpCipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, OpenSSLDeleter>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, OpenSSLDeleter>;
using EvpPkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, OpenSSLDeleter>;
using BioPtr = std::unique_ptr<BIO, OpenSSLDeleter>;

}  // namespace platform
