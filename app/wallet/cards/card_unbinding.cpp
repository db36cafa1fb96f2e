/*
 * Sends one request with the token and card number; the answer goes to `caller`, tagged with
 * kAction.
 */
#include "app/wallet/cards/card_unbinding.h"

#include "app/wallet/wallet_request.h"

namespace CardUnbinding {

void send(const std::string& cardNo, std::shared_ptr<Caller> caller) {
    WalletRequest::send(WalletRequest::address(kPath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()}, {"cardNo", cardNo}}),
                        std::move(caller), kAction);
}

}  // namespace CardUnbinding
