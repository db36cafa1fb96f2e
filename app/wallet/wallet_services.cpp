#include "app/wallet/wallet_services.h"

#include "app/shell/screen_openers.h"
#include "app/shell/ui_manager.h"
#include "app/wallet/real_name/rzvc.h"
#include "app/wallet/yp_encrypto.h"
#include "app/wallet/yp_order.h"
#include "app/wallet/yp_user_info.h"

namespace WalletServices {

void installScreens(ScreenOpeners& openers) {
    openers.realName = []() -> ScreenOpeners::Screen { return std::make_shared<RZVC>(); };
}

void installPushHooks(PushRouteHooks& hooks) {
    hooks.setReturnScreen = [](const PushRouteHooks::Screen& top) { YPUserInfo::sharedYPUser()->setQRCodeVC(top); };
    hooks.decipher = [](const std::string& cipherText) { return YPEncrypto::YPDecryptWithString(cipherText); };
    hooks.wallet = [] {
        const auto user = YPUserInfo::sharedYPUser();
        PushPaymentWallet wallet;
        if (!user->accBalList().empty()) {
            const auto balance = user->accBalList().front().consAcBal;
            // A record without a readable balance is no balance to pay from.
            wallet.firstBalance = balance ? WalletMoney::fixedText(*balance) : std::string();
        }
        wallet.type = user->type().value_or("");
        for (const auto& card : user->cardListArr())
            wallet.cards.push_back({card.cardNo.value_or(""), card.certNo.value_or(""), card.bankname().value_or(""),
                                    card.cardtype.value_or(""), card.custName.value_or(""),
                                    card.mobileNo.value_or("")});
        return wallet;
    };
    hooks.closeOrder = [](const platform::Value& request) { YPOrder::fromValue(request)->YPOrderClose(); };
    hooks.walletUserLoaded = [] { return YPUserInfo::sharedYPUser()->userInfoOK(); };
    hooks.loadWalletUser = [] { YPUserInfo::sharedYPUser()->YPLoadUserInfo(); };
}

}  // namespace WalletServices
