#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

class SmsCountdown;
namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

// The second step of registration and of the password reset: the SMS code
// sent to `phone()`, checked by the server ("regcode"), with a 60-second
// countdown under the field. Once the countdown is over, a tap on
// "获取验证码" asks for a new code ("getcode") and starts it again. A check
// without reply shows "服务器连接错误". Main thread only.
class SmsCodeStepViewController : public KQ_BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;

    SmsCodeStepViewController();
    ~SmsCodeStepViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

    // "下一步".
    void rightBtnClicked();
    // A tap on the countdown label after the countdown ended.
    void requestNewCode();

    virtual std::string phone() const = 0;

    const std::shared_ptr<ui::TextField>& identifyCodeInputbox() const { return identifyCodeInputbox_; }
    const std::shared_ptr<ui::Label>& countdownLabel() const { return countdownLabel_; }
    const std::shared_ptr<ui::Button>& rightbar() const { return rightbar_; }
    int count() const;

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
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

protected:
    virtual std::string screenTitle() const = 0;
    // Whether "获取验证码" asks for a new code once the countdown is over.
    virtual bool offersNewCode() const { return true; }
    // The server accepted `code`.
    virtual void codeAccepted(const std::string& code) = 0;

private:
    void startCountdown();

    std::shared_ptr<ui::TextField> identifyCodeInputbox_;
    std::shared_ptr<ui::Label> countdownLabel_;
    std::shared_ptr<ui::Button> rightbar_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::View> footer_;
    std::unique_ptr<SmsCountdown> countdown_;
};
