#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/crypto/bytes.h"
#include "platform/crypto/openssl_handles.h"

// RSA key pairs made for tests, with their public halves in both DER forms,
// and PKCS#1 v1.5 deciphering with the private half.
struct TestKey {
    platform::EvpPkeyPtr pair;
    platform::Bytes spki;   // SubjectPublicKeyInfo
    platform::Bytes pkcs1;  // RSAPublicKey, the key bits
};

TestKey makeTestKey(unsigned bits);
// Key generation is the slow part: these two 1024-bit keys are made once a run.
const TestKey& key1024A();
const TestKey& key1024B();

std::optional<platform::Bytes> decryptBlock(EVP_PKEY* pair, std::span<const std::uint8_t> block);
// Deciphers block by block; nullopt if any block does not decrypt.
std::optional<platform::Bytes> decryptAll(EVP_PKEY* pair, const platform::Bytes& cipher, std::size_t blockSize);
