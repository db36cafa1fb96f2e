#pragma once

#include <string>

#include "platform/value/value.h"

// One community fee as "communityPayment.cw" reports it: a fee still to be
// paid (the fee page's lists) or a payment made (the payment history). Texts
// only, copied as sent: "NULL", "null", null and a missing key read as empty
// ("Null" stays), a number as its decimal text. Nothing is parsed or checked.
class PayTodoModel {
public:
    PayTodoModel() = default;

    // One element of a reply's "item", or the whole reply where "item" was a
    // single object.
    static PayTodoModel initWithDataDict(const platform::Value& dict);

    std::string community_id;
    std::string payment_cycle;
    std::string payment_date;
    std::string payment_house_id;
    std::string payment_order_id;
    std::string payment_property_water_flag;
    std::string payment_sub_biz_no;
    std::string payment_title;
    std::string payment_tx_amt;
    std::string payment_type;
    std::string payment_type_name;
    std::string payment_create_time;
    std::string payment_status;  // "1" the transaction succeeded; anything else failed
    std::string payment_pay_time;
    std::string payment_cashier_id;

    bool succeeded() const { return payment_status == "1"; }

    bool operator==(const PayTodoModel&) const = default;
};
