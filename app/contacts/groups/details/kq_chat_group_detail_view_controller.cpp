// The group details' construction, its table and setting rows, the footer
// with the button of the user's role, clearing the history, leaving and
// dissolving.
#include "app/contacts/groups/details/kq_chat_group_detail_view_controller.h"

#include <utility>

#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/groups/group_mirror.h"
#include "app/contacts/groups/kq_group_bans_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"

namespace im = platform::im;

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

// The setting rows 1 to 5, each text its own string-table key.
constexpr const char* kRowTexts[] = {"群聊名称", "我在本群的昵称", "群通知", "消息免打扰", "清空聊天记录"};

}  // namespace

// Starts from a record that holds just the id and replaces it when the client's group list has a
// match. With no client or no match that bare record stays, so the result is never null.
std::shared_ptr<KQ_ChatGroupDetailViewController> KQ_ChatGroupDetailViewController::initWithGroupId(
    const std::string& groupId) {
    auto client = im::Client::shared();
    im::Group group = im::Group::withId(groupId);
    if (client)
        for (const auto& known : client->groups().groupList())
            if (known.groupId == groupId) group = known;
    return std::make_shared<KQ_ChatGroupDetailViewController>(std::move(group));
}

// Only stores the record. Delegates and observers wait for viewDidLoad, because registering them
// needs a shared pointer to the finished object.
KQ_ChatGroupDetailViewController::KQ_ChatGroupDetailViewController(im::Group group) : chatGroup_(std::move(group)) {}

// Both removals go by the raw pointer, since no shared pointer to this object can be had during
// destruction. The chat delegate is taken off the client it was registered with, which need not be
// the shared one now; if the view never loaded, or that client is gone, the lock yields null and
// nothing is removed.
KQ_ChatGroupDetailViewController::~KQ_ChatGroupDetailViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto client = registeredClient_.lock()) client->chat().removeDelegate(this);
}

std::shared_ptr<KQ_ChatGroupDetailViewController> KQ_ChatGroupDetailViewController::me() {
    return sharedAs<KQ_ChatGroupDetailViewController>();
}

// Guards the "ExitGroup" post in endMembership; without a navigation controller the answer is
// false.
bool KQ_ChatGroupDetailViewController::isOnTop() const {
    auto navigation = navigationController();
    return navigation && navigation->topViewController().get() == this;
}

// Built on first use, as wide as the page and 64 points shorter than the screen: a screen height
// of 568 gives 504. The table gets weak pointers to its data source and delegate, as the screen
// owns the table and must not be owned by it in return.
std::shared_ptr<ui::TableView> KQ_ChatGroupDetailViewController::tableview() {
    if (!tableview_) {
        const ui::Float height = ui::Screen::main().bounds().height() - 64;
        tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, view()->bounds().width(), height),
                                                     ui::TableViewStyle::Plain);
        tableview_->setSectionHeaderHeight(0);
        tableview_->setBackgroundColor(kTableColor);
        tableview_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me()));
        tableview_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me()));
    }
    return tableview_;
}

// Takes its width from tableview(), which creates the table if needed. tableview() must therefore
// not call footerView(), or the two would recurse; viewDidLoad joins them instead.
std::shared_ptr<ui::View> KQ_ChatGroupDetailViewController::footerView() {
    if (!footerView_) {
        footerView_ = std::make_shared<ui::View>(ui::Rect(0, 0, tableview()->bounds().width(), 60));
        footerView_->setBackgroundColor(ui::Color::clear());
    }
    return footerView_;
}

namespace {

// Leaves 20 points free on each side, so a footer 320 wide gets a button 280 wide. In the footer's
// height of 60, 15 points stay above the button and 10 below.
std::shared_ptr<ui::Button> redButton(const std::string& title, ui::Float footerWidth) {
    auto button = std::make_shared<ui::Button>(ui::Rect(20, 15, footerWidth - 40, 35));
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->setBackgroundColor(KQ_ChatGroupDetailViewController::kRedButtonColor);
    button->layer().setCornerRadius(5);
    button->layer().setMasksToBounds(true);
    return button;
}

}  // namespace

// Created once and then kept, with the footer's width at that time. It is not added to the footer
// here; refreshFooterView decides which of the two buttons is shown.
const std::shared_ptr<ui::Button>& KQ_ChatGroupDetailViewController::dissolveButton() {
    if (!dissolveButton_) {
        dissolveButton_ = redButton(text("group.destroy"), footerView()->bounds().width());
        std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
        dissolveButton_->addTarget(me(), [weak] {
            if (auto screen = weak.lock()) screen->dissolveAction();
        }, ui::ControlEvents::TouchUpInside);
    }
    return dissolveButton_;
}

// Built the same way as dissolveButton, but leads to the leave alert.
const std::shared_ptr<ui::Button>& KQ_ChatGroupDetailViewController::exitButton() {
    if (!exitButton_) {
        exitButton_ = redButton(text("group.leave"), footerView()->bounds().width());
        std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
        exitButton_->addTarget(me(), [weak] {
            if (auto screen = weak.lock()) screen->exitAction();
        }, ui::ControlEvents::TouchUpInside);
    }
    return exitButton_;
}

// --- Lifecycle ---

void KQ_ChatGroupDetailViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("聊天信息");
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    UINavigationItemEx::setBackButtonOn(*this, me(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    if (auto client = im::Client::shared()) {
        // Removing first keeps a single registration should the view be loaded again.
        client->chat().removeDelegate(this);
        client->chat().addDelegate(std::weak_ptr<im::ChatDelegate>(me()));
        // Kept for the destructor, which has to unregister from this same client.
        registeredClient_ = client;
    }
    auto table = tableview();
    table->setTableFooterView(footerView());
    view()->addSubview(table);
    selfTag_ = 0;
    noselfTag_ = 0;

    // A tap anywhere on the page ends the grid's editing, once per tap, because the other
    // recogniser states are ignored.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
        if (auto screen = weak.lock()) screen->setScrollViewEditing();
    });
    // Lets touches through to the views below; otherwise the recognised tap would cancel the touch
    // that selects a row or presses a button.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);

    // When the bans change, the member list is taken again from the record held here and then the
    // grid is refreshed. The list has to be set first for the refresh to see it. The observer is
    // keyed by this, which is what the destructor removes.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, KQ_GroupBansViewController::kBansChangedNotification, [weak](const platform::Notification&) {
            auto screen = weak.lock();
            if (!screen) return;
            screen->dataSource_ = screen->chatGroup_.occupants;
            screen->refreshScrollView();
        });
    // These two come last so that the table, the chat delegate and the observer are in place
    // before either of them can bring an answer.
    getGroupInfo();
    fetchGroupInfo();
}

// Runs on each appearance, so also on the way back from a setting screen pushed by one of the
// rows.
void KQ_ChatGroupDetailViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    refreshCaptions();
}

// Also runs when another screen covers this one, so a HUD from endMembership does not outlast the
// view; its callback may then hide it a second time.
void KQ_ChatGroupDetailViewController::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    HUDCategory::hideHud(*this);
}

// --- Table ---

int KQ_ChatGroupDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 6; }

// Grid row and setting rows share the one reuse identifier, so a cell can come back from either
// kind. Each branch therefore sets text, accessory and selection style anew and does not count on
// defaults.
std::shared_ptr<ui::TableViewCell> KQ_ChatGroupDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "Cell");
    if (indexPath.row == 0) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->textLabel()->setText("");
        // There is a single grid view, and adding it here takes it out of the cell that held it
        // before.
        cell->contentView()->addSubview(scrollView());
        return cell;
    }
    // A reused grid cell gives its grid back.
    if (scrollView()->superview() == cell->contentView()) scrollView()->removeFromSuperview();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    const int row = indexPath.row;
    // Row 0 is the grid, so the texts are shifted by one: row 1 reads index 0 and row 5 reads
    // index 4. The range check keeps the index inside the array.
    if (row >= 1 && row <= 5) cell->textLabel()->setText(text(kRowTexts[row - 1]));
    // Row 5 opens an alert and no further screen, hence no arrow.
    cell->setAccessoryType(row == 5 ? ui::TableViewCellAccessoryType::None
                                    : ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

// The first row follows the grid: a grid 120 high gives a row of 160. After the grid's height
// changes, the table has to ask for its heights again before the row fits.
ui::Float KQ_ChatGroupDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath& indexPath) {
    if (indexPath.row == 0) return scrollView()->frame().height() + 40;
    return kSettingRowHeight;
}

ui::Float KQ_ChatGroupDetailViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0; }

// Rows 1 to 4 each ask an opener for a screen made for this group's id, and the shared code at the
// end pushes it. Row 5 starts the clearing alert, and a tap on the grid row falls to the default
// and does nothing more.
void KQ_ChatGroupDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    auto& openers = ScreenOpeners::shared();
    ScreenOpeners::Screen next;
    switch (indexPath.row) {
        case 1:
            next = ScreenOpeners::make(openers.groupSubject, "KQ_GroupSubjectChangingViewController", chatGroup_.groupId);
            break;
        case 2:
            next = ScreenOpeners::make(openers.groupNickName, "KQ_GroupNickNameViewController", chatGroup_.groupId);
            break;
        case 3:
            // The notice composer in group mode: to this group's members.
            next = ScreenOpeners::make(openers.newNotification, "KQ_NotificationCreateViewController", chatGroup_.groupId);
            break;
        case 4:
            next = ScreenOpeners::make(openers.groupSetting, "KQ_GroupSettingViewController", chatGroup_.groupId);
            break;
        case 5:
            clearAction();
            return;
        default:
            return;
    }
    // An opener that yields no screen leaves the user on this page.
    if (!next) return;
    if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

// --- Footer ---

void KQ_ChatGroupDetailViewController::refreshFooterView() {
    // Type 1 gets the leave button, and every other value the dissolve button. The other button is
    // taken out first, so the footer shows one at a time even when the role changes while the page
    // is open.
    if (occupantType_ == 1) {
        dissolveButton()->removeFromSuperview();
        footerView()->addSubview(exitButton());
    } else {
        exitButton()->removeFromSuperview();
        footerView()->addSubview(dissolveButton());
    }
}

// --- Clearing, leaving, dissolving ---

void KQ_ChatGroupDetailViewController::clearAction() {
    auto alert = ui::AlertView::create(text("prompt"), text("sureToDelete"), {}, text("cancel"), {text("ok")});
    const std::string groupId = chatGroup_.groupId;
    // This alert has no delegate, so its answer does not reach alertViewClickedButtonAtIndex. The
    // handler holds a copy of the group id and needs no screen. Index 0 is cancel and 1 is ok; the
    // clearing itself is left to whoever observes the notification.
    alert->setClickHandler([groupId](ui::AlertView&, int buttonIndex) {
        if (buttonIndex == 1) platform::NotificationCenter::defaultCenter().post("RemoveAllMessages", platform::Value(groupId));
    });
    alert->show();
}

void KQ_ChatGroupDetailViewController::exitAction() {
    auto alert = ui::AlertView::create(text("app_name"), std::string("确定要退出群组吗?"),
                                       std::weak_ptr<ui::AlertViewDelegate>(me()), std::string("取消"), {"确定"});
    // The leave and dissolve alerts share one delegate method, and the tag is what tells them
    // apart there.
    alert->setTag(kLeaveAlertTag);
    alert->show();
}

void KQ_ChatGroupDetailViewController::dissolveAction() {
    auto alert = ui::AlertView::create(text("app_name"), std::string("确定要解散该群组?"),
                                       std::weak_ptr<ui::AlertViewDelegate>(me()), std::string("取消"), {"确定"});
    alert->setTag(kDissolveAlertTag);
    alert->show();
}

// Any button but cancel counts as consent. The two tags differ, so at most one of the calls runs
// for an alert.
void KQ_ChatGroupDetailViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
    if (buttonIndex == alertView.cancelButtonIndex()) return;
    if (alertView.tag() == kLeaveAlertTag) endMembership(false);
    if (alertView.tag() == kDissolveAlertTag) endMembership(true);
}

// Asks the messaging service first and touches the local store and the mirror only after it
// agreed, so a refusal leaves both as they were. One callback serves leaving and dissolving, with
// dissolve captured to pick the texts and the mirror request.
void KQ_ChatGroupDetailViewController::endMembership(bool dissolve) {
    auto client = im::Client::shared();
    if (!client) return;
    HUDCategory::showHudInView(*this, view(), text(dissolve ? "group.destroy" : "group.leave"));
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    const std::string groupId = chatGroup_.groupId;
    auto done = [weak, groupId, dissolve](const std::optional<im::Group>&, im::GroupLeaveReason,
                                          const im::OptionalError& error) {
        // May be null; the uses below check it one by one, because the cleanup after a success has
        // to run without the screen too.
        auto screen = weak.lock();
        if (screen) HUDCategory::hideHud(*screen);
        if (error) {
            if (screen) HUDCategory::showHint(*screen, text(dissolve ? "group.destroyFail" : "group.leaveFail"));
            return;
        }
        // The user is out of the group: the store and the mirror follow
        // whether or not the screen is still there.
        ChatDBManager::getChatDBManager().deleteWithGroupId(groupId);
        // Dissolving deletes the whole group from the mirror, while leaving deletes just the
        // user's account from it. Neither request is given a handler, so the code below does not
        // wait for the server.
        if (dissolve)
            GroupMirror::send(GroupMirror::deleteGroupRequest(groupId));
        else
            GroupMirror::send(GroupMirror::deleteUserRequest(groupId, UserUtils::userInfo().useraccount.value_or("")));
        // Closing the chats pops screens: only while these details are on top.
        if (screen && screen->isOnTop()) platform::NotificationCenter::defaultCenter().post("ExitGroup");
    };
    if (dissolve)
        client->groups().destroyGroup(groupId, done);
    else
        client->groups().leaveGroup(groupId, done);
}

// Sends the mirror's part of dissolving alone: the group on the messaging service and the local
// rows stay untouched.
void KQ_ChatGroupDetailViewController::deleteServerByGroupId(const std::string& groupId) {
    GroupMirror::send(GroupMirror::deleteGroupRequest(groupId));
}

// Passes the current enabled state as the ignore argument, which makes this a toggle: a group with
// notifications enabled asks to be ignored, and one without asks to be heard again.
void KQ_ChatGroupDetailViewController::configureAction() {
    auto client = im::Client::shared();
    if (!client) return;
    client->groups().ignoreGroupPushNotification(chatGroup_.groupId, chatGroup_.isPushNotificationEnabled,
                                                 [](const std::vector<std::string>&, const im::OptionalError&) {});
}

// Writes the list to the log and changes neither chatGroup_ nor the page.
void KQ_ChatGroupDetailViewController::didIgnoreGroupPushNotification(const std::vector<std::string>& ignoredGroupIds,
                                                                      const im::OptionalError&) {
    platform::logInfo("ignored group list:" + GroupMirror::joined(ignoredGroupIds) + ".");
}
