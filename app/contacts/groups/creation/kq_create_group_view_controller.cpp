/*
 * Builds the form for a new group and carries it through choosing members, making the group on the
 * messaging service and registering it on the city server. addContacts opens the chooser, whose
 * delegate call passes the accounts to createGroup, and the success callback there goes on to
 * registerGroup. The fields are read again at registration, so the name sent then is the one on
 * the form at that moment. unregisteredGroupId_ and unregisteredInvitees_ link the steps: they are
 * set once the group exists and cleared once it is registered, and while they are set addContacts
 * goes straight to registerGroup.
 */
#include "app/contacts/groups/creation/kq_create_group_view_controller.h"

#include <utility>

#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/user_utils.h"
#include "app/contacts/choosers/kq_contact_selection_view_controller.h"
#include "app/contacts/groups/group_mirror.h"
#include "app/contacts/groups/group_ownership.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/text/text_utils.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/placeholder_text_view.h"
#include "platform/ui/switch.h"

namespace im = platform::im;

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

constexpr ui::Color kBorderColor = ui::Color::rgb(211, 211, 211);

// Shared by the name field and the description view, so that both inputs keep the same outline.
void border(ui::View& view) {
    view.layer().setBorderWidth(0.5);
    view.layer().setBorderColor(kBorderColor);
    view.layer().setCornerRadius(3);
}

}  // namespace

KQ_CreateGroupViewController::KQ_CreateGroupViewController() = default;
KQ_CreateGroupViewController::~KQ_CreateGroupViewController() = default;

std::shared_ptr<KQ_CreateGroupViewController> KQ_CreateGroupViewController::me() {
    return sharedAs<KQ_CreateGroupViewController>();
}

// Compares by identity with the top of the navigation stack; a screen outside a navigation
// controller counts as not on top.
bool KQ_CreateGroupViewController::isOnTop() const {
    auto navigation = navigationController();
    return navigation && navigation->topViewController().get() == this;
}

// The two flags pick one of four styles. A form left untouched has both flags false and gives
// PrivateOnlyOwnerInvite; turning the switch on gives PrivateMemberCanInvite.
im::GroupStyle KQ_CreateGroupViewController::styleFor(bool isPublic, bool isMemberOn) {
    if (isPublic) return isMemberOn ? im::GroupStyle::PublicOpenJoin : im::GroupStyle::PublicJoinNeedApproval;
    return isMemberOn ? im::GroupStyle::PrivateMemberCanInvite : im::GroupStyle::PrivateOnlyOwnerInvite;
}

void KQ_CreateGroupViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(text("title.createGroup"));
    // The closures below are stored by controls this screen owns. A strong pointer in them would
    // form a cycle and the screen would never be destroyed, so each one locks the weak pointer
    // when it runs.
    std::weak_ptr<KQ_CreateGroupViewController> weak = me();
    UINavigationItemEx::setBackButtonOn(*this, me(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });

    rightButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, 70, 40));
    rightButton_->setTitle(text("group.create.addOccupant"), ui::ControlState::Normal);
    rightButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    rightButton_->titleLabel()->setFont(ui::Font::systemFont(16));
    rightButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    rightButton_->addTarget(me(), [weak] {
        if (auto screen = weak.lock()) screen->addContacts();
    }, ui::ControlEvents::TouchUpInside);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(rightButton_));

    textField_ = std::make_shared<ui::TextField>(ui::Rect(10, 10, 300, 40));
    border(*textField_);
    // An empty view 5 points wide serves as left padding, and the mode Always keeps it there
    // during editing too.
    textField_->setLeftView(std::make_shared<ui::View>(ui::Rect(0, 0, 5, 30)));
    textField_->setLeftViewMode(ui::TextFieldViewMode::Always);
    textField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField_->setFont(ui::Font::systemFont(15));
    textField_->setBackgroundColor(ui::Color::white());
    textField_->setPlaceholder(text("group.create.inputName"));
    textField_->setReturnKeyType(ui::ReturnKeyType::Done);
    textField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(me()));
    view()->addSubview(textField_);

    textView_ = std::make_shared<ui::PlaceholderTextView>(ui::Rect(10, 70, 300, 80));
    border(*textView_);
    textView_->setFont(ui::Font::systemFont(14));
    textView_->setBackgroundColor(ui::Color::white());
    textView_->setPlaceholder(text("group.create.inputDescribe"));
    textView_->setReturnKeyType(ui::ReturnKeyType::Done);
    textView_->setDelegate(std::weak_ptr<ui::TextViewDelegate>(me()));
    view()->addSubview(textView_);

    switchView_ = std::make_shared<ui::View>(ui::Rect(10, 160, 300, 90));
    switchView_->setBackgroundColor(ui::Color::clear());
    groupMemberTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 20, 100, 35));
    groupMemberTitleLabel_->setFont(ui::Font::systemFont(14));
    groupMemberTitleLabel_->setBackgroundColor(ui::Color::clear());
    // This caption and the one of groupMemberLabel_ below are the texts groupMemberChange sets for
    // a private group with the switch off. They must match the initial isPublic_ and isMemberOn_,
    // because nothing calls groupMemberChange while the view loads.
    groupMemberTitleLabel_->setText(text("group.create.occupantPermissions"));
    switchView_->addSubview(groupMemberTitleLabel_);
    groupMemberSwitch_ = std::make_shared<ui::Switch>(ui::Rect(100, 20, 51, 31));
    groupMemberSwitch_->addTarget(me(), [weak] {
        if (auto screen = weak.lock()) screen->groupMemberChange();
    }, ui::ControlEvents::ValueChanged);
    switchView_->addSubview(groupMemberSwitch_);
    // Placed from the switch's actual frame: with the frame given above, 100 + 51 + 5 puts the
    // label at x = 156.
    groupMemberLabel_ = std::make_shared<ui::Label>(ui::Rect(groupMemberSwitch_->frame().maxX() + 5, 20, 150, 35));
    groupMemberLabel_->setBackgroundColor(ui::Color::clear());
    groupMemberLabel_->setFont(ui::Font::systemFont(12));
    groupMemberLabel_->setTextColor(ui::Color::gray());
    groupMemberLabel_->setText(text("group.create.unallowedOccupantInvite"));
    switchView_->addSubview(groupMemberLabel_);
    view()->addSubview(switchView_);
}

// Copies the switch into isMemberOn_ and rewrites both captions for the current group type.
// createGroup reads isMemberOn_ and not the switch, so a change of the switch has to pass through
// here to count.
void KQ_CreateGroupViewController::groupMemberChange() {
    const bool on = groupMemberSwitch_->isOn();
    if (!isPublic_) {
        groupMemberTitleLabel_->setText(text("group.create.occupantPermissions"));
        groupMemberLabel_->setText(text(on ? "group.create.allowedOccupantInvite" : "group.create.unallowedOccupantInvite"));
    } else {
        groupMemberTitleLabel_->setText(text("group.create.occupantJoinPermissions"));
        groupMemberLabel_->setText(text(on ? "group.create.open" : "group.create.needApply"));
    }
    isMemberOn_ = on;
}

// isPublic_ has to be set first, since groupMemberChange chooses its captions by it. The direct
// call then brings captions and isMemberOn_ in line with the reset switch, without relying on
// setOn to send an event. Changing to public, for example, leaves the switch off and shows
// "group.create.needApply".
void KQ_CreateGroupViewController::groupTypeChange(bool isPublic) {
    isPublic_ = isPublic;
    groupMemberSwitch_->setOn(false, false);
    groupMemberChange();
    if (groupTypeLabel_) groupTypeLabel_->setText(text(isPublic ? "group.create.public" : "group.create.private"));
}

bool KQ_CreateGroupViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// The whole replacement is refused when it holds a line break anywhere, so pasting "a\nb" inserts
// nothing and closes the keyboard just as the Done key does.
bool KQ_CreateGroupViewController::textViewShouldChangeTextInRange(ui::TextView& view, ui::Range,
                                                                  const std::string& replacement) {
    // A line break ends the editing and never enters the description.
    if (replacement.find('\n') != std::string::npos) {
        view.resignFirstResponder();
        return false;
    }
    return true;
}

// The name is required for a waiting group as well, because registerGroup sends the field's
// current text.
void KQ_CreateGroupViewController::addContacts() {
    if (textField_->text().empty()) {
        auto alert = ui::AlertView::create(text("prompt"), text("group.create.inputName"), {}, text("ok"), {});
        alert->show();
        return;
    }
    view()->endEditing(true);
    if (unregisteredGroupId_) {
        // Both arguments refer to the screen's own members. registerGroup's callback holds copies,
        // so it can clear these members and still use its values.
        registerGroup(*unregisteredGroupId_, unregisteredInvitees_);
        return;
    }
    auto chooser = std::make_shared<KQ_ContactSelectionViewController>();
    // The choice comes back through viewControllerDidFinishSelectedSources, which starts the
    // creation.
    chooser->setDelegate(std::weak_ptr<KQ_ChooseViewDelegate>(me()));
    if (auto navigation = navigationController()) navigation->pushViewController(chooser, true);
}

// A missing selection is treated like an empty one: the group is still made, with no invitees.
bool KQ_CreateGroupViewController::viewControllerDidFinishSelectedSources(
    KQ_ChooseViewController&, const std::optional<std::vector<im::Buddy>>& sources) {
    std::vector<std::string> invitees;
    for (const auto& buddy : sources.value_or(std::vector<im::Buddy>{})) invitees.push_back(buddy.username);
    createGroup(invitees);
    return true;
}

// Without a client this returns before the HUD is shown, so none is left standing. Otherwise the
// HUD stays until the callback hides it.
void KQ_CreateGroupViewController::createGroup(const std::vector<std::string>& invitees) {
    auto client = im::Client::shared();
    if (!client) return;
    HUDCategory::showHudInView(*this, view(), text("group.create.ongoing"));
    const std::string name = textField_->text();
    const std::string welcome =
        platform::formatWithObjects(text("group.somebodyInvite"), {signedInMessagingAccount(), name});
    im::GroupStyleSetting setting;
    setting.style = styleFor(isPublic_, isMemberOn_);
    std::weak_ptr<KQ_CreateGroupViewController> weak = me();
    // The callback takes its own copy of invitees, since the reference parameter may be gone by
    // the time the service answers.
    client->groups().createGroup(name, textView_->text(), invitees, welcome, setting,
                                 [weak, invitees](const std::optional<im::Group>& group, const im::OptionalError& error) {
                                     auto screen = weak.lock();
                                     if (!screen) return;
                                     HUDCategory::hideHud(*screen);
                                     // Nothing is remembered on failure, so the next tap on the
                                     // right button opens the chooser again.
                                     if (!group || error) {
                                         HUDCategory::showHint(*screen, text("group.create.fail"));
                                         return;
                                     }
                                     // Remembered before the registration starts: if that fails,
                                     // the next tap registers this group again. Setting it later
                                     // would let the retry make a second group.
                                     screen->unregisteredGroupId_ = group->groupId;
                                     screen->unregisteredInvitees_ = invitees;
                                     screen->registerGroup(group->groupId, invitees);
                                 });
}

void KQ_CreateGroupViewController::registerGroup(const std::string& groupId, const std::vector<std::string>& invitees) {
    const UserInfo user = UserUtils::userInfo();
    GroupMirror::Registration registration;
    registration.groupId = groupId;
    registration.name = textField_->text();
    registration.description = textView_->text();
    registration.userId = user.userid.value_or("");
    // The user's own account goes first and the invitees follow: invitees "a" and "b" give the
    // list own, "a", "b".
    registration.memberAccounts.push_back(user.useraccount.value_or(""));
    registration.memberAccounts.insert(registration.memberAccounts.end(), invitees.begin(), invitees.end());
    std::weak_ptr<KQ_CreateGroupViewController> weak = me();
    // The user is captured as read when the request is sent, so the member row written later
    // belongs to the account that was registered.
    GroupMirror::send(GroupMirror::createGroupRequest(registration), [weak, groupId, invitees, user](bool succeeded) {
        // The screen may be gone by now. That is no reason to return early, because the member
        // rows below must be stored all the same.
        auto screen = weak.lock();
        if (!succeeded) {
            if (screen) HUDCategory::showHint(*screen, text("group.create.registerFail"));
            return;
        }
        auto rows = GroupMirror::memberRowsFor(invitees, groupId);
        // The invitees do not include the user, whose row is therefore built here from the
        // captured user info and added last.
        ChatModel own;
        own.user_account = user.useraccount.value_or("");
        own.username = user.username.value_or("");
        own.image = user.extend3.value_or("");
        own.groupid = groupId;
        rows.push_back(std::move(own));
        GroupMirror::storeMemberRows(groupId, rows);
        if (!screen) return;
        // Ends the waiting state; if it stayed set, another tap would register the same group
        // again.
        screen->unregisteredGroupId_.reset();
        screen->unregisteredInvitees_.clear();
        HUDCategory::showHint(*screen, text("group.create.success"));
        // popViewController removes whatever is on top, so without this check a late answer could
        // close a different screen.
        if (screen->isOnTop())
            if (auto navigation = screen->navigationController()) navigation->popViewController(true);
    });
}
