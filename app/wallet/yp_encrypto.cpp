/*
 * Joins the settings' keys to the two ciphers: requests are encrypted to Base64, replies decrypted
 * from hexadecimal text.
 */
#include "app/wallet/yp_encrypto.h"

#include "app/common/sec_key_wrapper.h"
#include "app/common/xbase64.h"
#include "app/wallet/ns_data_aes256.h"
#include "platform/bundle/settings.h"

std::optional<std::string> YPEncrypto::YPEncryptWithString(std::string_view text) {
    // The setting is read and decoded on every call, so no key is cached here.
    const auto key = XBase64::dataFromBase64String(platform::Settings::shared().string(kPublicKeySetting));
    const platform::Bytes plain(text.begin(), text.end());
    auto cipher = SecKeyWrapper::encrypt(plain, key);
    // A failed encryption stays apart from an empty result, and the request is then not sent.
    if (!cipher) return std::nullopt;
    return XBase64::base64EncodedString(*cipher);
}

std::optional<std::string> YPEncrypto::YPDecryptWithString(std::string_view hex) {
    return NSStringAES256::aes256_decrypt(hex, platform::Settings::shared().string(kReplyKeySetting));
}
