/*
 * Feeds the log's redactor with the names of secret members and with single secret values.
 */
#include "app/wallet/wallet_secrets.h"

#include "platform/log/redactor.h"

namespace WalletSecrets {

void addKeys() {
    // The static's initialiser runs on the first call only, so calling this before every request
    // costs next to nothing.
    static const bool added = [] {
        auto& redactor = platform::Redactor::shared();
        for (const char* key : {"cardNo", "bankCardNo", "mobileNo", "payCode", "proPhone", "userPhone", "certNo", "smsCode",
                                "model.parment_user_token"})
            redactor.addSecretKey(key);
        return true;
    }();
    (void)added;
}

void hide(std::string_view value) {
    addKeys();
    platform::Redactor::shared().registerSecret(value);
}

}  // namespace WalletSecrets
