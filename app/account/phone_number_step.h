#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/account/sms_code_requests.h"
#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

class MobilePhoneFormatTextField;
namespace ui {
class Button;
class TextField;
}

// The first step of registration and of the password reset: the mobile
// number in one table row, then "下一步" asks the city server about the
// number ("isunique") and for an SMS code ("getcode"). The button is off from
// the tap until the outcome is known; a request without reply shows
// "服务器连接错误" and gives the button back. The subclasses say what the
// "isunique" answer means for them and where a sent code leads.
// Main thread only.
class PhoneNumberStepViewController : public KQ_BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr ui::Float kRowHeight = 70;
    static constexpr ui::Float kHeaderHeight = 15;

    PhoneNumberStepViewController();
    ~PhoneNumberStepViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // "下一步".
    void rightBtnClicked();

    const std::shared_ptr<MobilePhoneFormatTextField>& phoneInputBox() const { return phoneInputBox_; }
    const std::shared_ptr<ui::Button>& rightbar() const { return rightbar_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }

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

protected:
    virtual std::string screenTitle() const = 0;
    // Shown from a valid number until "getcode" answers; none for no message.
    virtual std::optional<std::string> progressText() const { return std::nullopt; }
    // Whether the number is checked with "isunique" before "getcode".
    virtual bool checksPhone() const { return true; }
    // The error for an "isunique" answer, or none to go on to "getcode".
    virtual std::optional<std::string> errorForPhoneCheck(PhoneCheck check) const = 0;
    // A code was sent to `digits`; the field showed `formatted`.
    virtual void codeSent(const std::string& digits, const std::string& formatted) = 0;
    virtual ui::Float footerHeight() const { return 0.1; }
    virtual std::shared_ptr<ui::View> footerView() { return nullptr; }

    // Ends the request chain with an error message and the button back.
    void fail(const std::string& message);

private:
    void askForCode(const std::string& digits);

    std::shared_ptr<MobilePhoneFormatTextField> phoneInputBox_;
    std::shared_ptr<ui::Button> rightbar_;
    std::shared_ptr<ui::TableView> table_;
};

// The look of the account steps' input fields: 16-point text in
// RGB(73,73,73), a 1-point RGB(194,194,194) border with 5-point corners,
// a clear button while editing and an always-visible square left icon.
void styleAccountField(ui::TextField& field, const std::string& placeholder, const char* icon);
// The account steps' form: a grouped white table `width` wide and the
// screen's height, without separators or a scroll indicator.
std::shared_ptr<ui::TableView> makeAccountFormTable(ui::Float width);
// The steps' bar: the back button and "下一步" with its arrow, running
// `next`; returns the "下一步" button, for turning it off while a request runs.
std::shared_ptr<ui::Button> setNextStepButtons(const std::shared_ptr<KQ_BaseViewController>& screen,
                                               std::function<void()> next);
