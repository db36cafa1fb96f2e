#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bicycle-rental partner's page: the rider's name, identity-card
// number, phone and the scanned code go in its query, each enciphered with
// the partner's RSA public key (the setting "bikePartnerPublicKey", Base64
// of its DER SubjectPublicKeyInfo). None of these values, plain or
// enciphered, is ever written to the log.
namespace BikePartner {

inline constexpr const char* kPublicKeySetting = "bikePartnerPublicKey";
inline constexpr std::string_view kPagePath = "/Home/Index";

// encryptWithString: the value's UTF-8 bytes enciphered with RSA (PKCS#1
// v1.5, 117-byte pieces) and written in Base64; "" for an empty value and
// when the key cannot be used.
std::string encryptWithString(std::string_view value);

// The partner page's address on the "bikePartnerWebBase": the four values
// enciphered, each then form-escaped once ("+", "/", "=" as %2B, %2F, %3D).
std::string pageAddress(std::string_view name, std::string_view certNo, std::string_view mobile,
                        std::string_view qrCode);

// Keeps the rider's values out of the log from now on (their keys and the
// values themselves).
void hideFromLog(std::initializer_list<std::string_view> values);

}  // namespace BikePartner
