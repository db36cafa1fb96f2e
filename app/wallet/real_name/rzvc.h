#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

class YPCardPropertyCell;
namespace ui {
class Button;
}

// The real-name form ("实名认证"): name, identity-card number and bank-card
// number go, as typed, to the wallet server's real-name operation; when it
// accepts, the signed-in user's "authFlag" becomes "00". Nothing is shown
// either way. Main thread only.
class RZVC : public KQ_BaseViewController,
             public ui::TableViewDataSource,
             public ui::TableViewDelegate,
             public Caller {
public:
    static constexpr int kRealNameAction = 14;
    static constexpr double kCellHeight = 60;

    void viewDidLoad() override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<YPCardPropertyCell>& RZNameCell() const { return nameCell_; }
    const std::shared_ptr<YPCardPropertyCell>& RZIDCardCell() const { return idCardCell_; }
    const std::shared_ptr<YPCardPropertyCell>& RZBankCardCell() const { return bankCardCell_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    double cellHeight() const { return kCellHeight; }

    // "下一步": sends the three values.
    void next();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<YPCardPropertyCell> nameCell_, idCardCell_, bankCardCell_;
    std::shared_ptr<ui::Button> nextButton_;
};
