/*
 * Builds a single table of text rows under a bar whose right button pushes the composer. The table
 * is made once in viewDidLoad with this controller as both data source and delegate, so it calls
 * back here for counts, heights, header bands and cells. The row count and the cell text both read
 * arrayData_, and the index of a string is its row.
 */
#include "app/notices/notifications/kq_notification_list_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {
constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
}

void KQ_NotificationListViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_NotificationListViewController>();
    // The two bar closures capture this weak pointer, so a button reached from the screen does not
    // keep the screen alive; a tap after it is gone does nothing.
    std::weak_ptr<KQ_NotificationListViewController> weak = self;
    setTitle("通知");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->createAction();
    }, std::string("新建"));
    tableview_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, view()->bounds().width(), ui::Screen::main().bounds().height() - 64), ui::TableViewStyle::Plain);
    tableview_->setBackgroundColor(kBackground);
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);
}

void KQ_NotificationListViewController::createAction() {
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().newNotification, "KQ_NotificationCreateViewController",
                                      std::string());
    // The push needs both a screen from the opener and a navigation controller around this one; if
    // either is null the tap has no effect.
    if (auto navigation = navigationController(); screen && navigation) navigation->pushViewController(screen, true);
}

int KQ_NotificationListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrayData_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_NotificationListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // A fresh cell with no reuse identifier is made for each request, so no text of an earlier row
    // has to be cleared.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // A row outside the array gives a blank cell instead of an out-of-range read: with 3 strings,
    // rows 0 to 2 get text and row 3 would stay empty.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(arrayData_.size()))
        cell->textLabel()->setText(arrayData_[indexPath.row]);
    return cell;
}

ui::Float KQ_NotificationListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}
ui::Float KQ_NotificationListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_NotificationListViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }

std::shared_ptr<ui::View> KQ_NotificationListViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    // The band is 15 high to match the height returned for headers; change the two together.
    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 15));
    band->setBackgroundColor(kBackground);
    return band;
}

void KQ_NotificationListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
}
