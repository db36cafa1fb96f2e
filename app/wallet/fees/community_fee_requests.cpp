/*
 * Builds the request forms for fee lists, payment and payment history. Each builder fills a
 * CityForm, starting with the session id, and returns it paired with the operation it belongs to;
 * nothing is sent until a screen hands the result to CityServer::post. The signed-in user's
 * details are read while the form is built, so a request carries the user of that moment.
 */
#include "app/wallet/fees/community_fee_requests.h"

#include "app/common/user_utils.h"

namespace CommunityFeeRequests {

namespace {

// A stored user text as the servlet expects it: "NULL" and "null" as empty.
std::string userText(const std::optional<std::string>& text) {
    // The comparison is exact: "Null", for example, goes out unchanged.
    if (!text || *text == "NULL" || *text == "null") return {};
    return *text;
}

// Custom leaves the switch for the final return, which also catches a value outside the enum, so
// there is a result on every path.
const CityOperation& operationOf(FeeList list) {
    switch (list) {
    case FeeList::Property: return kPropertyFees;
    case FeeList::WaterAndElectricity: return kWaterAndElectricityFees;
    case FeeList::Custom: break;
    }
    return kCustomFees;
}

}  // namespace

CityRequest feeList(FeeList list, std::string_view communityId, std::string_view houseId, int pageNo, int pageSize) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.community_id", communityId)
        .addPage(pageNo, pageSize)
        .add("model.community_house_id", houseId);
    return {operationOf(list), std::move(form)};
}

CityRequest pay(const PayTodoModel& fee) {
    const auto user = UserUtils::userInfo();
    CityForm form;
    // The token goes in through addSecret, unlike the plain fields. The fee's own fields are
    // copied as the server listed them, except that an empty title is replaced.
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .addSecret(kTokenField, userText(user.token))
        .add("model.payment_user_id", userText(user.userid))
        .add("model.payment_user_account", userText(user.useraccount))
        .add("model.payment_title", fee.payment_title.empty() ? kUntitledFee : fee.payment_title)
        .add("model.payment_house_id", fee.payment_house_id)
        .add("model.payment_order_id", fee.payment_order_id)
        .add("model.payment_type", fee.payment_type)
        .add("model.payment_type_name", fee.payment_type_name)
        .add("model.payment_cycle", fee.payment_cycle)
        .add("model.payment_date", fee.payment_date)
        .add("model.payment_tx_amt", fee.payment_tx_amt)
        .add("model.payment_sub_biz_no", fee.payment_sub_biz_no)
        .add("model.payment_cashier_id", fee.payment_cashier_id);
    return {kPay, std::move(form)};
}

CityRequest payCallBack(std::string_view rptUuid, std::string_view status) {
    CityForm form;
    // These two payment fields carry no "model." prefix, unlike the payment fields of pay.
    form.addSessionId(CityServer::kSessionIdCapitalField).add("payment_rpt_uuid", rptUuid).add("payment_status", status);
    return {kPayCallBack, std::move(form)};
}

CityRequest history(std::string_view houseId, int pageNo) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.community_house_id", houseId)
        .addPage(pageNo, kHistoryPageSize)
        .add("model.payment_user_id", userText(UserUtils::userInfo().userid));
    return {kHistory, std::move(form)};
}

}  // namespace CommunityFeeRequests
