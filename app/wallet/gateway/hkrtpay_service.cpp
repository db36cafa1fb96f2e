/*
 * Turns each card operation into a parameter set, which PaymentService signs, posts and answers as
 * raw reply text. Every function follows the same path: common fields, then the operation's own
 * fields, then runSync, which blocks the calling thread. Nothing is kept between calls, so the
 * token and order number of a running payment must be passed in each time.
 */
#include "app/wallet/gateway/hkrtpay_service.h"

#include "app/wallet/gateway/payment_service.h"

// Here reqJrnNo comes before acceptBizNo, the reverse of the other three operations. All
// parameters have the same type, so swapped arguments would compile and be sent under the wrong
// names.
std::string HkrtpayService::queryCardBin(const Text& cardNo, const Text& reqJrnNo, const Text& acceptBizNo) {
    auto params = PaymentService::commonParams("queryCardBinProcess");
    // The order of the put calls does not matter, because the signer sorts the names itself. An
    // absent value leaves its field out of both the signature and the body.
    PaymentService::put(params, "bankCardNo", cardNo);
    PaymentService::put(params, "acceptBizNo", acceptBizNo);
    PaymentService::put(params, "reqJrnNo", reqJrnNo);
    return PaymentService::runSync("queryCardBinProcess", std::move(params));
}

// The parameters follow the page's argument order, with the two order numbers last. The field
// names below are what ties each value to its meaning for the gateway, so check both lists when
// adding one.
std::string HkrtpayService::expressPreOrder(const Text& rptUuid, const Text& cardNo, const Text& bankName,
                                            const Text& cardType, const Text& tel, const Text& idCardNo,
                                            const Text& custName, const Text& payMethod, const Text& acceptBizNo,
                                            const Text& reqJrnNo) {
    auto params = PaymentService::commonParams("expressPreOrdProcess");
    PaymentService::put(params, "rptUuid", rptUuid);
    PaymentService::put(params, "acceptBizNo", acceptBizNo);
    PaymentService::put(params, "bankCardNo", cardNo);
    PaymentService::put(params, "reqJrnNo", reqJrnNo);
    PaymentService::put(params, "bankName", bankName);
    PaymentService::put(params, "cardType", cardType);
    PaymentService::put(params, "tel", tel);
    PaymentService::put(params, "idCardNo", idCardNo);
    PaymentService::put(params, "custName", custName);
    PaymentService::put(params, "payMethod", payMethod);
    return PaymentService::runSync("expressPreOrdProcess", std::move(params));
}

std::string HkrtpayService::expressPayment(const Text& msgCode, const Text& tel, const Text& cardNo,
                                           const Text& fastPayToken, const Text& orderNo, const Text& acceptBizNo,
                                           const Text& reqJrnNo) {
    // Posted to "expressPaymentProcess" with the pre-order's code as
    // "txCode", which is what the gateway expects of this transaction.
    auto params = PaymentService::commonParams("expressPreOrdProcess");
    PaymentService::put(params, "msgCode", msgCode);
    PaymentService::put(params, "acceptBizNo", acceptBizNo);
    PaymentService::put(params, "bankCardNo", cardNo);
    PaymentService::put(params, "reqJrnNo", reqJrnNo);
    PaymentService::put(params, "fastPayToken", fastPayToken);
    PaymentService::put(params, "orderNo", orderNo);
    PaymentService::put(params, "tel", tel);
    // This first argument sets the address and the name in the log, so the log shows
    // "expressPaymentProcess" although the signed "txCode" differs.
    return PaymentService::runSync("expressPaymentProcess", std::move(params));
}

// The token leads here and the card number comes before the phone number, while expressPayment
// takes the phone number first.
std::string HkrtpayService::expressResendSms(const Text& fastPayToken, const Text& cardNo, const Text& tel,
                                             const Text& orderNo, const Text& acceptBizNo, const Text& reqJrnNo) {
    auto params = PaymentService::commonParams("expressResendSmsProcess");
    PaymentService::put(params, "fastPayToken", fastPayToken);
    PaymentService::put(params, "bankCardNo", cardNo);
    PaymentService::put(params, "tel", tel);
    PaymentService::put(params, "orderNo", orderNo);
    PaymentService::put(params, "acceptBizNo", acceptBizNo);
    PaymentService::put(params, "reqJrnNo", reqJrnNo);
    return PaymentService::runSync("expressResendSmsProcess", std::move(params));
}
