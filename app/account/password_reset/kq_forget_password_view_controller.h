#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/value/value.h"

class SLCustomButton;
enum class CityResultTest;
class SmsCountdown;

// The one-page password reset on the web-user servlet: phone number, new
// password and SMS code in three rows, "获取验证码" ("getcode", then a
// 60-second countdown on the button) and a submit button that has the server
// check the code ("regcode") and then sets the password ("wapresetpassword"),
// leaving 2 seconds after success. One submission at a time; the view takes
// no touches while a request of it runs. An answer the page cannot read
// (neither 0 nor 1) shows "服务器连接错误" and gives the page back.
// No screen opens it. Main thread only.
class KQ_ForgetPasswordViewController : public KQ_BaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::TextFieldDelegate {
public:
    static constexpr int kPhoneTag = 10001;
    static constexpr int kPasswordTag = 10002;
    static constexpr int kCodeTag = 10003;
    static constexpr ui::Color kButtonColor = ui::Color::rgb(200, 0, 10);
    static constexpr ui::Color kButtonPressedColor = ui::Color::rgb(134, 0, 7);
    static constexpr ui::Color kCodeButtonEndColor = ui::Color::rgb(136, 110, 148);
    static constexpr double kLeaveDelay = 2;

    KQ_ForgetPasswordViewController();
    ~KQ_ForgetPasswordViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // "获取验证码".
    void getCodeClicked();
    // "注册" (the submit button).
    void submitClicked();

    std::shared_ptr<ui::TextField> fieldWithTag(int tag) const;
    const std::shared_ptr<SLCustomButton>& codeButton() const { return codeButton_; }
    const std::shared_ptr<SLCustomButton>& submitButton() const { return submitButton_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    bool isClicked() const { return isClicked_; }
    int count() const;
    ui::Float keyboardHeight() const { return keyboardHeight_; }
    // The longest text a field keeps, by tag.
    static std::size_t maxLength(int tag);

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Fields ---
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    void keyboardWillShow(const platform::Value& userInfo);
    void keyboardWillHide();
    void scrollToActiveField(bool animated);
    void handleCodeReply(const std::optional<std::string>& body);
    void handleCheckReply(const std::optional<std::string>& body);
    void handleResetReply(const std::optional<std::string>& body);
    // Whether the server accepted; else its refusal (`refused` when it gives
    // no message, "服务器连接错误" for no reply or an unknown result) is
    // shown and the submission ends.
    bool accepted(const std::optional<std::string>& body, CityResultTest test, const char* refused);
    // The submission is over and the page usable again.
    void endSubmission();

    std::vector<std::string> imageArray_{"手机号码.png", "ico_pwd.png", "输入验证码.png"};
    std::vector<std::shared_ptr<ui::TextField>> fields_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<SLCustomButton> codeButton_;
    std::shared_ptr<SLCustomButton> submitButton_;
    std::shared_ptr<ui::View> footer_;
    std::unique_ptr<SmsCountdown> countdown_;
    bool isClicked_ = false;
    bool keyboardIsShowing_ = false;
    ui::Float keyboardHeight_ = 0;
    std::weak_ptr<ui::TextField> activeField_;
    bool observing_ = false;
};
