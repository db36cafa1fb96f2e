/*
 * Builds the partner page's address from the rider's details and keeps those details out of the
 * log. Each value runs through encryptWithString and is then form-escaped into its own query
 * parameter. The log redactor is shared state: enciphered texts are registered as they are made,
 * plain values through hideFromLog.
 */
#include "app/shell/home/bike_partner.h"

#include "app/common/sec_key_wrapper.h"
#include "app/common/web_modles_vc.h"
#include "platform/bundle/settings.h"
#include "platform/crypto/base64.h"
#include "platform/log/redactor.h"
#include "platform/text/percent_escape.h"

namespace BikePartner {

std::string encryptWithString(std::string_view value) {
    if (value.empty()) return {};
    auto key = platform::base64Decode(platform::Settings::shared().string(kPublicKeySetting));
    // A setting that is absent, not Base64 or empty ends here, and pageAddress then writes that
    // parameter with no value.
    if (!key || key->empty()) return {};
    auto cipher = SecKeyWrapper::encrypt(
        std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()), *key);
    if (!cipher) return {};
    std::string text = platform::base64Encode(*cipher);
    platform::Redactor::shared().registerSecret(text);
    return text;
}

std::string pageAddress(std::string_view name, std::string_view certNo, std::string_view mobile,
                        std::string_view qrCode) {
    // Escaping comes after Base64 because a bare "+" in a form query reads as a space.
    auto value = [](std::string_view plain) { return platform::escapeFormValue(encryptWithString(plain)); };
    return platform::Settings::shared().string(WebModlesVC::kBikePartnerWebSetting) + std::string(kPagePath) +
           "?name=" + value(name) + "&certno=" + value(certNo) + "&mobile=" + value(mobile) + "&qrcode=" + value(qrCode);
}

void hideFromLog(std::initializer_list<std::string_view> values) {
    auto& redactor = platform::Redactor::shared();
    for (auto key : {"real_name", "cert_no", "certno", "mobile", "qrcode", "phone"}) redactor.addSecretKey(key);
    for (auto value : values) redactor.registerSecret(value);
}

}  // namespace BikePartner
