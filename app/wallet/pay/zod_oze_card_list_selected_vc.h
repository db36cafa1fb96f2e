#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/wallet/wallet_records.h"
#include "platform/ui/table_view.h"

// Told which card the resident chose in the card chooser.
class ZodOzeCardSelectDelegate {
public:
    virtual ~ZodOzeCardSelectDelegate() = default;
    // The chosen card; none stands for "新银行卡".
    virtual void ZodOzeCardSelectWithCardModel(const std::optional<YPCardModel>& /*card*/) {}
};

// "充值"'s card chooser: one row per bound card and "新银行卡" last. A tap
// tells the delegate and pops the chooser. The table does not scroll: rows
// below the screen's height are out of reach. Main thread only.
class ZodOze_cardListSelectedVC : public KQ_BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr const char* kNewCardTitle = "新银行卡";
    static constexpr const char* kNewCardPicture = "Zodoze_add";
    static constexpr const char* kBankLogoPlaceholder = "yp_banklogo";

    void viewDidLoad() override;

    std::shared_ptr<ZodOzeCardSelectDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZodOzeCardSelectDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<YPCardModel>& dataArray() const { return dataArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::vector<YPCardModel> dataArray_;
    std::weak_ptr<ZodOzeCardSelectDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableView_;
};
