#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "app/wallet/yp_order.h"
#include "platform/ui/table_view.h"

// "账户余额": the one row "充值", which opens the recharge page. The row
// handling keeps "提现" (a bound card needed) and "转账" (no action) for a
// longer menu; with one row neither is offered. Main thread only.
class ZodOze_BalanceVC : public KQ_BaseViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public YPOrderDelegate {
public:
    static constexpr int kRowCount = 1;

    void viewDidLoad() override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // A verification order of 1.01 paid on the cloud-pay page without card
    // data, then the wallet user marked stale; no control starts it.
    void enterAdd();
    const std::shared_ptr<YPOrder>& order() const { return YPOrder_; }
    void YPOrderCreateByBindingFinish() override;
    void YPOrderCreateByBindingFailed() override;

private:
    std::shared_ptr<YPOrder> YPOrder_;
    std::shared_ptr<ui::TableView> tableView_;
};
