/*
 * Shows an order as a table and pays it through the Alipay app. Loading the view checks the
 * order's fields and then asks the gateway for the order's state; choosing the Alipay row asks for
 * a route, whose reply triggers the pay order, whose reply starts the app. Replies arrive in
 * finished, which picks the step by the tag that send was given. A refused order is stored as
 * status and message, then reported once its alert is closed. The order, the URL scheme and the
 * result block must be set before the view loads.
 */
#include "app/wallet/gateway/view_cashiers.h"

#include <cstdio>

#include "app/wallet/gateway/alipay_service.h"
#include "app/wallet/gateway/global.h"
#include "app/wallet/gateway/payment_service.h"
#include "app/wallet/gateway/u_public.h"
#include "app/wallet/gateway/view_general_wait.h"
#include "app/wallet/wallet_money.h"
#include "platform/log/log.h"
#include "platform/payapps/pay_apps.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"

namespace {

using platform::Value;

constexpr const char* kTitle = "Vimbo收银台";

}  // namespace

// Treats an empty text like an absent field, so a "txAmt" of "" gives nullopt and is refused as
// missing in viewDidLoad. Numbers come back as text.
std::optional<std::string> ViewCashiers::param(const char* key) const {
    const Value& value = paymentParam_[key];
    if ((value.isString() || value.isNumber()) && !value.stringValue().empty()) return value.stringValue();
    return std::nullopt;
}

void ViewCashiers::viewDidLoad() {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, true);
        navigation->navigationBar()->setBarTintColor(ui::Color::hex(0x4BC6B4));
    }
    setTitle(std::string(kTitle));
    // The bar button belongs to this screen's navigation item; a strong capture in its block would
    // make the screen keep itself alive.
    std::weak_ptr<ViewCashiers> weak = sharedAs<ViewCashiers>();
    navigationItem()->setLeftBarButtonItem(
        ui::BarButtonItem::withTitle("返回", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->BackAction();
        }));
    // Runs before the checks below, so absent fields are passed as "" and the table has its rows
    // even when the order is then refused.
    orderArray_ = PaymentService::getCashierDisplayData(param("merOrderId").value_or(""), param("txAmt").value_or(""));
    orderTableView_ = std::make_shared<ui::TableView>(view()->bounds());
    orderTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(sharedAs<ViewCashiers>()));
    orderTableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<ViewCashiers>()));
    orderTableView_->setTableFooterView(std::make_shared<ui::View>());  // no lines below the last row
    view()->addSubview(orderTableView_);

    // This alert has no delegate: pressing its button neither closes the screen nor reports a
    // result, unlike the refusals that follow.
    if (!Global::initalizeParamIsValid()) {
        uPublic::showAlter("提示", "支付管家ip、port或支付报密钥未初始化");
        return;
    }
    if (appURLScheme_.empty()) return refuse("回调url为空，不能支付...");
    // The order of this list decides the message: the loop stops at the first absent field, so an
    // order without "rptUuid" and "ccy" is refused for "rptUuid".
    const std::pair<const char*, const char*> required[] = {
        {"rptUuid", "支付参考号为空，不能支付..."},  {"acceptBizNo", "商户号为空，不能支付..."},
        {"reqJrnNo", "请求流水号为空，不能支付..."}, {"version", "版本号为空，不能支付..."},
        {"merOrderId", "商品订单号为空，不能支付..."}, {"txAmt", "支付金额为空，不能支付..."},
        {"ccy", "支付币种为空，不能支付..."},
    };
    for (const auto& [key, message] : required)
        if (!param(key)) return refuse(message);
    // Asked only after the local checks, right before the first request. Being offline is not a
    // refusal: the screen stays open and no result is reported.
    if (!uPublic::connectedToNetwork()) {
        uPublic::showAlter("提示", "请连接网络");
        return;
    }
    auto params = PaymentService::commonParams("queryOrderProcess", PaymentService::kNativeVersion, "vreqTime");
    PaymentService::put(params, "reqJrnNo", param("reqJrnNo"));
    PaymentService::put(params, "rptUuid", param("rptUuid"));
    send(kOrderQuery, std::move(params), "正在查询订单状态...");
}

void ViewCashiers::send(int tag, GatewayParams params, const char* caption) {
    // Made on first use rather than in the constructor, because sharedAs needs the screen to be
    // owned by a shared pointer already. The service gets only a weak delegate, so the two do not
    // own each other.
    if (!service_) service_ = std::make_shared<HttpServices>(std::weak_ptr<HttpDelegate>(sharedAs<ViewCashiers>()));
    // Takes away a waiting view still showing, so that at most one is on the screen.
    hideWaiting();
    viewGeneralWait_ = std::make_shared<View_GeneralWait>(caption);
    view()->addSubview(viewGeneralWait_->view());
    const std::string txCode = params["txCode"];
    // Signing comes after the caller has put in its fields, and the body is built straight from
    // the signed set. A field added between these steps would not be covered by the signature.
    PaymentService::addSign(params);
    service_->doGet(tag, PaymentService::address(txCode), PaymentService::body(params));
}

// Harmless when nothing is showing, so send and finished both call it without asking first.
void ViewCashiers::hideWaiting() {
    if (viewGeneralWait_) viewGeneralWait_->view()->removeFromSuperview();
    viewGeneralWait_.reset();
}

void ViewCashiers::refuse(std::string message) {
    // Status and message are stored now because the result block is called only later, from the
    // alert's button.
    paymentStatus_ = kRefused;
    paymentMessage_ = std::move(message);
    // The alert is kept in refusal_ so that the button handler can recognise it.
    refusal_ = ui::AlertView::create(std::string("提示"), paymentMessage_,
                                     std::weak_ptr<ui::AlertViewDelegate>(sharedAs<ViewCashiers>()), std::string("确定"));
    refusal_->show();
}

void ViewCashiers::alertViewClickedButtonAtIndex(ui::AlertView& alert, int /*buttonIndex*/) {
    if (&alert != refusal_.get()) return;
    // Leaving the screen may drop its last outside owner, and members are still read after
    // BackAction.
    auto keep = sharedAs<ViewCashiers>();
    // May destroy the alert, so the alert parameter must not be used from here on.
    refusal_.reset();
    BackAction();
    if (paymentResult_) paymentResult_(paymentMessage_, paymentStatus_);
}

void ViewCashiers::BackAction() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(false, true);
    // Pops only while this screen is on top; otherwise the pop would remove a different screen.
    if (navigation->topViewController() == sharedAs<ViewCashiers>()) navigation->popViewController(true);
}

void ViewCashiers::finished(int tag, int errorCode, const std::string& msg, const Value& returnData) {
    // Keeps the screen alive to the end of the step, even if something called from here lets it
    // go.
    auto keep = sharedAs<ViewCashiers>();
    // Must come before the steps below, since the route step calls send, which puts up a new
    // waiting view.
    hideWaiting();
    // Transport and business failures are handled alike: an error code of 0 with a "txStatus" of
    // "01" still ends here. The gateway's own "errorMsg" is preferred to msg. The screen stays
    // open and the result block is not called.
    if (errorCode != 0 || !returnData.isObject() || returnData["txStatus"].stringValue() != "00") {
        uPublic::showAlter("提示", returnData["errorMsg"].isString() ? returnData["errorMsg"].text() : msg);
        return;
    }
    PaymentService::logReply(tag == kOrderQuery ? "queryOrderProcess"
                             : tag == kRoute    ? "gatewayRouteProcess"
                                                : "gatewayDoPayOrderProcess",
                             returnData);
    if (tag == kOrderQuery) {
        // Only "00" lets the order go on; any other state is refused as already paid.
        if (returnData["payStatus"].stringValue() != "00") return refuse("当前订单已支付，不可重复支付。");
        if (returnData["merOrderId"].stringValue() != param("merOrderId").value_or("")) return refuse("商品订单号错误。");
        // Amounts compare in whole cents.
        const auto asked = WalletMoney::centsFromText(param("txAmt").value_or(""));
        // Refuses an amount of the order itself that cannot be read, before the gateway's amount
        // is looked at.
        if (!asked) return refuse("支付金额错误。");
        const auto due = WalletMoney::centsFromText(returnData["txAmt"].stringValue());
        // An unreadable gateway amount counts as a mismatch; testing it first also keeps the empty
        // optional from being dereferenced.
        if (!due || *due != *asked) {
            // The label takes 37 bytes in UTF-8, which leaves 58 for the number before the closing
            // zero; snprintf cuts off anything longer. %f prints six decimals, so 12.5 reads
            // 12.500000.
            char text[96];
            std::snprintf(text, sizeof text, "支付金额错误，订单金额为:%f", returnData["txAmt"].doubleValue());
            return refuse(text);
        }
        // Reached only when state, order number and amount have all matched.
        acceptBizJrnNo_ = returnData["acceptBizJrnNo"].stringValue();
    } else if (tag == kRoute) {
        auto params = PaymentService::commonParams("gatewayDoPayOrderProcess", PaymentService::kNativeVersion, "vreqTime");
        PaymentService::put(params, "reqJrnNo", param("reqJrnNo"));
        PaymentService::put(params, "acceptBizNo", param("acceptBizNo"));
        PaymentService::put(params, "rptUuid", param("rptUuid"));
        // The channel number is the one value taken from the route reply; the other fields put in
        // here come from the order again.
        PaymentService::put(params, "payChannelNo", returnData["payChannelNo"].stringValue());
        send(kPayOrder, std::move(params), "正在跳转支付...");
    } else if (tag == kPayOrder) {
        payByAlipay(returnData);
    }
}

void ViewCashiers::payByAlipay(const Value& reply) {
    // The merchant, seller, trade number and notify address come from the gateway's reply, while
    // the subject, body and amount come from the order.
    AlipayService::Pairs pairs = {
        {"partner", reply["thirdPartyMerNo"].stringValue()},
        {"seller_id", reply["alipaySellerEmail"].stringValue()},
        {"out_trade_no", reply["requestNo"].stringValue()},
        {"subject", param("prdName").value_or("")},
        {"body", param("prdDesc").value_or("")},
        {"total_fee", param("txAmt").value_or("")},
        {"notify_url", reply["notifyUrl"].stringValue()},
        {"service", "mobile.securitypay.pay"},
        {"payment_type", "1"},
        {"_input_charset", "utf-8"},
        {"it_b_pay", "30m"},
        {"return_url", "m.alipay.com"},
        // No signer of its own: the gateway would have to sign the order.
        {"sign", "sign"},
    };
    if (pairs["partner"].empty() || pairs["seller_id"].empty()) {
        uPublic::showAlter("提示", "缺少partner或者seller。");
        return;
    }
    // The answer arrives after a switch to another app and back, by which time the screen may be
    // gone; the callback then does nothing and reports nothing.
    std::weak_ptr<ViewCashiers> weak = sharedAs<ViewCashiers>();
    platform::payapps::AlipaySDK::defaultService().payOrder(
        AlipayService::orderText(pairs), appURLScheme_, [weak](const Value& resultDic) {
            auto self = weak.lock();
            if (!self) return;
            self->paymentMessage_ = AlipayService::getPaymentResult(
                resultDic["result"].stringValue(), self->param("rptUuid"), self->param("acceptBizNo"),
                self->param("merOrderId"), self->param("ccy"));
            self->paymentStatus_ = AlipayService::getAlipaymentStatus(resultDic["resultStatus"].stringValue());
            // Here the result is reported before the screen is left, the reverse of a refusal. The
            // locked self keeps the members valid throughout.
            if (self->paymentResult_) self->paymentResult_(self->paymentMessage_, self->paymentStatus_);
            ui::Application::shared().openURL(self->appURLScheme_);
            self->BackAction();
        });
}

// --- Table ---

int ViewCashiers::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) {
    return static_cast<int>(orderArray_.size());
}

ui::Float ViewCashiers::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& indexPath) {
    // Rows 0 and 1 are plain text lines; the total and the payment channels get the taller 80.
    return indexPath.row < 2 ? 50 : 80;
}

std::shared_ptr<ui::TableViewCell> ViewCashiers::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const int row = indexPath.row;
    // at() throws for a row beyond the array; the row count is taken from the same array.
    const std::string& text = orderArray_.at(static_cast<std::size_t>(row));
    // Rows 0 to 2 show order text, the last of them in bold. The rows after them are payment
    // channels with a logo and an arrow.
    if (row < 3) {
        cell->textLabel()->setText(text);
        cell->textLabel()->setFont(row == 2 ? ui::Font::boldSystemFont(18) : ui::Font::systemFont(18));
        cell->textLabel()->setTextColor(ui::Color::hex(0x000000));
        cell->textLabel()->setBackgroundColor(ui::Color());
        return cell;
    }
    const bool alipay = row == 3;
    auto logo = std::make_shared<ui::ImageView>(ui::Rect(10, 15, alipay ? 110 : 72, 51));
    logo->setImage(alipay ? ui::Image::named(uPublic::getBundlePath("alipay_logo"))
                          : ui::Image::named(uPublic::getBundlePath("cbc_logo")));
    cell->contentView()->addSubview(logo);
    // With a table 320 wide the label is 110 wide and runs from 130 to 240, exactly where the
    // arrow starts. Changing the 210 means moving the arrow's 80 as well.
    auto label = std::make_shared<ui::Label>(ui::Rect(130, 15, tableView.bounds().width() - 210, 51));
    label->setText(text);
    label->setFont(ui::Font::systemFont(18));
    cell->contentView()->addSubview(label);
    auto forward = std::make_shared<ui::ImageView>(ui::Rect(tableView.bounds().width() - 80, 25, 30, 30));
    forward->setImage(ui::Image::named(uPublic::getBundlePath("forward")));
    cell->contentView()->addSubview(forward);
    return cell;
}

void ViewCashiers::tableViewDidSelectRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& indexPath) {
    // The row numbers here must agree with the cell code and with the order of orderArray_: 3 is
    // Alipay, 4 the channel that only shows a notice, and the text rows do nothing.
    if (indexPath.row == 4) {
        uPublic::showAlter("提示", "暂未开通，敬请期待");
        return;
    }
    if (indexPath.row != 3) return;
    auto params = PaymentService::commonParams("gatewayRouteProcess", PaymentService::kNativeVersion, "vreqTime");
    PaymentService::put(params, "reqJrnNo", param("reqJrnNo"));
    params["bankCode"] = "";
    params["payMethod"] = "12";
    PaymentService::put(params, "acceptBizNo", param("acceptBizNo"));
    // The reply comes back to finished under kRoute, which goes on to the pay order without
    // another tap.
    send(kRoute, std::move(params), "正在查询支付通道...");
}
