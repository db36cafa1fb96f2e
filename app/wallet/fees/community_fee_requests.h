#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "app/wallet/fees/pay_todo_model.h"

// The operations of the community-payment servlet "communityPayment.cw":
// one form builder per operation (fields in the peer's order) and one reader
// per reply shape. The fee page and the payment history build their requests
// here. Fee and history replies stay out of the log (residents' payments);
// the token of "pay" goes out under the peer's own spelling
// "model.parment_user_token", a secret key of the log.
namespace CommunityFeeRequests {

inline constexpr CityOperation kPropertyFees{CityServlets::kCommunityPayment, "getMyPropertyFees",
                                             CityResultTest::NotZeroFails, false};
inline constexpr CityOperation kWaterAndElectricityFees{CityServlets::kCommunityPayment, "getMyWaterAndElectricityFees",
                                                        CityResultTest::NotZeroFails, false};
inline constexpr CityOperation kCustomFees{CityServlets::kCommunityPayment, "getMyCustomFees",
                                           CityResultTest::NotZeroFails, false};
inline constexpr CityOperation kPay{CityServlets::kCommunityPayment, "pay", CityResultTest::NotZeroFails, false};
inline constexpr CityOperation kPayCallBack{CityServlets::kCommunityPayment, "payCallBack"};
inline constexpr CityOperation kHistory{CityServlets::kCommunityPayment, "getMyPaymentHistory",
                                        CityResultTest::NotZeroFails, false};

inline constexpr int kFeePageSize = 20;
inline constexpr int kHistoryPageSize = 10;
inline constexpr const char* kTokenField = "model.parment_user_token";
// The title a fee without one is paid under.
inline constexpr const char* kUntitledFee = "缴费";
inline constexpr const char* kPaidStatus = "1";
inline constexpr const char* kNotPaidStatus = "2";

// The three fee lists, in section order.
enum class FeeList { Property = 0, WaterAndElectricity = 1, Custom = 2 };

// A page of one fee list of the house.
CityRequest feeList(FeeList list, std::string_view communityId, std::string_view houseId, int pageNo, int pageSize);
// "pay" for one fee, in the signed-in user's name.
CityRequest pay(const PayTodoModel& fee);
// "payCallBack": the outcome of the payment of `rptUuid` ("1" paid, "2" not).
CityRequest payCallBack(std::string_view rptUuid, std::string_view status);
// A page of ten of the user's payments for the house.
CityRequest history(std::string_view houseId, int pageNo);

// --- Replies. A page answers nothing for no reply, a body that is no JSON
// object, or a "result" other than 0 (a missing or empty one counts as 1).
// "item" is a list of objects, or one object standing for the whole reply
// read as the one record; anything else gives no records. ---

struct FeePage {
    std::vector<PayTodoModel> fees;
    long long totalPage = 0;  // "totalPage"; 0 when missing or no number
};
std::optional<FeePage> readFeePage(const std::optional<std::string>& body);

// What "pay" answered.
struct PayOrder {
    enum class Kind {
        NoReply,  // nothing came back
        Refused,  // "result" not 0: `message` says why
        Placed,   // "result" 0: the references at the reply's top level
    };
    Kind kind = Kind::NoReply;
    std::string message;
    std::string rptUuid;      // "model.payment_rpt_uuid"
    std::string reqJrnNo;     // "model.payment_req_jrn_no"
    std::string acceptBizNo;  // "model.payment_accept_biz_no"
};
PayOrder readPayOrder(const std::optional<std::string>& body);

}  // namespace CommunityFeeRequests
