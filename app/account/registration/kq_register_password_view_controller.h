#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/account/phone/rigster_model.h"
#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

class LoginSequence;
namespace ui {
class Button;
class TextField;
}  // namespace ui

// Registration step 3: the login password. "完成" creates the account
// ("saveuser"); the reply runs the shared login sequence with the
// registration's differences (no typed password remembered, the messaging
// login 1.2 s later under "登录中...", no success message, no remark
// download), and a successful messaging login pops the screen and switches to
// the logged-in frame. One "saveuser" at a time; the view takes no touches
// while it runs. Main thread only.
class KQ_RegisterPasswordViewController : public KQ_BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
public:
    static constexpr double kMessagingLoginDelay = 1.2;

    KQ_RegisterPasswordViewController();
    ~KQ_RegisterPasswordViewController() override;

    void setRigsterModel(std::shared_ptr<RigsterModel> model) { rigsterModel_ = std::move(model); }
    const std::shared_ptr<RigsterModel>& rigsterModel() const { return rigsterModel_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // "完成".
    void rightBtnClicked();
    // The show/hide button.
    void showOrHidePassword();

    bool isClicked() const;
    const std::shared_ptr<LoginSequence>& loginSequence() const { return sequence_; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<ui::Button>& showButton() const { return showButton_; }

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void subRegister(std::optional<std::string> avatarPath);
    void handleReply(const std::optional<std::string>& body);
    void passwordChanged();

    std::shared_ptr<RigsterModel> rigsterModel_ = std::make_shared<RigsterModel>();
    std::shared_ptr<LoginSequence> sequence_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::View> passwordView_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::shared_ptr<ui::Button> showButton_;
};
