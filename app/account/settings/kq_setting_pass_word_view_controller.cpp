/*
 * Changes the password of the stored user record from three secure fields laid out as the rows of
 * one table. viewDidLoad builds the fields, the table and the footer with its button once, and the
 * table callbacks only place those views. The button runs done(), which takes the record, puts the
 * three texts through validationError and posts the request only when no rule is broken. Control
 * then leaves the screen, while the reply handler alone decides whether the new password goes into
 * the record.
 */
#include "app/account/settings/kq_setting_pass_word_view_controller.h"

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/account/password_reset/kq_retrieve_password_view_controller.h"
#include "app/account/phone_number_step.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/ns_string_ex.h"
#include "app/common/sl_custom_button.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "platform/text/utf16.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

// The old password is checked here, against the remembered one; the request that follows carries
// only the phone and the new password. Empty fields come first, then length, characters, the old
// password and last the match of the two new texts. For example, new "abc12" with confirmation
// "abc" reports the length, and the mismatch is not reached.
std::optional<std::string> KQ_SettingPassWordViewController::validationError(
    const std::string& oldPassword, const std::string& newPassword, const std::string& confirmation,
    const std::optional<std::string>& remembered) {
    // Counts UTF-16 units with both bounds allowed: 5 and 17 are outside, 6 and 16 are not. The
    // old password is not measured, so a remembered one of another length can still be replaced.
    const auto outside = [](const std::string& text) {
        const std::size_t n = platform::utf16Length(text);
        return n < 6 || n > kMaxLength;
    };
    if (oldPassword.empty()) return "原始密码不能为空";
    if (newPassword.empty()) return "新密码不能为空";
    if (confirmation.empty()) return "确认密码不能为空";
    if (outside(newPassword) || outside(confirmation)) return "密码长度为6-16位";
    if (!NSStringEx::isValidatePassword(newPassword)) return "密码为英文字母大小写加阿拉伯数字";
    // A record without a remembered password refuses whatever is typed as the old one.
    if (!remembered || oldPassword != *remembered) return "原始密码输入错误";
    if (newPassword != confirmation) return "两次输入密码不一致";
    return std::nullopt;
}

void KQ_SettingPassWordViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    setTitle("修改密码");
    auto me = sharedAs<KQ_SettingPassWordViewController>();
    // The button and tap actions are kept by views this controller owns, so they hold it weakly; a
    // strong capture would keep both alive for good.
    std::weak_ptr<KQ_SettingPassWordViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    oldpassInputbox_ = makeField("原始密码", "icon_password.png");
    passwordInputbox_ = makeField("新的密码", "icon_password.png");
    confirmpassInputbox_ = makeField("确认密码", "iocn_qrpassword.png");

    tableview_ = makeAccountFormTable(view()->bounds().width());
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Lets the touch that hides the keyboard still reach the field or row under it.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(me, [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->clickHideKeyborad();
    });
    tableview_->addGestureRecognizer(tap);
    tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableview_);

    // Kept as a member and handed out by the footer callback. Its height equals the footer height
    // of 100, and the button ends at 50 + 44 = 94, inside it.
    footer_ = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 100));
    auto button = SLCustomButton::buttonWithDefultColor(ui::Color::rgb(71, 202, 189), ui::Color::rgb(16, 179, 158));
    button->setFrame(ui::Rect(20, 50, view()->bounds().width() - 40, 44));
    button->setTitle("完成", ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::boldSystemFont(18));
    button->layer().setCornerRadius(5);
    button->addTarget(me, [weak] {
        if (auto self = weak.lock()) self->done();
    }, ui::ControlEvents::TouchUpInside);
    footer_->addSubview(button);
}

std::shared_ptr<ui::TextField> KQ_SettingPassWordViewController::makeField(const char* placeholder, const char* icon) {
    auto field = std::make_shared<ui::TextField>(ui::Rect(20, 13, ui::Screen::main().bounds().width() - 40, 44));
    styleAccountField(*field, placeholder, icon);
    field->setSecureTextEntry(true);
    std::weak_ptr<ui::TextField> weakField = field;
    // The field is its own target, so its action captures it weakly. The limit is the same
    // kMaxLength that validationError applies, which keeps typing and checking in step.
    field->addTarget(field, [weakField] {
        if (auto f = weakField.lock()) limitFieldLength(*f, kMaxLength);
    }, ui::ControlEvents::EditingChanged);
    return field;
}

// Takes one snapshot of the record: its phone addresses the request, its password is what the old
// one is compared with, and the same copy is written back after success. A broken rule returns
// early and leaves the screen and the typed texts in place.
void KQ_SettingPassWordViewController::done() {
    UserInfo record = UserUtils::userInfo();
    const std::string newPassword = passwordInputbox_->text();
    if (auto error = validationError(oldpassInputbox_->text(), newPassword, confirmpassInputbox_->text(),
                                     record.mwPassword)) {
        ui::ProgressHUD::showError(*error);
        return;
    }
    // The reply may come after the screen has gone: it holds the record and
    // the new password, not the screen.
    CityServer::post(CityAccount::setpassword(record.phone.value_or(""), newPassword),
                     [record, newPassword](std::optional<std::string> body) mutable {
                         // Without a body this handler stores and shows nothing, and the
                         // remembered password stays as it was.
                         if (!body) return;
                         const CityServerReply reply = CityServerReply::parse(*body);
                         if (!reply.succeeded(CityAccount::kSetpassword.test)) {
                             ui::ProgressHUD::showError(reply.message());
                             return;
                         }
                         // Stored only after the server accepts, so the next change is compared
                         // with the password that was accepted last.
                         record.mwPassword = newPassword;
                         UserUtils::setUserInfo(record);
                         ui::ProgressHUD::showSuccess("修改成功");
                     });
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// --- Table ------------------------------------------------------------------------------

int KQ_SettingPassWordViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 3; }

std::shared_ptr<ui::TableViewCell> KQ_SettingPassWordViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // The identifier joins row and section: row 1 of section 0 gives "10".
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                    std::to_string(indexPath.row) + std::to_string(indexPath.section));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::white());
    const std::shared_ptr<ui::TextField>* fields[] = {&oldpassInputbox_, &passwordInputbox_, &confirmpassInputbox_};
    // The cell is new on each call but the field is not: adding it here takes it out of an earlier
    // cell, and the typed text survives a reload. The remainder keeps the index inside the three
    // entries.
    cell->contentView()->addSubview(*fields[indexPath.row % 3]);
    return cell;
}

ui::Float KQ_SettingPassWordViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 60;
}
ui::Float KQ_SettingPassWordViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_SettingPassWordViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 100; }
std::shared_ptr<ui::View> KQ_SettingPassWordViewController::tableViewViewForFooterInSection(ui::TableView&, int) {
    return footer_;
}
void KQ_SettingPassWordViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
}
// The offset turns negative when the table is pulled down past its top. The margin ignores small
// movements: -4 leaves the keyboard up, -11 hides it.
void KQ_SettingPassWordViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (scrollView.contentOffset().y < -10) clickHideKeyborad();
}
