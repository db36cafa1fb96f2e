#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

namespace ui {
class TextField;
}

// Password reset step 3: the new password twice (each cut to 16 characters
// as it is typed), sent with "setpassword"; on success "重置成功" and the
// stack pops back to the entry page (the first one from the bottom), also
// when the reset began on the login screen. Main thread only.
class KQ_RetrievePasswordViewController : public KQ_BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
public:
    static constexpr std::size_t kMaxLength = 16;

    void setPhone(std::string phone) { phone_ = std::move(phone); }
    const std::string& phone() const { return phone_; }

    void viewDidLoad() override;
    // "完成".
    void rightBtnClicked();

    const std::shared_ptr<ui::TextField>& passwordInputbox() const { return passwordInputbox_; }
    const std::shared_ptr<ui::TextField>& confirmpassInputbox() const { return confirmpassInputbox_; }

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    std::shared_ptr<ui::TextField> makeField(const char* placeholder);
    void handleReply(const std::optional<std::string>& body);

    std::string phone_;
    std::shared_ptr<ui::TextField> passwordInputbox_;
    std::shared_ptr<ui::TextField> confirmpassInputbox_;
    std::shared_ptr<ui::TableView> table_;
};

// Cuts a field's text to its first `limit` UTF-16 units (never inside a
// surrogate pair); true when it changed.
bool limitFieldLength(ui::TextField& field, std::size_t limit);
