// The community-payment servlet's readers (fee pages, the history, "pay"):
// a page answers records exactly when "pay" would count as placed, no record
// keeps a "no value" word, and a placed order's references hold none either.
#include <string>

#include "app/wallet/fees/community_fee_requests.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool isNullWord(const std::string& text) { return text == "NULL" || text == "null"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<std::string> body = std::string(fuzz::text(data, size));
    const auto page = CommunityFeeRequests::readFeePage(body);
    const auto order = CommunityFeeRequests::readPayOrder(body);
    using Kind = CommunityFeeRequests::PayOrder::Kind;
    FUZZ_CHECK(order.kind != Kind::NoReply);
    FUZZ_CHECK(page.has_value() == (order.kind == Kind::Placed));
    if (order.kind == Kind::Placed)
        FUZZ_CHECK(!isNullWord(order.rptUuid) && !isNullWord(order.reqJrnNo) && !isNullWord(order.acceptBizNo));
    if (!page) return 0;
    FUZZ_CHECK(page->totalPage >= 0);
    for (const auto& m : page->fees) {
        for (const std::string* field :
             {&m.community_id, &m.payment_cycle, &m.payment_date, &m.payment_house_id, &m.payment_order_id,
              &m.payment_property_water_flag, &m.payment_sub_biz_no, &m.payment_title, &m.payment_tx_amt,
              &m.payment_type, &m.payment_type_name, &m.payment_create_time, &m.payment_status, &m.payment_pay_time,
              &m.payment_cashier_id})
            FUZZ_CHECK(!isNullWord(*field));
        FUZZ_CHECK(m.succeeded() == (m.payment_status == "1"));
    }
    return 0;
}
