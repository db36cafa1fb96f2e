/*
 * Takes a new password twice, checks both entries locally and posts the password with the phone
 * number; a success reply pops the stack to the main guide screen. viewDidLoad makes the two
 * fields before the table, because the table's cells host those same field objects. Length is
 * handled twice: an editing handler cuts the text while it is typed, and rightBtnClicked checks
 * the range before posting. The phone number has to be set before the form is submitted, since the
 * request carries it.
 */
#include "app/account/password_reset/kq_retrieve_password_view_controller.h"

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/account/phone_number_step.h"
#include "app/common/navigation_item_ex.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "platform/text/utf16.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

// With a limit of 16, a pasted text of 20 units keeps its first 16. If unit 16 is the first half
// of a surrogate pair, the whole pair goes and 15 remain. Text within the limit is not set again.
bool limitFieldLength(ui::TextField& field, std::size_t limit) {
    if (platform::utf16Length(field.text()) <= limit) return false;
    std::string cut = platform::utf16Substring(field.text(), 0, limit);
    // utf16Substring never splits a pair; a cut pair drops whole.
    field.setText(std::move(cut));
    return true;
}

void KQ_RetrievePasswordViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    auto me = sharedAs<KQ_RetrievePasswordViewController>();
    // The button handlers capture only this weak reference; a strong one, stored in buttons that
    // belong to the screen, would keep the screen alive in a cycle.
    std::weak_ptr<KQ_RetrievePasswordViewController> weak = me;
    setTitle("重置密码");
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    UINavigationItemEx::setRightButtonOn(
        *this, me,
        [weak] {
            if (auto self = weak.lock()) self->rightBtnClicked();
        },
        "完成");
    passwordInputbox_ = makeField("设置6-16位登录密码");
    confirmpassInputbox_ = makeField("请再次输入密码");

    table_ = makeAccountFormTable(view()->bounds().width());
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(table_);
}

std::shared_ptr<ui::TextField> KQ_RetrievePasswordViewController::makeField(const char* placeholder) {
    auto field = std::make_shared<ui::TextField>(ui::Rect(20, 13, ui::Screen::main().bounds().width() - 40, 44));
    styleAccountField(*field, placeholder, "icon_password.png");
    field->setSecureTextEntry(true);
    // The field holds this handler itself, so a strong capture would make it keep itself alive.
    std::weak_ptr<ui::TextField> weakField = field;
    field->addTarget(
        field, [weakField] {
            if (auto f = weakField.lock()) limitFieldLength(*f, kMaxLength);
        },
        ui::ControlEvents::EditingChanged);
    return field;
}

void KQ_RetrievePasswordViewController::rightBtnClicked() {
    const std::string password = passwordInputbox_->text();
    const std::string confirmation = confirmpassInputbox_->text();
    // Both ends are inclusive: 6 and 16 pass, 5 and 17 do not. The count is in UTF-16 units, the
    // same measure the cut while typing uses.
    const auto outside = [](const std::string& text) {
        const std::size_t n = platform::utf16Length(text);
        return n < 6 || n > kMaxLength;
    };
    // The first failing check decides the message, so an empty field gets its own text instead of
    // the length error, and the two entries are compared only when both have a valid length.
    const char* error = nullptr;
    if (password.empty()) error = "密码不能为空";
    else if (confirmation.empty()) error = "确认密码不能为空";
    else if (outside(password) || outside(confirmation)) error = "密码长度为6-16位";
    else if (password != confirmation) error = "两次输入密码不一致";
    if (error) {
        ui::ProgressHUD::showError(error);
        return;
    }
    std::weak_ptr<KQ_RetrievePasswordViewController> weak = sharedAs<KQ_RetrievePasswordViewController>();
    // The reply can arrive after the screen has gone; the lock then fails and the reply is
    // dropped.
    CityServer::post(CityAccount::setpassword(phone_, password), [weak](std::optional<std::string> body) {
        if (auto self = weak.lock()) self->handleReply(body);
    });
}

void KQ_RetrievePasswordViewController::handleReply(const std::optional<std::string>& body) {
    if (!body) return;
    const CityServerReply reply = CityServerReply::parse(*body);
    if (!reply.succeeded(CityAccount::kSetpassword.test)) {
        ui::ProgressHUD::showError(reply.message());
        return;
    }
    ui::ProgressHUD::showSuccess("重置成功");
    auto navigation = navigationController();
    if (!navigation) return;
    for (const auto& screen : navigation->viewControllers()) {
        // The target is found by its type, so it does not matter how many screens lie between.
        // Returning right after the pop also ends the walk over a list that the pop may change.
        // With no such screen in the stack, this one stays.
        if (std::dynamic_pointer_cast<KQ_MainGuideViewController>(screen)) {
            navigation->popToViewController(screen, true);
            return;
        }
    }
}

// --- Table ------------------------------------------------------------------------------

int KQ_RetrievePasswordViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 2; }

std::shared_ptr<ui::TableViewCell> KQ_RetrievePasswordViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // A new cell is built on each call, but the field put into it is the long-lived member, so
    // typed text does not depend on the cell.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                    "password" + std::to_string(indexPath.row));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->addSubview(indexPath.row == 0 ? passwordInputbox_ : confirmpassInputbox_);
    return cell;
}

ui::Float KQ_RetrievePasswordViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 60;
}
ui::Float KQ_RetrievePasswordViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_RetrievePasswordViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }
void KQ_RetrievePasswordViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    clickHideKeyborad();
}
void KQ_RetrievePasswordViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The offset turns negative when the table is pulled down past its top; a pull of more than 10
    // hides the keyboard, smaller movements leave it up.
    if (scrollView.contentOffset().y < -10) clickHideKeyborad();
}
