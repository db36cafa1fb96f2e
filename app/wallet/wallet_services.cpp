/*
 * Connects the wallet to the rest of the application by filling two tables of functions, one for
 * opening screens and one for the push router. Nothing is built at installation: each entry makes
 * a fresh screen, or asks the shared wallet user, when it is called. Both tables share payValidate
 * and resultPage, so a payment started from a push gets the same screens as one started inside the
 * application. Screens receive their data through setters or the constructor before they are
 * returned.
 */
#include "app/wallet/wallet_services.h"

#include "app/shell/extra_screen_entries.h"
#include "app/shell/screen_openers.h"
#include "app/shell/ui_manager.h"
#include "app/wallet/bills/zod_oze_zhang_dan_vc.h"
#include "app/wallet/fees/kq_pay_list_view_controller.h"
#include "app/wallet/cards/zod_oze_card_list_vc.h"
#include "app/wallet/home/zod_oze_balance_vc.h"
#include "app/wallet/home/zod_oze_main_vc.h"
#include "app/wallet/home/zodoze_account_vc.h"
#include "app/wallet/password/zod_oze_set_password_step1_vc.h"
#include "app/wallet/password/zod_oze_set_vc.h"
#include "app/wallet/pay/zod_oze_card_list_selected_vc.h"
#include "app/wallet/pay/zod_oze_pay_detali.h"
#include "app/wallet/pay/zod_oze_pay_validate_vc.h"
#include "app/wallet/pay/zod_oze_qr_code_vc.h"
#include "app/wallet/pay/zod_oze_result_page.h"
#include "app/wallet/real_name/rzvc.h"
#include "app/wallet/utility_fees/kq_jf_view_controller.h"
#include "app/wallet/utility_fees/zod_oze_jiaofei_vc.h"
#include "app/wallet/recharge/yp_draw_cash_vc.h"
#include "app/wallet/recharge/zod_oze_recharge_vc.h"
#include "app/wallet/yp_encrypto.h"
#include "app/wallet/yp_order.h"
#include "app/wallet/yp_user_info.h"

namespace {

// Serves as an entry in both tables, so its signature must suit the opener and the push hook
// alike.
ScreenOpeners::Screen payValidate(const platform::Value& request) {
    auto screen = std::make_shared<ZodOze_payValidateVC>();
    screen->setDataDic(request);
    return screen;
}

// The content reaches the success page only; a failure page is built without it. Both kinds share
// the return screen and the presentation flag, which are set once below, through the common base.
ScreenOpeners::Screen resultPage(bool success, const std::string& content,
                                 const std::shared_ptr<ui::ViewController>& backTo) {
    std::shared_ptr<ZodOze_ResultPage> page;
    if (success) {
        auto complete = std::make_shared<ZodOze_CompleteVC>();
        complete->setYPContent(content);
        page = complete;
    } else {
        page = std::make_shared<ZodOze_FailedVC>();
    }
    page->setYPBackToVC(backTo);
    page->setIsPresent(false);
    return page;
}

}  // namespace

namespace WalletServices {

// Each entry is assigned, so it replaces whatever the table held under that name before.
void installScreens(ScreenOpeners& openers) {
    openers.realName = []() -> ScreenOpeners::Screen { return std::make_shared<RZVC>(); };
    openers.walletHome = [](const std::string& yunTitle, int type) -> ScreenOpeners::Screen {
        auto home = std::make_shared<ZodOze_mainVC>();
        home->setYunTitle(yunTitle);
        home->setType(type);
        return home;
    };
    openers.walletAccount = []() -> ScreenOpeners::Screen { return std::make_shared<Zodoze_AccountVC>(); };
    openers.walletBalance = []() -> ScreenOpeners::Screen { return std::make_shared<ZodOze_BalanceVC>(); };
    openers.walletPasswordSettings = []() -> ScreenOpeners::Screen { return std::make_shared<ZodOze_setVC>(); };
    openers.walletBills = []() -> ScreenOpeners::Screen { return std::make_shared<ZodOze_ZhangDanVC>(); };
    openers.utilityFees = []() -> ScreenOpeners::Screen { return std::make_shared<ZodOze_JiaofeiVC>(); };
    // The fee picture page: nothing opens it but the console.
    ExtraScreenEntries::add({"缴费图片", "KQ_JFViewController",
                             []() -> ScreenOpeners::Screen { return std::make_shared<KQ_JFViewController>(); }});
    openers.communityFees = [](std::shared_ptr<CommunityModel> cmodel) -> ScreenOpeners::Screen {
        // Without a community there is no page: the caller gets a null screen and must be ready
        // for it.
        if (!cmodel) return nullptr;
        auto page = std::make_shared<KQ_PayListViewController>();
        page->setCmodel(std::move(cmodel));
        return page;
    };
    openers.walletPayCode = []() -> ScreenOpeners::Screen { return std::make_shared<ZodOze_QRCodeVC>(); };
    openers.merchantPayment = [](const std::string& scanResoult) -> ScreenOpeners::Screen {
        auto screen = std::make_shared<ZodOze_payDetali>();
        screen->setScanResoult(scanResoult);
        return screen;
    };
    openers.walletPayValidate = payValidate;
    openers.walletCards = []() -> ScreenOpeners::Screen { return std::make_shared<ZodOze_CardListVC>(); };
    // The table takes the previous screen weakly and locks it only when the recharge screen is
    // made; if that screen is already gone, setUpVC receives null.
    openers.walletRecharge = [](std::weak_ptr<ui::ViewController> upVC) -> ScreenOpeners::Screen {
        auto recharge = std::make_shared<ZodOze_RechargeVC>();
        recharge->setUpVC(upVC.lock());
        return recharge;
    };
    openers.walletWithdraw = []() -> ScreenOpeners::Screen { return std::make_shared<YPDrawCashVC>(); };
    // The delegate is passed on still weak, so opening the chooser does not keep its listener
    // alive.
    openers.walletCardChooser = [](std::weak_ptr<ZodOzeCardSelectDelegate> delegate) -> ScreenOpeners::Screen {
        auto chooser = std::make_shared<ZodOze_cardListSelectedVC>();
        chooser->setDelegate(std::move(delegate));
        return chooser;
    };
    // The return screen is locked at call time, and may be null by then.
    openers.walletResultPage = [](bool success, const std::string& content, std::weak_ptr<ui::ViewController> backTo) {
        return resultPage(success, content, backTo.lock());
    };
}

void installPushHooks(PushRouteHooks& hooks) {
    // The screen on top is stored with the wallet user as the QR code screen, whatever kind of
    // screen it is.
    hooks.setReturnScreen = [](const PushRouteHooks::Screen& top) { YPUserInfo::sharedYPUser()->setQRCodeVC(top); };
    hooks.decipher = [](const std::string& cipherText) { return YPEncrypto::YPDecryptWithString(cipherText); };
    // Builds a snapshot of the wallet user at the moment of the call; later changes to the balance
    // or the cards do not reach a snapshot already handed out.
    hooks.wallet = [] {
        const auto user = YPUserInfo::sharedYPUser();
        PushPaymentWallet wallet;
        // Only the first account record counts. An empty list leaves firstBalance as
        // PushPaymentWallet initialises it, while a record whose consAcBal is missing sets it to
        // an empty text.
        if (!user->accBalList().empty()) {
            const auto balance = user->accBalList().front().consAcBal;
            // A record without a readable balance is no balance to pay from.
            wallet.firstBalance = balance ? WalletMoney::fixedText(*balance) : std::string();
        }
        wallet.type = user->type().value_or("");
        // The values are matched by position: number, certificate, bank, type, customer, mobile.
        // All are texts, so a changed order here or in the receiving struct would still compile
        // and put values in the wrong members. The type comes from cardtype, a field separate from
        // cardType, and missing values become "".
        for (const auto& card : user->cardListArr())
            wallet.cards.push_back({card.cardNo.value_or(""), card.certNo.value_or(""), card.bankname().value_or(""),
                                    card.cardtype.value_or(""), card.custName.value_or(""),
                                    card.mobileNo.value_or("")});
        return wallet;
    };
    // The router knows the flow only as a number, which must be the value of a YPPasswordFlowType
    // enumerator, since the cast does not check it. The request travels along to the password
    // screen's first step.
    hooks.setPasswordScreen = [](int type, const platform::Value& request) -> PushRouteHooks::Screen {
        auto step1 = std::make_shared<ZodOze_setPasswordStep1VC>(static_cast<YPPasswordFlowType>(type));
        step1->setDataDic(request);
        return step1;
    };
    hooks.payValidateScreen = payValidate;
    hooks.completeScreen = [](const PushRouteHooks::Screen& backTo, const std::string& content) {
        return resultPage(true, content, backTo);
    };
    // The empty content is only a filler, as the failure page takes none.
    hooks.failedScreen = [](const PushRouteHooks::Screen& backTo) { return resultPage(false, "", backTo); };
    // The order is held by a temporary pointer that ends with this statement; the request takes
    // its own shared pointer to the order, which keeps it alive until the reply.
    hooks.closeOrder = [](const platform::Value& request) { YPOrder::fromValue(request)->YPOrderClose(); };
    // Asks about the user's state without starting a load; loadWalletUser below is what starts
    // one.
    hooks.walletUserLoaded = [] { return YPUserInfo::sharedYPUser()->userInfoOK(); };
    hooks.loadWalletUser = [] { YPUserInfo::sharedYPUser()->YPLoadUserInfo(); };
}

}  // namespace WalletServices
