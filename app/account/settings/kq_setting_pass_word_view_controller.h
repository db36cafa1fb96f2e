#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

namespace ui {
class TextField;
}

// Change password: the old password (compared with the remembered one of
// the stored record) and the new one twice; "setpassword" for the record's
// phone, the screen pops at once, and an accepted change is remembered in
// the record, so the login form offers it. Main thread only.
class KQ_SettingPassWordViewController : public KQ_BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    static constexpr std::size_t kMaxLength = 16;

    void viewDidLoad() override;
    // "完成".
    void done();

    // The first rule the three texts break, or none (the rules in order).
    static std::optional<std::string> validationError(const std::string& oldPassword, const std::string& newPassword,
                                                      const std::string& confirmation,
                                                      const std::optional<std::string>& remembered);

    const std::shared_ptr<ui::TextField>& oldpassInputbox() const { return oldpassInputbox_; }
    const std::shared_ptr<ui::TextField>& passwordInputbox() const { return passwordInputbox_; }
    const std::shared_ptr<ui::TextField>& confirmpassInputbox() const { return confirmpassInputbox_; }

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    std::shared_ptr<ui::TextField> makeField(const char* placeholder, const char* icon);

    std::shared_ptr<ui::TextField> oldpassInputbox_;
    std::shared_ptr<ui::TextField> passwordInputbox_;
    std::shared_ptr<ui::TextField> confirmpassInputbox_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::View> footer_;
};
