#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/wallet/wallet_money.h"
#include "platform/value/value.h"

// The wallet server's records, filled from reply objects by member name:
// members without a field are ignored, fields without a member (or with a
// null, an object or a list) stay missing. Texts take a text or a number as
// it is written; amounts are read into cents (WalletMoney).

// One e-account balance record; consAcBal is the spendable balance.
struct YPCustNo {
    std::optional<WalletMoney::Cents> totalBal;
    std::optional<std::string> ccy;
    std::optional<std::string> masterAcNo;
    std::optional<std::string> eAcStatus;
    std::optional<WalletMoney::Cents> frozBalance;
    std::optional<std::string> eAcType;
    std::optional<WalletMoney::Cents> cashAcBal;
    std::optional<WalletMoney::Cents> minStlBalance;
    std::optional<WalletMoney::Cents> consAcBal;
    std::optional<WalletMoney::Cents> floatBalance;
    std::optional<std::string> eAcNo;

    static YPCustNo fromValue(const platform::Value& object);
};

// One bank card. The full number stays in memory: reading a record
// registers it with the log's redactor.
struct YPCardModel {
    std::optional<std::string> reqJrnNo, errorMsg, resDate, resTime, txStatus, resJrnNo, errorCode;
    std::optional<std::string> cardName;
    std::optional<std::string> cardNo;
    std::optional<std::string> cardtype;
    std::optional<std::string> ordNo;
    std::optional<std::string> status;
    std::optional<std::string> name;
    std::optional<std::string> custName;
    std::optional<std::string> cardType;
    std::optional<std::string> certNo;
    std::optional<std::string> mobileNo;
    std::optional<std::string> bankLogo;
    std::optional<std::string> txAmt, discAmt;
    // "0" not verified, "1" verified.
    std::optional<std::string> authFlag;

    static YPCardModel fromValue(const platform::Value& object);

    // Both bank-name members read the camel-case one when it is set, else
    // the lower-case one; each setter stores its own.
    std::optional<std::string> bankName() const { return bankName_ ? bankName_ : bankname_; }
    std::optional<std::string> bankname() const { return bankName(); }
    void setBankName(std::optional<std::string> name) { bankName_ = std::move(name); }
    void setBankname(std::optional<std::string> name) { bankname_ = std::move(name); }

    // "维萨银行(5678)": the bank name and the card number's last four.
    std::string realName() const;
    // "1234********5678"; a number under eight characters shows "********"
    // and its last four (or fewer).
    std::string hideName() const;
    // "未认证", "已认证", or "" for any other flag.
    std::string authText() const;

private:
    std::optional<std::string> bankname_;
    std::optional<std::string> bankName_;
};

// One order: the order-list fields ("/pay/orderList") and the fields of an
// order creation or a pushed payment request.
struct YPOrderRecord {
    // The order list's members.
    std::optional<std::string> accept_biz_no, act_type, ccy, cust_name, disc_amt, extend3, mer_cust_no, mer_order_id,
        operate_date, order_status, pkid, req_jrn_no, rpt_uuid, store_id, store_logo, store_name, store_no, totalcount,
        tx_amt, type;
    // An order creation's or a payment request's members.
    std::optional<std::string> txAmt, acceptBizNo, reqJrnNo, rptUuid, checkStandUrl, merOrderId, subBizNo, orderAmount,
        busCode, cardNum, cashierId, channelType, clientId, discAmt, posOrderId, subBizName, userPayCode;
    platform::Value userInfos;  // a list, handed on to the payment gateway

    // Every member of the object with a field of that name.
    void fill(const platform::Value& object);

    // The display name of order_status.
    std::string order_status_name() const;
    static std::string statusName(const std::optional<std::string>& status);
};

// The text a record takes from a member: a text, or a number as written.
std::optional<std::string> walletMemberText(const platform::Value& value);
// One record per object element of a list (other elements are skipped).
std::vector<YPCustNo> readCustNos(const platform::Value& list);
std::vector<YPCardModel> readCards(const platform::Value& list);
