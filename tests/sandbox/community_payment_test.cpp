// The sandbox's community fees over loopback, through the application's own
// forms and readers: the default house's three lists, the rules of "pay",
// a callback that counts only what the gateway settled, a settlement whose
// callback never came, and the payment history.
#include <gtest/gtest.h>

#include "app/notices/community_requests.h"
#include "app/wallet/fees/community_fee_requests.h"
#include "sandbox/gateway/payees.h"
#include "sandbox/wallet/wallet_server.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

using namespace CommunityFeeRequests;

class SandboxCommunityFees : public SandboxTest {
protected:
    CommunityModel defaultHouse() {
        auto rows = CommunityRequests::readCommunities(replyBody(CommunityRequests::myCommunity(true)));
        return rows && !rows->empty() ? rows->front() : CommunityModel();
    }
    FeePage fees(FeeList list, const CommunityModel& house) {
        return readFeePage(replyBody(feeList(list, house.community_id, house.community_house_id, 1, kFeePageSize)))
            .value_or(FeePage{});
    }
    sandbox::Database& db() { return server.sandbox().database(); }
};

TEST_F(SandboxCommunityFees, ADefaultHousesFeesArePaidThroughTheGateway) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    const CommunityModel house = defaultHouse();
    ASSERT_FALSE(house.community_house_id.empty());
    const auto property = fees(FeeList::Property, house);
    ASSERT_EQ(property.fees.size(), 2u);
    EXPECT_EQ(property.totalPage, 2);  // the number of records
    EXPECT_EQ(property.fees[0].payment_type_name, "物业管理费");
    EXPECT_EQ(property.fees[0].payment_tx_amt, "286.00");
    const auto water = fees(FeeList::WaterAndElectricity, house);
    ASSERT_EQ(water.fees.size(), 2u);
    EXPECT_EQ(fees(FeeList::Custom, house).fees.size(), 1u);

    // Water waits for the property fees; a changed amount is refused.
    EXPECT_EQ(readPayOrder(replyBody(pay(water.fees[0]))).message, "您有未缴费的物业费");
    PayTodoModel cheaper = property.fees[0];
    cheaper.payment_tx_amt = "1.00";
    EXPECT_EQ(readPayOrder(replyBody(pay(cheaper))).kind, PayOrder::Kind::Refused);

    const auto order = readPayOrder(replyBody(pay(property.fees[0])));
    ASSERT_EQ(order.kind, PayOrder::Kind::Placed) << order.message;
    ASSERT_FALSE(order.rptUuid.empty());
    EXPECT_FALSE(order.reqJrnNo.empty());
    EXPECT_FALSE(order.acceptBizNo.empty());
    // A paid report before the gateway settled counts as a failed attempt.
    EXPECT_TRUE(send(payCallBack(order.rptUuid, kPaidStatus)));
    EXPECT_EQ(db().scalar("SELECT status FROM community_fee_payments WHERE rpt_uuid = ?", {order.rptUuid}), "failed");
    EXPECT_EQ(fees(FeeList::Property, house).fees.size(), 2u);

    // The gateway settles it (the callback lost): the fee leaves the list and
    // heads the history as paid.
    const auto payee = sandbox::gateway::findPayee(db(), order.rptUuid);
    ASSERT_TRUE(payee);
    EXPECT_EQ(payee->amount, 28600);
    ASSERT_EQ(sandbox::gateway::payPayee(db(), *payee, sandbox::wallet::balanceAccount("10001")),
              sandbox::gateway::Payment::Paid);
    EXPECT_EQ(fees(FeeList::Property, house).fees.size(), 1u);
    const auto history = readFeePage(replyBody(CommunityFeeRequests::history(house.community_house_id, 1)));
    ASSERT_TRUE(history);
    EXPECT_EQ(history->totalPage, 2);  // 14 payments, ten a page
    ASSERT_EQ(history->fees.size(), 10u);
    EXPECT_EQ(history->fees[0].payment_title, property.fees[0].payment_title);
    EXPECT_TRUE(history->fees[0].succeeded());
    const auto second = readFeePage(replyBody(CommunityFeeRequests::history(house.community_house_id, 2)));
    ASSERT_TRUE(second);
    int failed = 0;
    for (const auto& page : {history->fees, second->fees})
        for (const auto& p : page) failed += p.succeeded() ? 0 : 1;
    EXPECT_EQ(second->fees.size(), 4u);
    EXPECT_EQ(failed, 1);
    // The same fee cannot be paid again; the other property fee can.
    EXPECT_EQ(readPayOrder(replyBody(pay(property.fees[0]))).kind, PayOrder::Kind::Refused);
    EXPECT_EQ(readPayOrder(replyBody(pay(property.fees[1]))).kind, PayOrder::Kind::Placed);
}

TEST_F(SandboxCommunityFees, OnlyTheResidentsOwnHouseIsPaidAndTheOtherHouseHasNoFees) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    const CommunityModel lin = defaultHouse();
    const auto fee = fees(FeeList::Property, lin).fees.at(0);
    ASSERT_TRUE(signIn("10003", "vimbo-1003"));
    const CommunityModel chen = defaultHouse();
    ASSERT_FALSE(chen.community_house_id.empty());
    for (FeeList list : {FeeList::Property, FeeList::WaterAndElectricity, FeeList::Custom})
        EXPECT_TRUE(fees(list, chen).fees.empty());
    EXPECT_EQ(readPayOrder(replyBody(pay(fee))).kind, PayOrder::Kind::Refused);  // 林晓's fee, 陈默's token
    EXPECT_EQ(readFeePage(replyBody(CommunityFeeRequests::history(chen.community_house_id, 1)))->fees.size(), 0u);
    EXPECT_FALSE(send(payCallBack("R-unknown", kPaidStatus))->succeeded(CityResultTest::NotZeroFails));
}

}  // namespace
