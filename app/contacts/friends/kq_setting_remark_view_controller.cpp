/*
 * Shows a one-row form whose text field belongs to the screen, not to the cell that displays it.
 * viewDidLoad sets up the bar buttons, the table and then the field, and reloads the table so that
 * its row takes the field in. The right button leads to save, which posts the text and leaves the
 * rest to the reply callback: store the row, then pop the screen. That callback works on copies,
 * so it can finish after the screen is gone.
 */
#include "app/contacts/friends/kq_setting_remark_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/friends/friend_link_requests.h"
#include "app/common/user_utils.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

namespace {
constexpr ui::Color kRemarkGrey = ui::Color::rgba(0.933, 0.933, 0.933);
}

KQ_SettingRemarkViewController::KQ_SettingRemarkViewController() = default;
KQ_SettingRemarkViewController::~KQ_SettingRemarkViewController() = default;

void KQ_SettingRemarkViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    // The tap recogniser and the bar buttons keep these closures; a shared pointer in them would
    // make the screen keep itself alive. Each closure locks the weak one and does nothing once the
    // screen is gone.
    std::weak_ptr<KQ_SettingRemarkViewController> weak = sharedAs<KQ_SettingRemarkViewController>();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto me = weak.lock()) me->hideKeyboard();
    });
    // The recogniser covers the whole view, so touches must still go on to the table and the field
    // beneath it.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->save();
    }, std::string("保存"));
    setTitle("设置备注");

    const auto width = view()->bounds().size.width;
    tableview_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, width, ui::Screen::main().bounds().size.height - 64), ui::TableViewStyle::Grouped);
    tableview_->setBackgroundColor(kRemarkGrey);
    tableview_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(sharedAs<KQ_SettingRemarkViewController>()));
    tableview_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<KQ_SettingRemarkViewController>()));
    view()->addSubview(tableview_);

    textView_ = std::make_shared<ui::TextField>(ui::Rect(10, 0, width - 30, 44));
    textView_->setBackgroundColor(ui::Color::clear());
    textView_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    textView_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textView_->setFont(ui::Font::systemFont(16));
    // Must follow the field's creation: a cell built while textView_ is still null has no field in
    // it until the table asks again.
    tableview_->reloadData();
    textView_->becomeFirstResponder();
}

void KQ_SettingRemarkViewController::hideKeyboard() {
    if (textView_) textView_->endEditing(true);
}

void KQ_SettingRemarkViewController::save() {
    const std::string remark = textView_ ? textView_->text() : std::string();
    if (remark.empty()) {
        ProgressViewAdd::showError("请输入要修改的备注", view());
        return;
    }
    const auto own = UserUtils::userInfo().useraccount.value_or("");
    std::weak_ptr<KQ_SettingRemarkViewController> weak = sharedAs<KQ_SettingRemarkViewController>();
    // Copied before sending, so the reply stores the remark under the friend it was sent for, even
    // if the setters run meanwhile.
    const std::string account = username_;
    const auto info = info_;
    CityServer::post(FriendLinkRequests::saveOrUpdateRemark(own, account, remark),
                     [weak, account, info, remark](std::optional<std::string> body) {
                         if (!body) return;
                         const auto answer = FriendLinkRequests::readAnswer(*body);
                         // May be null by now: a refusal is then shown without a view, and an
                         // accepted remark is stored all the same. Only the pop needs the screen.
                         auto me = weak.lock();
                         if (!answer.accepted) {
                             ProgressViewAdd::showError(answer.message, me ? me->view() : nullptr);
                             return;
                         }
                         ChatModel row;
                         row.user_account = account;
                         // The picture is taken from extend3. Without info, picture and name are
                         // both nullopt, while account, remark and group id are still set.
                         row.image = info ? info->extend3 : std::nullopt;
                         row.username = info ? info->username : std::nullopt;
                         row.remark = remark;
                         row.groupid = "0";
                         ChatDBManager::getChatDBManager().updateChatModelByInfo(row);
                         if (!me) return;
                         if (auto navigation = me->navigationController()) navigation->popViewController(true);
                     });
}

int KQ_SettingRemarkViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }
int KQ_SettingRemarkViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> KQ_SettingRemarkViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Row first, then section: the single row at 0, 0 gets "00".
    const std::string identifier = std::to_string(indexPath.row) + std::to_string(indexPath.section);
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A reused cell that already holds the field is left alone. Any other cell takes it over with
    // its typed text, since a view has one superview at a time.
    if (textView_ && textView_->superview() != cell->contentView()) cell->contentView()->addSubview(textView_);
    return cell;
}

ui::Float KQ_SettingRemarkViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 44;
}
ui::Float KQ_SettingRemarkViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_SettingRemarkViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0; }
