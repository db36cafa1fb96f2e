/*
 * Collects a nickname and a twice-typed password, checks them when the right button is tapped, and
 * pushes the avatar step with the filled record. The three text fields are built once in
 * viewDidLoad and kept by the screen, while the table cells are throwaway frames around them. The
 * data source and the submit check address the fields by the same index, so the order of the rows
 * is a contract between them.
 */
#include "app/account/registration/kq_register_basic_info_view_controller.h"

#include "app/account/password_reset/kq_retrieve_password_view_controller.h"
#include "app/account/phone_number_step.h"
#include "app/account/registration/kq_register_icon_view_controller.h"
#include "app/common/navigation_item_ex.h"
#include "platform/text/utf16.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

void KQ_RegisterBasicInfoViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    auto me = sharedAs<KQ_RegisterBasicInfoViewController>();
    std::weak_ptr<KQ_RegisterBasicInfoViewController> weak = me;
    setTitle("注册");
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->rightBtnClicked();
    }, ui::Image::named("forward.png"), "下一步");

    struct FieldRow {
        const char* placeholder;
        const char* icon;
        bool secure;
        std::size_t limit;
    };
    const FieldRow rows[3] = {
        {"请输入您的昵称", "icon_nick.png", false, kNicknameLimit},
        {"设置6-16位登录密码", "icon_password.png", true, kPasswordLimit},
        {"请再次输入密码", "iocn_qrpassword.png", true, kPasswordLimit},
    };
    // The fields must exist before the table gets its data source, because the cells are filled
    // straight from fields_.
    for (int i = 0; i < 3; ++i) {
        auto field = std::make_shared<ui::TextField>(ui::Rect(20, 13, ui::Screen::main().bounds().width() - 40, 44));
        styleAccountField(*field, rows[i].placeholder, rows[i].icon);
        field->setSecureTextEntry(rows[i].secure);
        // The field holds its own action, so a strong capture here would keep it alive forever.
        // The limit is copied because the rows array is gone once viewDidLoad returns.
        std::weak_ptr<ui::TextField> weakField = field;
        const std::size_t limit = rows[i].limit;
        field->addTarget(field, [weakField, limit] {
            if (auto f = weakField.lock()) limitFieldLength(*f, limit);
        }, ui::ControlEvents::EditingChanged);
        fields_[i] = field;
    }

    table_ = makeAccountFormTable(view()->bounds().width());
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Lets the touch go on to the fields and rows as well; otherwise the tap that hides the
    // keyboard would swallow it.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(me, [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->clickHideKeyborad();
    });
    table_->addGestureRecognizer(tap);
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(table_);
}

void KQ_RegisterBasicInfoViewController::rightBtnClicked() {
    const std::string nickname = fields_[0]->text();
    const std::string password = fields_[1]->text();
    const std::string confirmation = fields_[2]->text();
    // Counted in UTF-16 units, not bytes or visible characters: a common Chinese character counts
    // as one, an emoji outside the basic plane as two.
    const std::size_t length = platform::utf16Length(password);
    const char* error = nullptr;
    // The first failing test decides the message. "abc" typed twice passes the empty and equality
    // tests and then fails on length 3, while "abc" against "abd" is reported as a mismatch.
    if (nickname.empty()) error = "昵称不能为空";
    else if (password.empty() || confirmation.empty()) error = "密码不能为空";
    else if (password != confirmation) error = "两次输入的密码不相同";
    else if (length < 6 || length > kPasswordLimit) error = "密码长度为6-16位";
    if (error) {
        ui::ProgressHUD::showError(error);
        return;
    }
    // The record is touched after the checks have passed, so a refused form leaves it as it was.
    // Coming back and submitting again overwrites both values.
    rigsterModel_->nickname = nickname;
    rigsterModel_->password = password;
    auto next = std::make_shared<KQ_RegisterIconViewController>();
    next->setRigsterModel(rigsterModel_);
    if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

int KQ_RegisterBasicInfoViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 3; }

std::shared_ptr<ui::TableViewCell> KQ_RegisterBasicInfoViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                    "basic" + std::to_string(indexPath.row));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A view has one parent, so adding the field to a new cell takes it out of the old one with
    // its text intact. The modulo keeps the index inside the array of three.
    cell->contentView()->addSubview(fields_[indexPath.row % 3]);
    return cell;
}

ui::Float KQ_RegisterBasicInfoViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 60;
}
ui::Float KQ_RegisterBasicInfoViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_RegisterBasicInfoViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }
void KQ_RegisterBasicInfoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    clickHideKeyborad();
}
void KQ_RegisterBasicInfoViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The offset turns negative when the table is pulled down past its top: -11 hides the
    // keyboard, -10 does not yet.
    if (scrollView.contentOffset().y < -10) clickHideKeyborad();
}
