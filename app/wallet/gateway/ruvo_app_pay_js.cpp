/*
 * Exposes native payment calls to the page's script under fixed names. A card call reads its
 * arguments by position, takes the order numbers from the screen, waits for the gateway and
 * returns the reply text to the script. App payments are instead posted to the main thread and
 * return at once. Screens are held weakly, since the cloud-pay screen owns its bridge and a strong
 * link back would keep both alive. The handlers capture this object, so they must not run after it
 * is gone.
 */
#include "app/wallet/gateway/ruvo_app_pay_js.h"

#include "app/wallet/gateway/cashier_dsk_control.h"
#include "app/wallet/gateway/cloud_pay_controller.h"
#include "app/wallet/gateway/hkrtpay_service.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/gateway/wechat_pay_service.h"
#include "platform/runtime/run_loop.h"

namespace {

using platform::Value;

// A page argument as text: texts as they are, numbers in decimal; none for
// undefined, null and anything else.
std::optional<std::string> textArg(const std::vector<Value>& args, std::size_t index) {
    // A page may pass fewer arguments than the name has colons; the missing ones become absent and
    // their fields stay out of the request.
    if (index >= args.size()) return std::nullopt;
    const Value& value = args[index];
    if (value.isString() || value.isNumber()) return value.stringValue();
    return std::nullopt;
}

}  // namespace

RuvoAppPayJS::RuvoAppPayJS(std::weak_ptr<CashierDskControl> cashier, std::weak_ptr<CloudPayController> cloudPay)
    : cashier_(std::move(cashier)), cloudPay_(std::move(cloudPay)) {
    exportAll();
}

// Answers acceptBizNo first, then reqJrnNo. A live screen gives its numbers even when they are
// empty, so they are sent as empty fields; only without a screen are both left out.
std::pair<RuvoAppPayJS::Text, RuvoAppPayJS::Text> RuvoAppPayJS::orderNumbers() const {
    if (auto page = cloudPay_.lock()) return {page->acceptBizNo(), page->reqJrnNo()};
    if (auto cashier = cashier_.lock()) return {cashier->acceptBizNo(), cashier->reqJrnNo()};
    return {std::nullopt, std::nullopt};
}

// Runs the work on the calling thread and returns its reply. Only the cashier has an overlay; on
// the cloud-pay page the work runs without one.
std::string RuvoAppPayJS::withOverlay(const char* caption, const std::function<std::string()>& work) const {
    // Held for the whole call, so the cashier that showed the overlay is still there to hide it.
    auto cashier = cashier_.lock();
    if (cashier) cashier->showWaitingInfo(true, caption);
    std::string reply = work();
    if (cashier) cashier->showWaitingInfo(false, {});
    return reply;
}

void RuvoAppPayJS::exportAll() {
    // These names do nothing but must exist, or a page calling one would fail in its script.
    auto nothing = [](const Args&) { return Value(); };
    exportMethod("TestNOParameter", nothing);
    exportMethod("TestOneParameter:", nothing);
    exportMethod("TestTowParameter:SecondParameter:", nothing);
    exportMethod("callShowLoading", nothing);
    exportMethod("callCloseLoading", nothing);
    exportMethod("closeCashier", nothing);

    // The cashier is asked first and treats this as its own back action; the cloud-pay page has no
    // such step here and is closed.
    exportMethod("goBack", [this](const Args&) {
        if (auto cashier = cashier_.lock()) {
            cashier->BackAction();
        } else if (auto page = cloudPay_.lock()) {
            page->finish();
        }
        return Value();
    });
    // Reaches the cashier only; on the cloud-pay page the call has no effect.
    exportMethod("finish", [this](const Args&) {
        if (auto cashier = cashier_.lock()) cashier->finish();
        return Value();
    });
    exportMethod("getUserInfosByIndex:", [this](const Args& args) {
        auto cashier = cashier_.lock();
        if (!cashier) return Value("");
        // Without an argument the cashier receives an absent value and decides itself what to
        // answer.
        return cashier->getUserInfoByIndex(args.empty() ? Value() : args[0]);
    });
    exportMethod("getUserInfoList", [this](const Args&) {
        auto cashier = cashier_.lock();
        return cashier ? cashier->getUserInfoList() : Value("");
    });
    exportMethod("getUserInfosSize", [this](const Args&) {
        auto cashier = cashier_.lock();
        return Value(cashier ? cashier->getUserInfoSize() : std::string());
    });
    // The cashier takes plain texts here, so missing arguments become empty ones instead of absent
    // ones.
    exportMethod("getUserInfosByCardAndMobile::", [this](const Args& args) {
        auto cashier = cashier_.lock();
        return Value(cashier ? cashier->isBindCard(textArg(args, 0).value_or(""), textArg(args, 1).value_or(""))
                             : std::string());
    });

    // The two orders go to the main thread without the script waiting for
    // it: native code may be waiting for a script of this page meanwhile.
    exportMethod("callAppPay::", [this](const Args& args) {
        // The arguments are copied out now, because the task runs after this call has returned and
        // its argument list may be gone.
        const Text rptUuid = textArg(args, 0), payMethod = textArg(args, 1);
        // Captures the weak cashier rather than this object, so the task can still run, and do
        // nothing, if the screen and bridge have gone by then.
        platform::RunLoop::main().post([weak = cashier_, rptUuid, payMethod] {
            if (auto cashier = weak.lock())
                cashier->alliPay(rptUuid, payMethod, cashier->acceptBizNo(), cashier->reqJrnNo());
        });
        return Value();
    });
    exportMethod("callLianLianPay:::::", [this](const Args& args) {
        const Text rptUuid = textArg(args, 0), payMethod = textArg(args, 1), certNo = textArg(args, 2),
                   accName = textArg(args, 3), cardNo = textArg(args, 4);
        platform::RunLoop::main().post([weak = cashier_, rptUuid, payMethod, certNo, accName, cardNo] {
            if (auto cashier = weak.lock()) {
                // The overlay is handled by hand, as withOverlay would block the script's thread.
                // Showing, ordering and hiding all happen in this one main-thread task.
                cashier->showWaitingInfo(true, kCheckingCard);
                // The order numbers are read when the task runs, not when the script made the
                // call.
                cashier->getLLpayData(rptUuid, payMethod, cashier->acceptBizNo(), cashier->reqJrnNo(), certNo,
                                      accName, cardNo);
                cashier->showWaitingInfo(false, {});
            }
        });
        return Value();
    });

    exportMethod("callQueryCardBin:", [this](const Args& args) {
        const auto [acceptBizNo, reqJrnNo] = orderNumbers();
        const Text cardNo = textArg(args, 0);
        // The service wants reqJrnNo before acceptBizNo here, the reverse of what orderNumbers
        // gives.
        return Value(withOverlay(kCheckingCard, [&] { return HkrtpayService::queryCardBin(cardNo, reqJrnNo, acceptBizNo); }));
    });
    exportMethod("callExpressPreOrd::::::::", [this](const Args& args) {
        const auto [acceptBizNo, reqJrnNo] = orderNumbers();
        // Capturing by reference is sound because withOverlay finishes the work before it returns.
        return Value(withOverlay(kPaying, [&] {
            // The page's eight positions are, in order, rptUuid, card number, bank name, card
            // type, phone, ID card number, customer name and pay method. Moving one here would
            // send it under another field name.
            return HkrtpayService::expressPreOrder(textArg(args, 0), textArg(args, 1), textArg(args, 2),
                                                   textArg(args, 3), textArg(args, 4), textArg(args, 5),
                                                   textArg(args, 6), textArg(args, 7), acceptBizNo, reqJrnNo);
        }));
    });
    exportMethod("callExpressPay:::::", [this](const Args& args) {
        const auto [acceptBizNo, reqJrnNo] = orderNumbers();
        return Value(withOverlay(kPaying, [&] {
            // Positions 0 to 4 are the SMS code, phone, card number, token and order number.
            return HkrtpayService::expressPayment(textArg(args, 0), textArg(args, 1), textArg(args, 2),
                                                  textArg(args, 3), textArg(args, 4), acceptBizNo, reqJrnNo);
        }));
    });
    exportMethod("callExpressResendSms::::", [this](const Args& args) {
        const auto [acceptBizNo, reqJrnNo] = orderNumbers();
        return Value(withOverlay(kSendingSms, [&] {
            // Positions 0 to 3 are the token, card number, phone and order number, so the token
            // moves from position 3 in callExpressPay to position 0 here.
            return HkrtpayService::expressResendSms(textArg(args, 0), textArg(args, 1), textArg(args, 2),
                                                    textArg(args, 3), acceptBizNo, reqJrnNo);
        }));
    });
    exportMethod("weChatPay::", [this](const Args& args) {
        auto cashier = cashier_.lock();
        // Read from the cashier alone, not through orderNumbers, so on the cloud-pay page both
        // numbers are absent.
        const Text acceptBizNo = cashier ? Text(cashier->acceptBizNo()) : std::nullopt;
        const Text reqJrnNo = cashier ? Text(cashier->reqJrnNo()) : std::nullopt;
        // Once the pay request went out, the return is this cashier's.
        auto sent = [weak = cashier_] {
            if (auto paying = weak.lock()) RuvoPayment::noteWeChatPayment(paying);
        };
        // The service receives the callback and reports through it; the cashier is looked up again
        // at that moment, and nothing is noted if it has gone.
        return Value(withOverlay(kPaying, [&] {
            return WechatPayService::wechatPay(textArg(args, 0), textArg(args, 1), reqJrnNo, acceptBizNo, sent);
        }));
    });
    // This name and the next answer a fixed text without contacting the gateway; the leading space
    // is part of what the page receives.
    exportMethod("appPayAssistEx::", [](const Args&) { return Value(" 通联快捷支付"); });
    exportMethod("callOnlinePay:::", [](const Args&) { return Value(" 在线支付"); });
}
