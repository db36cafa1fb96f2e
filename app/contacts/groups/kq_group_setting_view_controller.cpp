/*
 * Lets the user change whether a group is blocked and whether its messages alert. The two switches
 * are made once at load and hold the unsaved choice; table cells only host them, and the row count
 * and texts are read from them on each reload. For the owner a change of the alert switch goes
 * straight to the messaging service, while for others it waits until saveAction compares both
 * switches with the service's group. Each request ends in showAnswer.
 */
#include "app/contacts/groups/kq_group_setting_view_controller.h"

#include <utility>

#include "app/common/screen_categories.h"
#include "app/contacts/groups/group_ownership.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"

namespace im = platform::im;

// group_ is declared before isOwner_ and so is initialized first; ownsGroup must read the member,
// as the parameter has already been moved from. The flag is not worked out again later.
KQ_GroupSettingViewController::KQ_GroupSettingViewController(im::Group group)
    : group_(std::move(group)), isOwner_(ownsGroup(group_)) {}

void KQ_GroupSettingViewController::loadView() {
    // viewDidLoad uses tableView_ without a check, so the table has to exist from here on.
    if (!tableView_) tableView_ = std::make_shared<ui::TableView>(ui::Rect::zero(), ui::TableViewStyle::Plain);
    setView(tableView_);
}

void KQ_GroupSettingViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto me = sharedAs<KQ_GroupSettingViewController>();
    std::weak_ptr<KQ_GroupSettingViewController> weak = me;

    auto title = std::make_shared<ui::Label>(ui::Rect(0, 0, 50, 20));
    title->setText(platform::localizedString("title.groupSetting"));
    title->setFont(ui::Font::boldSystemFont(18));
    title->setTextColor(ui::Color::white());
    title->setBackgroundColor(ui::Color::clear());
    navigationItem()->setTitleView(title);

    auto backButton = std::make_shared<ui::Button>(ui::Rect(0, 0, 20, 20));
    backButton->setImage(ui::Image::named("back.png"), ui::ControlState::Normal);
    backButton->addTarget(me, [weak] {
        // The local pointer also keeps the screen alive while the pop takes it off the navigation
        // stack.
        auto screen = weak.lock();
        if (!screen) return;
        if (auto navigation = screen->navigationController()) navigation->popViewController(true);
    }, ui::ControlEvents::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));

    // The owner gets no save button, since the owner's only switch applies as soon as it changes.
    if (!isOwner_) {
        auto save = std::make_shared<ui::Button>(ui::Rect(0, 0, 40, 40));
        save->setShowsTouchWhenHighlighted(true);
        save->setTitle(platform::localizedString("save"), ui::ControlState::Normal);
        save->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
        save->titleLabel()->setFont(ui::Font::systemFont(16));
        save->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
        save->addTarget(me, [weak] {
            if (auto screen = weak.lock()) screen->saveAction();
        }, ui::ControlEvents::TouchUpInside);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(save));
    }

    // Both switches are made for the owner too, although the owner never sees the block switch:
    // the cell code compares against both of them.
    pushSwitch_ = std::make_shared<ui::Switch>();
    pushSwitch_->setOn(group_.isPushNotificationEnabled, true);
    pushSwitch_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->pushSwitchChanged();
    }, ui::ControlEvents::ValueChanged);
    blockSwitch_ = std::make_shared<ui::Switch>();
    blockSwitch_->setOn(group_.isBlocked, true);
    blockSwitch_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->blockSwitchChanged();
    }, ui::ControlEvents::ValueChanged);

    // The table is connected last because its row methods use the switches without a null check.
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setTableFooterView(std::make_shared<ui::View>());
}

void KQ_GroupSettingViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Takes the progress view away when the user leaves before an answer has come.
    HUDCategory::hideHud(*this);
}

// Looks the group up by id in the service's list, because group_ is a copy from when the screen
// was made and does not follow later changes. It returns a copy, so the caller's comparison does
// not shift if the list changes.
im::Group KQ_GroupSettingViewController::currentGroup() const {
    if (auto client = im::Client::shared())
        for (const auto& group : client->groups().groupList())
            if (group.groupId == group_.groupId) return group;
    return group_;
}

void KQ_GroupSettingViewController::showAnswer(bool failed) {
    HUDCategory::hideHud(*this);
    HUDCategory::showHint(*this, platform::localizedString(failed ? "group.setting.fail" : "group.setting.success"));
}

void KQ_GroupSettingViewController::pushSwitchChanged() {
    // The switch says "alert" and the request says "ignore", hence the negation: on sends false,
    // off sends true.
    if (isOwner_) isIgnoreGroup(!pushSwitch_->isOn());
    // The row's text depends on the switch, so it is redrawn for everyone, whether or not a
    // request was sent.
    tableView_->reloadData();
}

// Turning the block switch on removes the alert row and turning it off brings it back. Nothing is
// sent until Save.
void KQ_GroupSettingViewController::blockSwitchChanged() { tableView_->reloadData(); }

// Sends zero, one or two requests. If the service has the group unblocked and alerting, and the
// user turns alerts off and then blocks it, both blockGroup and an ignore request with true go
// out. If only the block switch was moved, the alert comparison finds no difference and sends
// nothing. The view must be loaded, since both switches are read.
void KQ_GroupSettingViewController::saveAction() {
    auto client = im::Client::shared();
    if (isOwner_ || !client) return;
    const im::Group kept = currentGroup();
    auto me = sharedAs<KQ_GroupSettingViewController>();
    // The alert switch keeps its value while its row is hidden, so it is compared below even when
    // the group is being blocked.
    if (blockSwitch_->isOn() != kept.isBlocked) {
        HUDCategory::showHudInView(*this, view(), platform::localizedString("group.setting.save"));
        // The strong pointer keeps the screen alive until the answer arrives, even if the user has
        // left it.
        auto answer = [me](const std::optional<im::Group>&, const im::OptionalError& error) {
            me->showAnswer(error.has_value());
        };
        if (blockSwitch_->isOn())
            client->groups().blockGroup(group_.groupId, answer);
        else
            client->groups().unblockGroup(group_.groupId, answer);
    }
    if (pushSwitch_->isOn() != kept.isPushNotificationEnabled) isIgnoreGroup(!pushSwitch_->isOn());
}

// Used at once by the owner's switch and through saveAction by the others. Without a messaging
// client it returns before the progress view is shown, as no answer would come to hide it.
void KQ_GroupSettingViewController::isIgnoreGroup(bool ignore) {
    auto client = im::Client::shared();
    if (!client) return;
    HUDCategory::showHudInView(*this, view(), platform::localizedString("group.setting.save"));
    client->groups().ignoreGroupPushNotification(
        group_.groupId, ignore,
        [me = sharedAs<KQ_GroupSettingViewController>()](const std::vector<std::string>&, const im::OptionalError& error) {
            me->showAnswer(error.has_value());
        });
}

int KQ_GroupSettingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    if (isOwner_) return 1;
    // The switch and not group_ decides, so the table follows a change that has not been saved
    // yet.
    return blockSwitch_->isOn() ? 1 : 2;
}

std::shared_ptr<ui::TableViewCell> KQ_GroupSettingViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Both kinds of row share one identifier, so a reused cell may have held either; text and
    // switch are therefore set every time.
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    // Row 0 is the block row for anyone but the owner. The owner's row 0 and the others' row 1 are
    // the alert row.
    const bool blockRow = !isOwner_ && indexPath.row == 0;
    const auto& rowSwitch = blockRow ? blockSwitch_ : pushSwitch_;
    if (blockRow)
        cell->textLabel()->setText(platform::localizedString("group.setting.blockMessage"));
    else
        cell->textLabel()->setText(platform::localizedString(pushSwitch_->isOn() ? "group.setting.receiveAndPrompt"
                                                                                   : "group.setting.receiveAndUnprompt"));
    // A switch is in one row at a time: the other kind's switch leaves a
    // reused cell.
    const auto& otherSwitch = blockRow ? pushSwitch_ : blockSwitch_;
    // The check on the superview matters: the other switch may be sitting in its own row's cell
    // and must stay there.
    if (otherSwitch->superview() == cell->contentView()) otherSwitch->removeFromSuperview();
    const auto& content = cell->contentView();
    const ui::Rect size = rowSwitch->frame();
    // Places the switch 10 from the right edge and centers it vertically. In a table 320 wide, a
    // switch of 51 by 31 gets x = 320 - 51 - 10 = 259 and y = (50 - 31) / 2 = 9.5.
    rowSwitch->setFrame(ui::Rect(tableView.bounds().width() - size.width() - 10,
                                 (kRowHeight - size.height()) / 2, size.width(), size.height()));
    content->addSubview(rowSwitch);
    content->bringSubviewToFront(rowSwitch);
    return cell;
}

ui::Float KQ_GroupSettingViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float KQ_GroupSettingViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return kHeaderHeight; }

void KQ_GroupSettingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    // A tap on the row only clears the highlight; settings change through the switches alone.
    tableView.deselectRow(indexPath, true);
}
