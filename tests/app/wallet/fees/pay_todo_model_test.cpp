/*
 * Checks how a dictionary with "model." keys becomes a PayTodoModel, when that record counts as
 * paid, and how a pay reply is sorted into no reply, refused or placed. The readers are called
 * directly on literal values, so no screen or server takes part. The cases pin the edges: null
 * words, numbers sent as numbers, near misses such as "01", and replies that lack their result.
 */
#include <gtest/gtest.h>

#include "app/wallet/fees/community_fee_requests.h"
#include "app/wallet/fees/pay_todo_model.h"

namespace {

using platform::Value;

TEST(WalletFeeRecord, NoValueWordsReadEmptyAndEverythingElseAsSent) {
    const char* keys[] = {"community_id",      "payment_cycle",     "payment_date",
                          "payment_house_id",  "payment_order_id",  "payment_property_water_flag",
                          "payment_sub_biz_no", "payment_title",    "payment_tx_amt",
                          "payment_type",      "payment_type_name", "payment_create_time",
                          "payment_status",    "payment_pay_time",  "payment_cashier_id"};
    // Comparing whole records with a default one means a single field that kept its null word
    // fails the test, and the message shows which null it was.
    for (const Value& none : {Value("NULL"), Value("null"), Value::null()}) {
        Value dict = Value::object({});
        for (const char* key : keys) dict.set(std::string("model.") + key, none);
        EXPECT_EQ(PayTodoModel::initWithDataDict(dict), PayTodoModel()) << none.description();
    }
    // The null words match by exact case, so "Null" stays. A number turns into its text, 12.5 to
    // "12.5", and a lone blank is not trimmed away.
    const auto kept = PayTodoModel::initWithDataDict(
        Value::object({{"model.payment_title", "Null"}, {"model.payment_tx_amt", 12.5}, {"model.payment_cycle", " "}}));
    EXPECT_EQ(kept.payment_title, "Null");
    EXPECT_EQ(kept.payment_tx_amt, "12.5");
    EXPECT_EQ(kept.payment_cycle, " ");
    // A reply read as the record: its record keys are not at the top level.
    EXPECT_EQ(PayTodoModel::initWithDataDict(Value::parseJSON(R"({"result":"0","item":{"model.payment_title":"x"}})").value()),
              PayTodoModel());
}

TEST(WalletFeeRecord, OnlyStatusOneIsASuccess) {
    // The status is compared as text, not as a number, which is why "01" fails although it equals
    // 1.
    for (const auto& [status, ok] : {std::pair{"1", true}, {"0", false}, {"2", false}, {"", false}, {"01", false}}) {
        PayTodoModel m;
        m.payment_status = status;
        EXPECT_EQ(m.succeeded(), ok) << status;
    }
    EXPECT_FALSE(PayTodoModel::initWithDataDict(Value::object({})).succeeded());
}

TEST(WalletFeeRecord, APayReplyWithoutItsResultIsARefusal) {
    using CommunityFeeRequests::PayOrder;
    EXPECT_EQ(CommunityFeeRequests::readPayOrder(std::nullopt).kind, PayOrder::Kind::NoReply);
    EXPECT_EQ(CommunityFeeRequests::readPayOrder(std::string(R"({"model.payment_rpt_uuid":"R"})")).kind,
              PayOrder::Kind::Refused);
    // A true is not taken for a zero result.
    EXPECT_EQ(CommunityFeeRequests::readPayOrder(std::string(R"({"result":true})")).kind, PayOrder::Kind::Refused);
    // A null member reads as empty text and does not turn a placed order into a refusal.
    const auto placed = CommunityFeeRequests::readPayOrder(
        std::string(R"({"result":0,"model.payment_rpt_uuid":"R","model.payment_req_jrn_no":"J","model.payment_accept_biz_no":null})"));
    EXPECT_EQ(placed.kind, PayOrder::Kind::Placed);
    EXPECT_EQ(placed.rptUuid, "R");
    EXPECT_EQ(placed.acceptBizNo, "");
}

}  // namespace
