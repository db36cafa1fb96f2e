/*
 * Shows the messaging settings as one table whose rows either carry a switch or open another page,
 * with a logout button in the footer. A flipped switch writes straight to the account, so there is
 * no save step. The switches and the footer are made on first use and kept, while table cells are
 * reused, so each row is reset before its switch is placed. Logging out runs asynchronously and
 * finishes by announcing the new login state to the rest of the app.
 */
#include "app/chat/frame/settings/kq_settings_view_controller.h"

#include "app/chat/frame/settings/kq_debug_view_controller.h"
#include "app/chat/frame/settings/kq_edit_nickname_view_controller.h"
#include "app/chat/frame/settings/kq_push_notification_view_controller.h"
#include "app/common/screen_categories.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/shell_notifications.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/messaging/error.h"
#include "platform/text/text_utils.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view_cell.h"

namespace im = platform::im;

namespace {

std::string settingsText(std::string_view key) { return platform::localizedString(key); }

}  // namespace

KQ_SettingsViewController::KQ_SettingsViewController() = default;
KQ_SettingsViewController::~KQ_SettingsViewController() = default;

// Takes a plain function pointer, so the lambdas passed in cannot capture anything; they look up
// the shared client each time the switch is flipped. The handler holds its own switch weakly,
// since a strong pointer stored inside the switch would keep it alive forever.
std::shared_ptr<ui::Switch> KQ_SettingsViewController::makeSwitch(void (*write)(bool on)) {
    auto control = std::make_shared<ui::Switch>();
    std::weak_ptr<ui::Switch> weak = control;
    control->addAction(
        [weak, write] {
            if (auto shown = weak.lock()) write(shown->isOn());
        },
        ui::ControlEvents::ValueChanged);
    return control;
}

// Only creates the control. Its position is set from the account in refreshConfig(), as it is for
// ipSwitch().
std::shared_ptr<ui::Switch> KQ_SettingsViewController::autoLoginSwitch() {
    if (!autoLoginSwitch_) autoLoginSwitch_ = makeSwitch([](bool on) {
        if (auto client = im::Client::shared()) client->account().setAutoLoginEnabled(on);
    });
    return autoLoginSwitch_;
}

std::shared_ptr<ui::Switch> KQ_SettingsViewController::ipSwitch() {
    if (!ipSwitch_) ipSwitch_ = makeSwitch([](bool on) {
        if (auto client = im::Client::shared()) client->account().setUsesIpAddress(on);
    });
    return ipSwitch_;
}

// Unlike the other two, this switch reads the account's flag once, when it is made, because
// refreshConfig() does not touch it.
std::shared_ptr<ui::Switch> KQ_SettingsViewController::delConversationSwitch() {
    if (!delConversationSwitch_) {
        delConversationSwitch_ = makeSwitch([](bool on) {
            if (auto client = im::Client::shared()) client->account().setDeletesConversationWhenLeavingGroup(on);
        });
        if (auto client = im::Client::shared())
            delConversationSwitch_->setOn(client->account().deletesConversationWhenLeavingGroup());
    }
    return delConversationSwitch_;
}

// The account name is read when the footer is first built and stays in the button's title from
// then on. Without a client the title is formatted with an empty name.
std::shared_ptr<ui::View> KQ_SettingsViewController::footerView() {
    if (!footerView_) {
        auto client = im::Client::shared();
        const std::string account = client ? client->account().loginInfo()["username"].stringValue() : "";
        footerView_ = makeFooter(tableView()->bounds().size.width, kLogoutColor,
                                 platform::formatWithObjects(settingsText("setting.loginUser"), {account}),
                                 &logoutButton_);
        std::weak_ptr<KQ_SettingsViewController> weak = sharedAs<KQ_SettingsViewController>();
        // makeFooter() has filled logoutButton_ by now, so the button exists whenever footerView_
        // does. That is why logoutButton() calls footerView() first.
        logoutButton_->addTarget(sharedAs<KQ_SettingsViewController>(), [weak] {
            if (auto me = weak.lock()) me->logoutAction();
        }, ui::ControlEvents::TouchUpInside);
    }
    return footerView_;
}

void KQ_SettingsViewController::viewDidLoad() {
    SettingsTableScreen::viewDidLoad();
    setTitle(settingsText("title.setting"));
    view()->setBackgroundColor(ui::Color::white());
    // The footer takes its width from the table, which tableView() has already created by this
    // point.
    tableView()->setTableFooterView(footerView());
}

void KQ_SettingsViewController::refreshConfig() {
    auto client = im::Client::shared();
    // Without a client the switches keep their position and the table is not reloaded.
    if (!client) return;
    autoLoginSwitch()->setOn(client->account().isAutoLoginEnabled(), true);
    ipSwitch()->setOn(client->account().usesIpAddress(), true);
    tableView()->reloadData();
}

int KQ_SettingsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return kRowCount; }

std::shared_ptr<ui::TableViewCell> KQ_SettingsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto row = cell(table, ui::TableViewCellStyle::Default);
    // A reused cell gives back the switch it carried.
    for (const auto& control : {autoLoginSwitch(), ipSwitch(), delConversationSwitch()})
        if (control->superview() == row->contentView()) control->removeFromSuperview();
    // Every row starts with the arrow, which also resets a reused cell. This has to come before
    // placeSwitch(), which removes the arrow again on the three switch rows.
    row->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The texts follow the order of Row, so a new row needs its text at the same position; a
    // missing one at the end would be a null pointer. Entries 4 and 5 are shown as they stand, the
    // others are localization keys.
    static constexpr const char* kTexts[kRowCount] = {"setting.autoLogin", "title.apnsSetting", "title.buddyBlock",
                                                      "title.debug",       "使用IP",            "退群时删除会话",
                                                      "setting.iospushname"};
    const int index = indexPath.row;
    if (index < 0 || index >= kRowCount) return row;
    row->textLabel()->setText(index == UseIp || index == DeleteConversation ? std::string(kTexts[index])
                                                                             : settingsText(kTexts[index]));
    if (index == AutoLogin) placeSwitch(*row, autoLoginSwitch());
    if (index == UseIp) placeSwitch(*row, ipSwitch());
    if (index == DeleteConversation) placeSwitch(*row, delConversationSwitch());
    return row;
}

void KQ_SettingsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    switch (indexPath.row) {
        case PushOptions: pushPage(std::make_shared<KQ_PushNotificationViewController>()); break;
        // The blacklist page comes from the shared openers instead of being built here; pushPage()
        // ignores a null page.
        case BlackList:
            pushPage(ScreenOpeners::make(ScreenOpeners::shared().blackList, "KQ_BlackListViewController"));
            break;
        case Debug: pushPage(std::make_shared<KQ_DebugViewController>()); break;
        case PushNickname: pushPage(std::make_shared<KQ_EditNicknameViewController>()); break;
        // The three switch rows end up here: tapping beside the switch deselects the row and
        // changes nothing.
        default: break;
    }
}

void KQ_SettingsViewController::logoutAction() {
    auto client = im::Client::shared();
    // Checked before the progress display goes up, because without a client no callback would come
    // to take it down.
    if (!client) return;
    HUDCategory::showHudInView(*this, view(), settingsText("setting.logoutOngoing"));
    std::weak_ptr<KQ_SettingsViewController> weak = sharedAs<KQ_SettingsViewController>();
    client->account().logoff(true, [weak](const im::OptionalError& error) {
        // The page may have been closed while the request ran. Only the display work depends on
        // it; the logout itself is completed below even when the page is gone.
        auto me = weak.lock();
        // Hidden before the error is examined, so both success and failure take it down.
        if (me) HUDCategory::hideHud(*me);
        // "Not logged in" means the session is gone already: logged out all the same.
        if (error && error->code != static_cast<int>(im::ErrorCode::NotLoggedIn)) {
            // A real failure leaves the login state untouched: the user sees the description and
            // can tap the button again.
            if (me) HUDCategory::showHint(*me, error->description);
            return;
        }
        // The shared controller is cleared before the change is posted, so code that reacts to the
        // post finds it already cleared.
        KQ_ApplyViewController::shareController()->clear();
        postLoginStateChange(false);
    });
}
