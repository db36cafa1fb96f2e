/*
 * Declares a table page that keeps its own list of cards and passes the tapped one on to the card
 * form. The list is filled when the view loads, and the table methods read it by row number.
 */
#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/wallet/wallet_records.h"
#include "platform/ui/table_view.h"

// "忘记支付密码" by card: the wallet user's verified cards ("重新绑定银行卡找回");
// a row opens the card form for its card. Main thread only.
class ZodOze_ForgetVC : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Name of the bundled image for cards that bring no logo address.
    static constexpr const char* kLogoPlaceholder = "yp_banklogo";

    void viewDidLoad() override;

    const std::vector<YPCardModel>& dataArray() const { return dataArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // Row n of the table is element n here, whatever the section, so reordering or removing a card
    // calls for a table reload.
    std::vector<YPCardModel> dataArray_;
    std::shared_ptr<ui::TableView> tableView_;
};
