/*
 * Copies one reply object into a plain record, member by member, through modelText; it does no
 * other work and keeps no link to the reply afterwards.
 */
#include "app/wallet/fees/pay_todo_model.h"

#include "app/common/model_text.h"

// The record starts with empty texts and each line fills one of them, so the order of the lines is
// free. The prefix "model." is part of the name handed to modelText, so a new member needs it too.
PayTodoModel PayTodoModel::initWithDataDict(const platform::Value& dict) {
    PayTodoModel m;
    m.community_id = modelText(dict, "model.community_id");
    m.payment_cycle = modelText(dict, "model.payment_cycle");
    m.payment_date = modelText(dict, "model.payment_date");
    m.payment_house_id = modelText(dict, "model.payment_house_id");
    m.payment_order_id = modelText(dict, "model.payment_order_id");
    m.payment_property_water_flag = modelText(dict, "model.payment_property_water_flag");
    m.payment_sub_biz_no = modelText(dict, "model.payment_sub_biz_no");
    m.payment_title = modelText(dict, "model.payment_title");
    m.payment_tx_amt = modelText(dict, "model.payment_tx_amt");
    m.payment_type = modelText(dict, "model.payment_type");
    m.payment_type_name = modelText(dict, "model.payment_type_name");
    m.payment_create_time = modelText(dict, "model.payment_create_time");
    m.payment_status = modelText(dict, "model.payment_status");
    m.payment_pay_time = modelText(dict, "model.payment_pay_time");
    m.payment_cashier_id = modelText(dict, "model.payment_cashier_id");
    return m;
}
