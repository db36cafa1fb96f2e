// The sandbox's wallet envelope: any "param" text opens to nothing or to a
// JSON object, and an object sealed with the public half opens again as the
// same object.
#include "platform/crypto/base64.h"
#include "platform/crypto/rsa_private_key.h"
#include "platform/crypto/rsa_public_key.h"
#include "sandbox/wallet/envelope.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const platform::RsaPrivateKey& key() {
    static const platform::RsaPrivateKey made = *platform::RsaPrivateKey::generate(1024);
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    if (auto opened = sandbox::wallet::openEnvelope(input, key())) FUZZ_CHECK(opened->isObject());

    const auto object = platform::Value::object({{"userToken", std::string(input)}, {"type", "1"}});
    const std::string json = object.toJSON();
    static const auto publicKey = platform::RsaPublicKey::fromDER(key().publicKeyDER());
    platform::Bytes cipher;
    for (std::size_t at = 0; at < json.size(); at += 117) {
        const std::string piece = json.substr(at, 117);
        auto block = publicKey->encryptPKCS1(fuzz::bytes(piece));
        FUZZ_CHECK(block.has_value());
        cipher.insert(cipher.end(), block->begin(), block->end());
    }
    auto again = sandbox::wallet::openEnvelope(platform::base64Encode(cipher), key());
    // Text that is not UTF-8 is written as U+FFFD, so compare what was written.
    FUZZ_CHECK(again && again->toJSON() == json);
    return 0;
}
