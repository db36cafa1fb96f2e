/*
 * Builds a one-row settings table showing the messaging library's version, with a back button in
 * the navigation bar and an upload button in the footer. Everything is wired in viewDidLoad, and
 * both buttons reach the controller through weak pointers. Pressing upload only writes a line to
 * the log.
 */
#include "app/chat/frame/settings/kq_debug_view_controller.h"

#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/account_manager.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"

KQ_DebugViewController::KQ_DebugViewController() = default;
KQ_DebugViewController::~KQ_DebugViewController() = default;

void KQ_DebugViewController::viewDidLoad() {
    SettingsTableScreen::viewDidLoad();
    setTitle(platform::localizedString("title.debug"));
    auto backButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 44, 44));
    backButton->setImage(ui::Image::named("back.png"), ui::ControlState::Normal);
    // The controller holds uploadButton_, so a handler with a strong pointer back to the
    // controller would form a cycle and keep both alive. Each handler locks the weak pointer and
    // does nothing if the controller is gone.
    std::weak_ptr<KQ_DebugViewController> weak = sharedAs<KQ_DebugViewController>();
    backButton->addTarget(sharedAs<KQ_DebugViewController>(), [weak] {
        if (auto me = weak.lock()) me->back();
    }, ui::ControlEvents::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
    // makeFooter also fills uploadButton_ through its last argument, so it must run before the
    // target is added below.
    tableView()->setTableFooterView(makeFooter(tableView()->bounds().size.width, kUploadColor,
                                               platform::localizedString("setting.uploadLog"), &uploadButton_));
    uploadButton_->addTarget(sharedAs<KQ_DebugViewController>(), [weak] {
        if (auto me = weak.lock()) me->uploadLogAction();
    }, ui::ControlEvents::TouchUpInside);
}

void KQ_DebugViewController::back() {
    // Does nothing when the screen is not on a navigation stack.
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_DebugViewController::uploadLogAction() {
    // No log leaves the machine.
    platform::logInfo("upload of the messaging log asked for: logs stay on this device");
}

// The index path is ignored because the table reports one row per section; adding rows means
// choosing the content by index here.
std::shared_ptr<ui::TableViewCell> KQ_DebugViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath&) {
    auto row = cell(table, ui::TableViewCellStyle::Value1);
    row->textLabel()->setText(platform::localizedString("setting.sdkVersion"));
    row->detailTextLabel()->setText(platform::im::AccountManager::version());
    return row;
}
