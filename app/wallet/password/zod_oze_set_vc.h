#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

// "密码设置": change the payment password ("修改支付密码"; a first one while
// none is set) or recover a forgotten one ("忘记支付密码": by a verified
// card when a card is bound, else by an SMS code). Main thread only.
class ZodOze_setVC : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::TableView> tableView_;
};
