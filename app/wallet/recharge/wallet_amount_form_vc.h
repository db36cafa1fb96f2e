#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui

// The form the recharge and the withdrawal screens share: a full-height
// table of two sections, the card row (only while the wallet user holds a
// card) and the amount row, and "下一步" in the footer. The screens say what
// the card row shows and what the row and the button do. Main thread only.
class WalletAmountFormVC : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Float kHeaderHeight = 30;

    void viewDidLoad() override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    // The amount row's field (a new one at every reload): YPAccountTextF.
    const std::shared_ptr<ui::TextField>& YPAccountTextF() const { return amountField_; }
    // The card row's field; none without a card row.
    const std::shared_ptr<ui::TextField>& cardField() const { return cardField_; }

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    WalletAmountFormVC(std::string title, std::array<std::string, 2> headers);

    // Whether the wallet user holds a card now.
    static bool hasCards();
    // What the card row's field shows.
    virtual std::string cardText() const = 0;
    // The card row was selected; "下一步" was tapped.
    virtual void cardRowSelected() = 0;
    virtual void nextClick() = 0;

private:
    std::string title_;
    std::array<std::string, 2> headers_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::TextField> amountField_, cardField_;
};
