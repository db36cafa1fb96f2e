/*
 * Builds a one-row settings table whose value is looked up in the local contact database by
 * account name. viewDidLoad creates the table once, and each appearance reloads it, so the cell
 * code runs again and shownName queries the database afresh. A tap hands the account name and a
 * copy of the profile to the remark editor, which is pushed on the same navigation stack. The
 * account name should be set before the screen appears, since the lookup depends on it.
 */
#include "app/contacts/settings/kq_info_setting_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/contacts/chat_db_manager.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {
constexpr ui::Color kGrey = ui::Color::rgb(238, 238, 238);
}  // namespace

// Nothing is cached: each call reads the row again. With no local row the result is empty; a
// remark that is NULL or "" falls back to the username, so remark "" with username "li" gives
// "li", and if both are NULL the result is empty too.
std::string KQ_InfoSettingViewController::shownName() const {
    auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(username_);
    if (!row) return {};
    const std::string remark = row->remark.value_or("");
    return remark.empty() ? row->username.value_or("") : remark;
}

void KQ_InfoSettingViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initView();
}

void KQ_InfoSettingViewController::initView() {
    setTitle(std::string("资料设置"));
    auto me = sharedAs<KQ_InfoSettingViewController>();
    // The back closure holds the screen weakly, so the button does not keep its own screen alive;
    // a tap after the screen is gone does nothing.
    std::weak_ptr<KQ_InfoSettingViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    // The guard keeps a second call from stacking another table over the first.
    if (!tableview_) {
        tableview_ = std::make_shared<ui::TableView>(
            ui::Rect(0, 0, view()->bounds().width(), ui::Screen::main().bounds().height() - 64),
            ui::TableViewStyle::Plain);
        tableview_->setBackgroundColor(kGrey);
        tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
        tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        view()->addSubview(tableview_);
    }
}

void KQ_InfoSettingViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // A remark saved in the editor shows on return.
    if (tableview_) tableview_->reloadData();
}

int KQ_InfoSettingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

ui::Float KQ_InfoSettingViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 44;
}

ui::Float KQ_InfoSettingViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }

ui::Float KQ_InfoSettingViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }

std::shared_ptr<ui::View> KQ_InfoSettingViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.bounds().width(), 15));
    header->setBackgroundColor(kGrey);
    return header;
}

std::shared_ptr<ui::TableViewCell> KQ_InfoSettingViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath&) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell1");
    // The labels are added only when a cell is created. A dequeued cell already has them, and
    // adding them again would pile up duplicates under the same tags.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto name = std::make_shared<ui::Label>(ui::Rect(10, 12, 80, 20));
        name->setTag(kNameTag);
        name->setFont(ui::Font::systemFont(14));
        name->setTextColor(ui::Color::rgb(73, 73, 73));
        name->setTextAlignment(ui::TextAlignment::Left);
        name->setText("设置备注");
        cell->contentView()->addSubview(name);
        // The value fills the space between the caption and a 25 point right margin: on a table
        // 320 wide, right is 295, the caption ends at 10 + 80 = 90, and the value is 205 wide.
        const ui::Float right = tableView.bounds().width() - 25;
        auto value = std::make_shared<ui::Label>(ui::Rect(name->frame().maxX(), 12, right - name->frame().maxX(), 20));
        value->setTag(kValueTag);
        value->setFont(ui::Font::systemFont(14));
        value->setTextColor(ui::Color::rgb(153, 153, 153));
        value->setTextAlignment(ui::TextAlignment::Right);
        cell->contentView()->addSubview(value);
    }
    // Set outside the creation branch, so that a reused cell also shows the present remark. The
    // tag is the only link back to the label.
    if (auto value = cell->contentView()->viewWithTagAs<ui::Label>(kValueTag)) value->setText(shownName());
    return cell;
}

void KQ_InfoSettingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, false);
    // The editor gets its own constant copy, which a later setInfo cannot change, or null when no
    // profile was set.
    auto info = info_ ? std::make_shared<const UserInfo>(*info_) : nullptr;
    auto editor = ScreenOpeners::make(ScreenOpeners::shared().settingRemark, "KQ_SettingRemarkViewController",
                                      username_, info);
    if (!editor) return;
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}
