/*
 * Edits the account's push options on local copies and writes them back on save. Loading the view
 * fills the copies from the account; the switch and the quiet-period rows then change only these
 * copies, and the table is redrawn from them. Saving compares the copies with the account's
 * options as they are at that moment, sends an update only if something differs, and leaves the
 * page either way. Without a messaging client the copies keep their initial values and nothing is
 * sent.
 */
#include "app/chat/frame/settings/kq_push_notification_view_controller.h"

#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/messaging/push_options.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view_cell.h"

namespace im = platform::im;

namespace {

std::string pushText(std::string_view key) { return platform::localizedString(key); }

}  // namespace

KQ_PushNotificationViewController::KQ_PushNotificationViewController() = default;
KQ_PushNotificationViewController::~KQ_PushNotificationViewController() = default;

// Made on first use and then kept, so the table, the refresh and the handler all work with the
// same switch however often rows are rebuilt.
std::shared_ptr<ui::Switch> KQ_PushNotificationViewController::pushDisplaySwitch() {
    if (!pushDisplaySwitch_) {
        pushDisplaySwitch_ = std::make_shared<ui::Switch>();
        std::weak_ptr<KQ_PushNotificationViewController> weak = sharedAs<KQ_PushNotificationViewController>();
        pushDisplaySwitch_->addAction(
            [weak] {
                // The switch belongs to the page, so the handler holds the page weakly; a strong
                // pointer would form a cycle and neither would be freed. Flipping the switch
                // stores exactly 1 or 0 and sends nothing.
                if (auto me = weak.lock()) me->pushDisplayStyle_ = me->pushDisplaySwitch_->isOn() ? 1 : 0;
            },
            ui::ControlEvents::ValueChanged);
    }
    return pushDisplaySwitch_;
}

void KQ_PushNotificationViewController::viewDidLoad() {
    SettingsTableScreen::viewDidLoad();
    setTitle(pushText("title.apnsSetting"));
    saveButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 50, 40));
    saveButton_->setTitle(pushText("save"), ui::ControlState::Normal);
    std::weak_ptr<KQ_PushNotificationViewController> weak = sharedAs<KQ_PushNotificationViewController>();
    saveButton_->addTarget(sharedAs<KQ_PushNotificationViewController>(), [weak] {
        if (auto me = weak.lock()) me->savePushOptions();
    }, ui::ControlEvents::TouchUpInside);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(saveButton_));
    tableView()->setTableFooterView(std::make_shared<ui::View>());
    // The copies must be filled before the reload, since the rows take their checkmark from
    // noDisturbingStatus_.
    refreshPushOptions();
    tableView()->reloadData();
}

void KQ_PushNotificationViewController::refreshPushOptions() {
    auto client = im::Client::shared();
    if (!client) return;
    const im::PushOptions options = client->account().pushOptions();
    nickName_ = options.nickname;
    pushDisplayStyle_ = options.displayStyle;
    noDisturbingStatus_ = options.noDisturbStatus;
    // For status 2 the account's hours are not taken over. On the first load they therefore stay
    // at -1 and -1, the same pair that the third entry of kQuietChoices carries.
    if (noDisturbingStatus_ != 2) {
        noDisturbingStart_ = options.noDisturbStartHour;
        noDisturbingEnd_ = options.noDisturbEndHour;
    }
    // Any style other than 0 shows as on, though the switch itself can only write 1 or 0.
    if (pushDisplayStyle_ != 0) pushDisplaySwitch()->setOn(true, true);
}

// Starts from the account's current options and overwrites only the groups that differ, so the
// fields this page does not edit go back with their present values. An empty result means either
// that nothing differs or that there is no client; callers cannot tell the two apart.
std::optional<im::PushOptions> KQ_PushNotificationViewController::changedOptions() const {
    auto client = im::Client::shared();
    if (!client) return std::nullopt;
    im::PushOptions options = client->account().pushOptions();
    bool changed = false;
    if (pushDisplayStyle_ != options.displayStyle) {
        options.displayStyle = pushDisplayStyle_;
        changed = true;
    }
    // An empty copy never counts as a change, so it cannot wipe the nickname stored in the
    // account.
    if (!nickName_.empty() && nickName_ != options.nickname) {
        options.nickname = nickName_;
        changed = true;
    }
    // The status counts too: "off" and "all day" can share the hours 0 to 24.
    if (options.noDisturbStatus != noDisturbingStatus_ || options.noDisturbStartHour != noDisturbingStart_ ||
        options.noDisturbEndHour != noDisturbingEnd_) {
        // Status and hours are replaced together, because they describe one choice. Going from the
        // night row (1, 22, 7) to the third row (2, -1, -1) changes all three.
        options.noDisturbStatus = noDisturbingStatus_;
        options.noDisturbStartHour = noDisturbingStart_;
        options.noDisturbEndHour = noDisturbingEnd_;
        changed = true;
    }
    if (!changed) return std::nullopt;
    return options;
}

void KQ_PushNotificationViewController::savePushOptions() {
    if (auto options = changedOptions())
        if (auto client = im::Client::shared()) client->account().updatePushOptions(*options, nullptr);
    // Runs whether or not an update was sent, so saving an unchanged page simply goes back.
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

int KQ_PushNotificationViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? 1 : 3;
}

std::optional<std::string> KQ_PushNotificationViewController::tableViewTitleForHeaderInSection(ui::TableView&,
                                                                                                int section) {
    if (section == 1) return pushText("setting.notDisturb");
    return std::nullopt;
}

ui::Float KQ_PushNotificationViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    // Section 0 has no title, so its header takes no height.
    return section == 1 ? 30 : 0;
}

std::shared_ptr<ui::TableViewCell> KQ_PushNotificationViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto row = cell(table, ui::TableViewCellStyle::Default);
    // There is one switch but cells are reused, so a cell that carried it may come back for a
    // quiet-period row. Taking the switch out first keeps it from showing there; section 0 puts it
    // back below.
    if (pushDisplaySwitch()->superview() == row->contentView()) pushDisplaySwitch()->removeFromSuperview();
    // A reused cell may still have its checkmark, so it is cleared before the status is compared.
    row->setAccessoryType(ui::TableViewCellAccessoryType::None);
    if (indexPath.section == 0) {
        row->textLabel()->setText(pushText("setting.showDetail"));
        placeSwitch(*row, pushDisplaySwitch());
        return row;
    }
    if (indexPath.row < 0 || indexPath.row >= 3) return row;
    const auto& choice = kQuietChoices[indexPath.row];
    row->textLabel()->setText(pushText(choice.titleKey));
    // The initial status of -1 matches none of the choices, so no row is checked until options
    // have been loaded or a row chosen.
    if (noDisturbingStatus_ == choice.status) row->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    return row;
}

// Status and hours must move together, as changedOptions() compares all three. The reload then
// moves the checkmark.
void KQ_PushNotificationViewController::choose(const QuietChoice& choice) {
    noDisturbingStatus_ = choice.status;
    noDisturbingStart_ = choice.start;
    noDisturbingEnd_ = choice.end;
    tableView()->reloadData();
}

void KQ_PushNotificationViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    // A tap on the switch's row in section 0 only deselects it; the switch reports its own
    // changes.
    if (indexPath.section != 1 || indexPath.row < 0 || indexPath.row >= 3) return;
    const auto& choice = kQuietChoices[indexPath.row];
    // Only the first choice, status 0 from 0 to 24, asks for confirmation; the other two apply at
    // once.
    if (choice.status != 0) {
        choose(choice);
        return;
    }
    auto alert = ui::AlertView::create(pushText("prompt"), pushText("setting.sureNotDisturb"), {}, pushText("no"),
                                       {pushText("yes")});
    std::weak_ptr<KQ_PushNotificationViewController> weak = sharedAs<KQ_PushNotificationViewController>();
    // Cancelling leaves the previous choice and its checkmark as they were. The page may be gone
    // by the time the alert is answered, hence the weak pointer.
    alert->setClickHandler([weak](ui::AlertView& shown, int buttonIndex) {
        if (buttonIndex == shown.cancelButtonIndex()) return;
        if (auto me = weak.lock()) me->choose(kQuietChoices[0]);
    });
    alert->show();
}
