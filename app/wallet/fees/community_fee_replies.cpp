// The readers of the community-payment servlet's replies, apart from the
// form builders so that the fuzz build compiles them alone.
#include "app/account/city_server_reply.h"
#include "app/common/model_text.h"
#include "app/wallet/fees/community_fee_requests.h"

namespace CommunityFeeRequests {

// An empty result covers both no reply and a refusal, while a successful reply without records
// still gives a page with no fees. The history screen relies on the difference: it keeps its rows
// in the first case and empties them in the second.
std::optional<FeePage> readFeePage(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    const auto reply = CityServerReply::parse(*body);
    if (!reply.succeeded(CityResultTest::NotZeroFails)) return std::nullopt;
    FeePage page;
    for (const auto& row : reply.rows(CityItemReading::WholeReply)) page.fees.push_back(PayTodoModel::initWithDataDict(row));
    page.totalPage = reply.totalPage();
    return page;
}

// Without a body the order goes back as constructed, and its default kind is NoReply.
PayOrder readPayOrder(const std::optional<std::string>& body) {
    PayOrder order;
    if (!body) return order;
    const auto reply = CityServerReply::parse(*body);
    if (!reply.succeeded(CityResultTest::NotZeroFails)) {
        order.kind = PayOrder::Kind::Refused;
        order.message = reply.message();
        return order;
    }
    // Placed rests on the result alone. The references are not checked here; payVC stops on an
    // empty rptUuid.
    order.kind = PayOrder::Kind::Placed;
    order.rptUuid = modelText(reply.root(), "model.payment_rpt_uuid");
    order.reqJrnNo = modelText(reply.root(), "model.payment_req_jrn_no");
    order.acceptBizNo = modelText(reply.root(), "model.payment_accept_biz_no");
    return order;
}

}  // namespace CommunityFeeRequests
