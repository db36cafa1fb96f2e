#pragma once

#include <string_view>

// What of the wallet never reaches the log: the values of its secret form
// keys ("cardNo", "bankCardNo", "mobileNo", "payCode", …, and the
// community fee's "model.parment_user_token") and each card or
// phone number the wallet has seen, registered with the log's redactor.
namespace WalletSecrets {

// Adds the secret keys (once per process).
void addKeys();
// Registers one value (and the keys).
void hide(std::string_view value);

}  // namespace WalletSecrets
