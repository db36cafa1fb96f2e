#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

// The signed-in user's settings list: new-message alerts, change password,
// about, feedback, and the logout button under them. Main thread only.
class KQ_SettingViewController : public KQ_BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    static constexpr const char* kLogoutOngoingKey = "setting.logoutOngoing";
    // The feedback page on the web server; "%@" is the account number.
    static constexpr std::string_view kFeedbackPath = "/web/install/advice.html?userAccount=%@";

    void viewDidLoad() override;

    // The logout button's action.
    void logout();

    // The feedback page's address for an account number (escaped once).
    static std::string feedbackAddress(const std::string& account);

    const std::vector<std::string>& titleArray() const { return titleArray_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::vector<std::string> titleArray_;
    std::vector<std::string> imageArray_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::View> footer_;
};

// The local half of a logout, done whatever the messaging service answered:
// the stored record emptied, the login flag and the messaging service's
// automatic login off, the entry page shown.
void finishLocalLogout();
