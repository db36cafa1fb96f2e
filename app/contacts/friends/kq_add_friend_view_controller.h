#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

// Finds one city-server user by mobile number and sends that user a friend
// request on the messaging service. The found row tells whether the user
// is already a friend ("已添加"), has a request pending ("等待验证") or can
// be added; a refused search keeps the previous row. Main thread.
class KQ_AddFriendViewController : public KQ_BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr const char* kCellIdentifier = "AddFriendCell";
    static constexpr ui::Color kStateGrey = ui::Color::rgba(0.6, 0.6, 0.6);

    KQ_AddFriendViewController();
    ~KQ_AddFriendViewController() override;

    const std::vector<UserInfo>& dataSource() const { return dataSource_; }
    const std::optional<ui::IndexPath>& selectedIndexPath() const { return selectedIndexPath_; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void searchAction();
    void sendFriendApplyAtIndexPath(const ui::IndexPath& indexPath, const std::string& message);
    static bool didBuddyExist(const std::string& account);
    static bool hasSendBuddyRequest(const std::string& account);
    void back() override;

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    void showAlert(const std::string& title);

    std::vector<UserInfo> dataSource_;
    std::optional<ui::IndexPath> selectedIndexPath_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::View> headerView_;
    std::shared_ptr<ui::TableView> tableView_;
};
