#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "platform/ui/table_view.h"

namespace ui {
class TextField;
}

// Sets the remark under which the user sees one friend: saved on the city
// server, and only once it accepted, in the local contact store. The field
// starts empty; an empty text is refused unsent, any other text (spaces
// too) goes as typed. Main thread.
class KQ_SettingRemarkViewController : public KQ_BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    KQ_SettingRemarkViewController();
    ~KQ_SettingRemarkViewController() override;

    const std::string& username() const { return username_; }
    void setUsername(std::string username) { username_ = std::move(username); }
    const std::shared_ptr<const UserInfo>& info() const { return info_; }
    void setInfo(std::shared_ptr<const UserInfo> info) { info_ = std::move(info); }
    const std::shared_ptr<ui::TextField>& textView() const { return textView_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    void save();
    void hideKeyboard();

    void viewDidLoad() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;

private:
    std::string username_;
    std::shared_ptr<const UserInfo> info_;
    std::shared_ptr<ui::TextField> textView_;
    std::shared_ptr<ui::TableView> tableview_;
};
