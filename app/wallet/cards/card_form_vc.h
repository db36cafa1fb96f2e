#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/wallet/cards/yp_card_property_cell.h"
#include "platform/ui/table_view.h"

// The card forms' screen: a table that does not scroll over a fixed list of
// property rows; selecting a row only deselects it. Main thread only.
class CardFormVC : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    // The table at `frame` over the rows, added to the view.
    void buildForm(const ui::Rect& frame, std::vector<std::shared_ptr<YPCardPropertyCell>> rows);

private:
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::shared_ptr<YPCardPropertyCell>> rows_;
};
