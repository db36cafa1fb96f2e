#pragma once

#include <optional>
#include <string>

// The bank-card express payment with an SMS code: each operation is one
// synchronous gateway transaction whose reply text goes back to the page
// unchanged ("" on failure). The order numbers are absent when the page
// has none.
class HkrtpayService {
public:
    using Text = std::optional<std::string>;

    static std::string queryCardBin(const Text& cardNo, const Text& reqJrnNo, const Text& acceptBizNo);
    static std::string expressPreOrder(const Text& rptUuid, const Text& cardNo, const Text& bankName,
                                       const Text& cardType, const Text& tel, const Text& idCardNo,
                                       const Text& custName, const Text& payMethod, const Text& acceptBizNo,
                                       const Text& reqJrnNo);
    static std::string expressPayment(const Text& msgCode, const Text& tel, const Text& cardNo,
                                      const Text& fastPayToken, const Text& orderNo, const Text& acceptBizNo,
                                      const Text& reqJrnNo);
    static std::string expressResendSms(const Text& fastPayToken, const Text& cardNo, const Text& tel,
                                        const Text& orderNo, const Text& acceptBizNo, const Text& reqJrnNo);

    HkrtpayService() = delete;
};
