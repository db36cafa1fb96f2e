#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// "我的财富": the balance ("账户余额", with "激活" while no payment password
// is set) and the bank cards, the bills embedded below, and the payment
// password settings behind the bar's settings icon. Main thread only.
class Zodoze_AccountVC : public KQ_BaseViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public YPUserInfoDelegate {
public:
    static constexpr const char* kSettingsImage = "yunzhifu_seting";

    void viewDidLoad() override;
    // Loads the wallet user when it is stale and reloads the table; the
    // base screen's appearing step (bar look, page name) is left out on
    // purpose, so the bar keeps the look the previous page gave it.
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& YPAccountLabel() const { return accountLabel_; }
    const std::shared_ptr<ui::Button>& YPActiveBtn() const { return activeBtn_; }
    const std::shared_ptr<ui::View>& billsContainer() const { return billsContainer_; }

    // The settings icon: the payment password settings.
    void rightClick();
    // "激活": the first payment password.
    void ActivationClick();

    void YPUserInfoFinishRequestUserInfo() override;
    void YPUserInfoFailedRequestUserInfo() override;
    void YPUserInfoFailedRequestUserInfoWithStr(const std::string& message) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void push(const std::shared_ptr<ui::ViewController>& screen);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> accountLabel_;
    std::shared_ptr<ui::Button> activeBtn_;
    std::shared_ptr<ui::View> billsContainer_;
};
