#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/caller.h"
#include "app/wallet/wallet_payment_return.h"
#include "app/wallet/yp_order_list.h"
#include "platform/ui/color.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace ui {
class RefreshControl;
}

// One bills tab: the wallet orders of one list type (3 all, 2 income, 1
// expense), ten a page from its loader, pull-up for the next page and
// pull-down to start again; a swipe deletes an order (the rows change only
// when the loader answers), a tap on an unpaid one pays it in the gateway's
// cashier. A pull-down drops the loader, whose late answers then go
// nowhere. Only the WeChat returns of its own cashier reach it. Main thread
// only.
class ZodOze_PayReceiveVC : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public YPOrderListDelegate,
                            public Caller {
public:
    static constexpr ui::Float kRowHeight = 60;
    static constexpr const char* kUnpaid = "未支付";
    static constexpr const char* kRegisterPath = "/act/add";
    static constexpr int kRegisterAction = 4;
    static constexpr int kPaidCode = 1;

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    // The loader, made on first use with this list as its delegate.
    const std::shared_ptr<YPOrderList>& orderList();
    const std::vector<std::shared_ptr<YPOrder>>& data() const { return data_; }
    const std::shared_ptr<YPOrder>& selectOrder() const { return selectOrder_; }
    const std::string& act_type() const { return actType_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;

    void requestData();
    void addHeaderView();
    void addFooterView();
    // The pull-down: a new loader from page 1.
    void refreshFromFirstPage();
    // The gateway's parameters of `selectOrder` (the token is not read).
    platform::Value getPaymentData(const std::string& rptUuid, const std::string& token) const;
    static platform::Value paymentParameters(const YPOrderRecord& order);
    // The cashier's result (code 1 paid).
    void paymentFinished(int code);
    void wxpayFinish(const platform::Notification& notification);
    void alertViewClickedButtonAtIndex(int buttonIndex);

    // What a row shows: the signed amount, and the status colour (none: the
    // label's own).
    static std::string amountText(const YPOrderRecord& order);
    static std::optional<ui::Color> statusColour(const std::string& statusName);

    void YPOrderListFinishWithOrders(const std::vector<std::shared_ptr<YPOrder>>& orders) override;
    void YPOrderListFailedWithTip(const std::optional<std::string>& tip) override;
    void YPOrderListDeleteSucceedWithTip(const std::optional<std::string>& tip) override;
    void YPOrderListDeleteFailedWithTip(const std::optional<std::string>& tip) override;
    // The activity registration's answer: only the activity toast goes.
    void finishLoadData(std::optional<std::string> data, int action) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;

private:
    void toast(const std::optional<std::string>& text);
    void startPayment();
    void endRefreshes(bool emptyOnPullDown);

    int type_ = 3;
    std::shared_ptr<YPOrderList> orderList_;
    std::vector<std::shared_ptr<YPOrder>> data_;
    std::shared_ptr<YPOrder> selectOrder_;
    std::string actType_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::RefreshControl> footer_;
    WalletPaymentReturn::Observer weChatReturns_;
};
