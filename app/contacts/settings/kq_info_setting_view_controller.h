#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "platform/ui/table_view.h"

// "资料设置": one row "设置备注" showing the person's remark, else name, from
// the local contact row; it opens the remark editor. The card opens it.
// Main thread only.
class KQ_InfoSettingViewController : public KQ_BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static constexpr int kNameTag = 101;
    static constexpr int kValueTag = 102;

    // The profile the card fetched (nothing when it had no reply).
    const std::optional<UserInfo>& info() const { return info_; }
    void setInfo(std::optional<UserInfo> info) { info_ = std::move(info); }
    const std::string& username() const { return username_; }
    void setUsername(std::string username) { username_ = std::move(username); }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    // The row's value: the local row's remark when not empty, else its name.
    std::string shownName() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void initView();

    std::optional<UserInfo> info_;
    std::string username_;
    std::shared_ptr<ui::TableView> tableview_;
};
