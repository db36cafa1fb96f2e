#include "app/wallet/bills/zod_oze_pay_receive_vc.h"

#include "app/common/pull_refresh.h"
#include "app/wallet/bills/zod_oze_pay_ment_vc_cell.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_style.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

namespace {

constexpr const char* kPaid = "已支付";
constexpr const char* kPaymentVersion = "1.0.0.20150627_alpha";
constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);

ui::Rect listFrame() {
    const ui::Size screen = ui::Screen::main().bounds().size;
    return {0, 0, screen.width, screen.height - 129 - 64 - 49};
}

}  // namespace

const std::shared_ptr<YPOrderList>& ZodOze_PayReceiveVC::orderList() {
    if (!orderList_) {
        orderList_ = std::make_shared<YPOrderList>();
        orderList_->setDelegate(sharedAs<ZodOze_PayReceiveVC>());
    }
    return orderList_;
}

void ZodOze_PayReceiveVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = sharedAs<ZodOze_PayReceiveVC>();
    data_.clear();
    tableView_ = std::make_shared<ui::TableView>(listFrame(), ui::TableViewStyle::Plain);
    tableView_->registerClass<ZodOze_PayMentVCCell>(ZodOze_PayMentVCCell::kReuseIdentifier);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);
    addFooterView();
    addHeaderView();
    requestData();
    std::weak_ptr<ZodOze_PayReceiveVC> weak = self;
    weChatReturns_.observe(self, [weak](const platform::Notification& notification) {
        if (auto list = weak.lock()) list->wxpayFinish(notification);
    });
}

void ZodOze_PayReceiveVC::viewWillLayoutSubviews() { view()->setFrame(listFrame()); }

void ZodOze_PayReceiveVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void ZodOze_PayReceiveVC::addFooterView() {
    footer_ = addPullRefresh(*tableView_, ui::RefreshControlPosition::Bottom, sharedAs<ZodOze_PayReceiveVC>(),
                             &ZodOze_PayReceiveVC::requestData);
}

void ZodOze_PayReceiveVC::addHeaderView() {
    header_ = addPullRefresh(*tableView_, ui::RefreshControlPosition::Top, sharedAs<ZodOze_PayReceiveVC>(),
                             &ZodOze_PayReceiveVC::refreshFromFirstPage);
}

void ZodOze_PayReceiveVC::refreshFromFirstPage() {
    // The dropped loader may still answer: it tells nobody.
    if (orderList_) orderList_->setDelegate({});
    orderList_.reset();
    requestData();
}

void ZodOze_PayReceiveVC::requestData() {
    WalletStyle::showActivity(view());
    orderList()->YPLoadOrderWithType(type_);
}

void ZodOze_PayReceiveVC::endRefreshes(bool emptyOnPullDown) {
    if (footer_ && footer_->isRefreshing()) footer_->endRefreshing();
    if (header_ && header_->isRefreshing()) {
        if (emptyOnPullDown) data_.clear();
        header_->endRefreshing();
    }
}

void ZodOze_PayReceiveVC::YPOrderListFinishWithOrders(const std::vector<std::shared_ptr<YPOrder>>& orders) {
    WalletStyle::hideActivity(view());
    endRefreshes(true);
    data_ = orders;
    tableView_->reloadData();
}

void ZodOze_PayReceiveVC::YPOrderListFailedWithTip(const std::optional<std::string>& tip) {
    WalletStyle::hideActivity(view());
    endRefreshes(true);
    tableView_->reloadData();
    toast(tip);
}

void ZodOze_PayReceiveVC::YPOrderListDeleteSucceedWithTip(const std::optional<std::string>& tip) {
    data_ = orderList()->orderList();
    WalletStyle::hideActivity(view());
    tableView_->reloadData();
    toast(tip);
}

void ZodOze_PayReceiveVC::YPOrderListDeleteFailedWithTip(const std::optional<std::string>& tip) {
    WalletStyle::hideActivity(view());
    toast(tip);
}

void ZodOze_PayReceiveVC::toast(const std::optional<std::string>& text) {
    if (text && !text->empty()) ui::Toast::show(*text, view());
}

std::string ZodOze_PayReceiveVC::amountText(const YPOrderRecord& order) {
    const std::string amount = order.tx_amt.value_or("");
    if (order.order_status_name() != kPaid) return amount;
    if (order.type == std::optional<std::string>("1")) return "-" + amount;
    if (order.type == std::optional<std::string>("2")) return "+" + amount;
    return amount;
}

std::optional<ui::Color> ZodOze_PayReceiveVC::statusColour(const std::string& status) {
    if (status == kUnpaid) return ui::Color::red();
    if (status == kPaid || status == "退款成功" || status == "退款中") return kTeal;
    if (status == "已收款") return ui::Color::blue();
    if (status == "已关闭") return ui::Color::lightGray();
    return std::nullopt;
}

platform::Value ZodOze_PayReceiveVC::paymentParameters(const YPOrderRecord& order) {
    return platform::Value::object({
        {"rptUuid", order.rpt_uuid.value_or("")},
        {"userTokenNo", ""},
        {"reqJrnNo", order.req_jrn_no.value_or("")},
        {"version", kPaymentVersion},
        {"acceptBizNo", order.accept_biz_no.value_or("")},
        {"custId", "ios_test_custId"},
        {"custName", "ios_test_custName"},
        {"merOrderId", order.mer_order_id.value_or("")},
        {"txAmt", order.disc_amt.value_or("")},
        {"ccy", "CNY"},
        {"prdCode", ""},
        {"prdName", "测试商品名称"},
        {"prdDesc", "测试商品描述"},
        {"prdPrice", ""},
        {"prdCount", ""},
        {"remark", ""},
    });
}

platform::Value ZodOze_PayReceiveVC::getPaymentData(const std::string& rptUuid, const std::string& /*token*/) const {
    YPOrderRecord order = selectOrder_ ? static_cast<const YPOrderRecord&>(*selectOrder_) : YPOrderRecord();
    order.rpt_uuid = rptUuid;
    return paymentParameters(order);
}

void ZodOze_PayReceiveVC::startPayment() {
    if (!selectOrder_) return;
    platform::Value parameters = getPaymentData(selectOrder_->rpt_uuid.value_or(""), "");
    parameters.set("display", selectOrder_->store_name.value_or(""));
    std::weak_ptr<ZodOze_PayReceiveVC> weak = sharedAs<ZodOze_PayReceiveVC>();
    RuvoPayment::doPayment(sharedAs<ZodOze_PayReceiveVC>(), WalletPaymentReturn::weChatAppId(), parameters,
                           [weak](const std::string& /*message*/, int code) {
                               if (auto list = weak.lock()) list->paymentFinished(code);
                           });
}

void ZodOze_PayReceiveVC::paymentFinished(int code) {
    if (code != kPaidCode) {
        ui::AlertView::create(std::string("提示"), std::string("支付失败"), {}, std::string("OK"))->show();
        return;
    }
    if (actType_ == "0") {
        WalletStyle::showActivity(view());
        WalletRequest::send(WalletRequest::address(kRegisterPath),
                            platform::Value::object({{"userToken", WalletRequest::userToken()}, {"type", actType_}}),
                            sharedAs<ZodOze_PayReceiveVC>(), kRegisterAction);
    } else {
        ui::AlertView::create(std::string("成功"), std::string("支付成功"), {}, std::string("OK"))->show();
    }
    data_.clear();
    tableView_->reloadData();
    refreshFromFirstPage();
}

void ZodOze_PayReceiveVC::wxpayFinish(const platform::Notification& notification) {
    auto keep = sharedAs<ZodOze_PayReceiveVC>();
    WalletPaymentReturn::popShownScreen();
    paymentFinished(WalletPaymentReturn::paid(notification) ? kPaidCode : 0);
}

void ZodOze_PayReceiveVC::finishLoadData(std::optional<std::string> /*data*/, int action) {
    if (action == kRegisterAction) WalletStyle::hideActivity(view());
}

void ZodOze_PayReceiveVC::alertViewClickedButtonAtIndex(int buttonIndex) {
    if (buttonIndex == 1) startPayment();
}

// --- Table ---

int ZodOze_PayReceiveVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(data_.size()); }

std::shared_ptr<ui::TableViewCell> ZodOze_PayReceiveVC::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZodOze_PayMentVCCell>(
        table.dequeueReusableCellWithIdentifier(ZodOze_PayMentVCCell::kReuseIdentifier, path));
    if (!cell) cell = std::make_shared<ZodOze_PayMentVCCell>();
    if (path.row < 0 || path.row >= static_cast<int>(data_.size())) return cell;
    const YPOrder& order = *data_[static_cast<std::size_t>(path.row)];
    cell->titleLabel()->setText(order.store_name.value_or(""));
    cell->titleLabel2()->setText(order.operate_date.value_or(""));
    cell->titleLabel2()->setFont(ui::Font::systemFont(14));
    cell->titleLabel3()->setText(amountText(order));
    cell->titleLabel3()->setTextAlignment(ui::TextAlignment::Center);
    const std::string status = order.order_status_name();
    cell->titleLabel4()->setText(status);
    cell->titleLabel4()->setFont(ui::Font::systemFont(14));
    // A reused cell forgets the colour of its last order.
    cell->titleLabel4()->setTextColor(statusColour(status).value_or(ui::Color::black()));
    cell->imgView()->setImageWithURL(order.store_logo.value_or(""), ui::Image::named("shop"));
    return cell;
}

ui::Float ZodOze_PayReceiveVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void ZodOze_PayReceiveVC::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(data_.size())) return;
    selectOrder_ = data_[static_cast<std::size_t>(path.row)];
    table.deselectRow(path, true);
    if (selectOrder_->order_status_name() != kUnpaid) return;
    actType_ = selectOrder_->act_type.value_or("");
    auto alert = ui::AlertView::create(std::string("支付状态"), std::string(kUnpaid), {}, std::string("取消"),
                                       {std::string("确定支付")});
    std::weak_ptr<ZodOze_PayReceiveVC> weak = sharedAs<ZodOze_PayReceiveVC>();
    alert->setClickHandler([weak](ui::AlertView&, int index) {
        if (auto list = weak.lock()) list->alertViewClickedButtonAtIndex(index);
    });
    alert->show();
}

void ZodOze_PayReceiveVC::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    const auto& orders = orderList()->orderList();
    if (path.row < 0 || path.row >= static_cast<int>(orders.size())) return;
    WalletStyle::showActivity(view());
    orderList()->YPDeleteOrder(orders[static_cast<std::size_t>(path.row)]);
}
