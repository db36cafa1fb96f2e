/*
 * Loads groups and buddies from the messaging client and puts the groups in table section 0, so
 * each contact section sits one place later in the table than in dataSource(). Row taps become
 * account names in selectedContacts_, the one list behind the footer avatars, the button's count
 * and the final answer; tapping a group expands it into its members' accounts. Code that changes
 * that list must call reloadFooterView() afterwards, or the footer goes stale. On the button tap,
 * doneAction() drops the accounts given at creation, passes the rest to the delegate and closes
 * the screen if the delegate agrees.
 */
#include "app/contacts/choosers/kq_contact_group_selection_view_controller.h"

#include <algorithm>
#include <utility>

#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/ui_image_view_custom.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/groups/group_ownership.h"
#include "app/contacts/groups/group_person_look.h"
#include "app/contacts/lists/base_table_view_cell.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/text/text_utils.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"

namespace im = platform::im;

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

KQ_ContactGroupSelectionViewController::KQ_ContactGroupSelectionViewController() { useDisplayNameFiling(); }

KQ_ContactGroupSelectionViewController::KQ_ContactGroupSelectionViewController(
    std::vector<std::string> blockSelectedUsernames)
    : KQ_ContactGroupSelectionViewController() {
    // A delegating constructor cannot also initialise members in its initialiser list, so the
    // accounts are moved in here, after the shared setup has run.
    blockSelectedUsernames_ = std::move(blockSelectedUsernames);
}

KQ_ContactGroupSelectionViewController::~KQ_ContactGroupSelectionViewController() = default;

// An empty account never counts as blocked, even if the given list contains an empty string.
bool KQ_ContactGroupSelectionViewController::isBlockUsername(const std::string& account) const {
    return !account.empty() && contains(blockSelectedUsernames_, account);
}

// Built on the first call from the view's size at that moment, then reused. The scroll view and
// the button are created along with it and take their frames from the same bounds.
const std::shared_ptr<ui::View>& KQ_ContactGroupSelectionViewController::footerView() {
    if (!footerView_) {
        const ui::Rect bounds = view()->bounds();
        footerView_ = std::make_shared<ui::View>(
            ui::Rect(0, bounds.height() - kFooterHeight, bounds.width(), kFooterHeight));
        // The flexible top margin absorbs changes in the view's height, so the bar stays at the
        // bottom edge and keeps its own height.
        footerView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin |
                                         ui::AutoresizingMask::FlexibleRightMargin);
        footerView_->setBackgroundColor(kFooterColor);
        footerView_->addSubview(footerScrollView());
        footerView_->addSubview(doneButton());
    }
    return footerView_;
}

const std::shared_ptr<ui::ScrollView>& KQ_ContactGroupSelectionViewController::footerScrollView() {
    if (!footerScrollView_) {
        // The strip ends 90 short of the view's right edge and the button starts 80 short of it,
        // so they never overlap. On a view 320 wide the strip covers 10 to 230 and the button 240
        // to 310.
        footerScrollView_ =
            std::make_shared<ui::ScrollView>(ui::Rect(10, 0, view()->bounds().width() - 100, kFooterHeight - 5));
        footerScrollView_->setBackgroundColor(ui::Color::clear());
    }
    return footerScrollView_;
}

const std::shared_ptr<ui::Button>& KQ_ContactGroupSelectionViewController::doneButton() {
    if (!doneButton_) {
        doneButton_ = std::make_shared<ui::Button>(
            ui::Rect(view()->bounds().width() - 80, 8, 70, kFooterHeight - 16));
        doneButton_->setBackgroundColor(kDoneColor);
        doneButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
        doneButton_->titleLabel()->setFont(ui::Font::systemFont(14));
        doneButton_->setTitle(platform::localizedString("ok"), ui::ControlState::Normal);
        // The controller owns the button and the button owns this action, so a strong capture
        // would be a cycle that keeps both alive.
        std::weak_ptr<KQ_ContactGroupSelectionViewController> weak =
            sharedAs<KQ_ContactGroupSelectionViewController>();
        doneButton_->addAction(
            [weak] {
                if (auto me = weak.lock()) me->doneAction();
            },
            ui::ControlEvents::TouchUpInside);
    }
    return doneButton_;
}

void KQ_ContactGroupSelectionViewController::viewDidLoad() {
    KQ_ChooseViewController::viewDidLoad();
    setTitle(platform::localizedString("title.chooseContact"));
    auto me = sharedAs<KQ_ContactGroupSelectionViewController>();
    std::weak_ptr<KQ_ContactGroupSelectionViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    navigationItem()->setRightBarButtonItem(nullptr);

    view()->addSubview(footerView());
    auto table = tableView();
    table->setEditing(true);
    const ui::Rect bounds = view()->bounds();
    // The table gives up the footer's height so that its last rows do not end up behind the bar: a
    // view 568 high leaves 518 for the table.
    table->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height() - footerView()->frame().height()));

    // Ticks the accounts given at creation. They are looked up in dataSource(), so only those
    // already loaded when this loop runs can be found; an account that is not listed is skipped
    // and is neither shown nor counted.
    for (const auto& account : blockSelectedUsernames_) {
        if (account.empty()) continue;
        const int section = sectionForString(account);
        // The sign is tested before the cast, because a negative section would turn into a huge
        // unsigned index.
        if (section < 0 || static_cast<size_t>(section) >= dataSource().size()) continue;
        const auto& entries = dataSource()[static_cast<size_t>(section)];
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const im::Buddy& entry) { return entry.username == account; });
        if (found == entries.end()) continue;
        // The list and the table's own selection are two separate records of the same tick, so
        // both are set here. The table row needs the shift past the groups: an entry at index 4 of
        // dataSource() section 2 is row 4 of table section 3.
        selectedContacts_.push_back(account);
        table->selectRow({section + 1, static_cast<int>(found - entries.begin())}, false,
                         ui::TableViewScrollPosition::None);
    }
    // One rebuild after the loop is enough. With nothing preselected the button keeps the plain
    // title it was created with.
    if (!selectedContacts_.empty()) reloadFooterView();
}

// Replaces all three lists and then reloads the table. Without a shared client they stay empty and
// the table shows no rows. selectedContacts_ is left alone, so accounts ticked earlier remain in
// the answer after a reload.
void KQ_ContactGroupSelectionViewController::loadDataSource() {
    HUDCategory::showHudInView(*this, view(), platform::localizedString("loadData"));
    dataSource().clear();
    contactsSource_.clear();
    groupSource_.clear();
    if (auto client = im::Client::shared()) {
        groupSource_ = client->groups().groupList();
        for (const auto& buddy : client->buddies().buddyList())
            if (buddy.followState != im::FollowState::NotFollowed) contactsSource_.push_back(buddy);
    }
    // This has to be in place before reloadData(), since the section and row callbacks read their
    // counts from it.
    dataSource() = sortRecords(contactsSource_);
    HUDCategory::hideHud(*this);
    tableView()->reloadData();
}

// Translates a table path into the base's numbering, where contacts start at section 0: {3, 4}
// becomes {2, 4}. The groups' section gives null, so callers must test the result.
const im::Buddy* KQ_ContactGroupSelectionViewController::contactAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section < 1) return nullptr;
    return recordAt({indexPath.section - 1, indexPath.row});
}

// Gives null for a contact section or a row out of range, which lets callers try this first and
// contactAt() next. The pointer leads into groupSource_ and must not be kept across
// loadDataSource(), which replaces that vector.
const im::Group* KQ_ContactGroupSelectionViewController::groupAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= static_cast<int>(groupSource_.size()))
        return nullptr;
    return &groupSource_[static_cast<size_t>(indexPath.row)];
}

// The extra section is the groups' one and is counted even when there are no groups: three contact
// sections give four.
int KQ_ContactGroupSelectionViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(dataSource().size()) + 1;
}

int KQ_ContactGroupSelectionViewController::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
    if (section == 0) return static_cast<int>(groupSource_.size());
    // The base knows only contact sections, so every call handed on to it from here takes the
    // table section minus one.
    return KQ_ChooseViewController::tableViewNumberOfRowsInSection(tableView, section - 1);
}

ui::Float KQ_ContactGroupSelectionViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float KQ_ContactGroupSelectionViewController::tableViewHeightForHeaderInSection(ui::TableView& tableView,
                                                                                    int section) {
    if (section == 0) return kGroupHeaderHeight;
    return KQ_ChooseViewController::tableViewHeightForHeaderInSection(tableView, section - 1);
}

std::shared_ptr<ui::View> KQ_ContactGroupSelectionViewController::tableViewViewForHeaderInSection(
    ui::TableView& tableView, int section) {
    if (section == 0) return makeSectionHeader("群组", kGroupHeaderHeight);
    return KQ_ChooseViewController::tableViewViewForHeaderInSection(tableView, section - 1);
}

// The titles pass through unshifted because the groups' section has no entry in the index; the
// shift happens when a title is mapped back to a section.
std::vector<std::string> KQ_ContactGroupSelectionViewController::sectionIndexTitlesForTableView(
    ui::TableView& tableView) {
    return KQ_ChooseViewController::sectionIndexTitlesForTableView(tableView);
}

int KQ_ContactGroupSelectionViewController::tableViewSectionForSectionIndexTitle(ui::TableView& tableView,
                                                                                 const std::string& title,
                                                                                 int index) {
    // The index lists contact sections; the groups' section sits before them.
    return KQ_ChooseViewController::tableViewSectionForSectionIndexTitle(tableView, title, index) + 1;
}

// Makes the rows of accounts given at creation non-editable, which is why they carry no selection
// circle. Group rows stay editable even if such an account is among the members, because
// doneAction() filters it out later.
bool KQ_ContactGroupSelectionViewController::tableViewCanEditRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath& indexPath) {
    if (indexPath.section == 0 || blockSelectedUsernames_.empty()) return true;
    const auto* contact = contactAt(indexPath);
    return !contact || !isBlockUsername(contact->username);
}

std::shared_ptr<ui::TableViewCell> KQ_ContactGroupSelectionViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const std::string identifier = std::to_string(indexPath.section) + std::to_string(indexPath.row);
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, identifier);

    if (const auto* group = groupAt(indexPath)) {
        // A failed lookup is treated like a group without stored members: both end in the stock
        // group picture below.
        const auto members =
            ChatDBManager::getChatDBManager().getGroupMembersByGroupId(group->groupId).value_or(std::vector<SessionModel>{});
        if (!members.empty())
            cell->prepareCellWithData(members);
        else
            cell->imageView()->setImage(ui::Image::named("group_header"));
        // A group without a subject is labelled with its id, so the row is never left blank for
        // that reason.
        cell->textLabel()->setText(group->subject.empty() ? group->groupId : group->subject);
        return cell;
    }
    const auto* contact = contactAt(indexPath);
    if (!contact) return cell;
    const std::string account = contact->username;
    // The stock picture and the bare account go in first and stay if the lookup below finds
    // nobody.
    cell->imageView()->setImage(ui::Image::named("chatListCellHead.png"));
    cell->textLabel()->setText(account);
    const auto look = GroupPersonLook::of(account);
    if (look.found) {
        // The picture callback may run after the cell is gone; the weak pointer makes it do
        // nothing then and keeps it from prolonging the cell's life.
        std::weak_ptr<BaseTableViewCell> weak = cell;
        cell->imageView()->setImage(look.avatar([weak](const ui::ImagePtr& image) {
            if (auto shown = weak.lock()) shown->imageView()->setImage(image);
        }));
        cell->textLabel()->setText(look.name(account));
    }
    return cell;
}

// Reads the database on each call, so ticking and unticking a group both work from the members
// stored at that moment. If the lookup gives nothing the result is empty, and the tap changes no
// selection.
std::vector<std::string> KQ_ContactGroupSelectionViewController::groupAccounts(const im::Group& group) const {
    const std::string me = signedInMessagingAccount();
    std::vector<std::string> accounts;
    const auto members = ChatDBManager::getChatDBManager().getGroupMembersByGroupId(group.groupId);
    for (const auto& member : members.value_or(std::vector<SessionModel>{})) {
        const std::string account = member.user_account.value_or("");
        if (account != me) accounts.push_back(account);
    }
    return accounts;
}

// Appends only accounts that are not in the list yet, which keeps ticking order and avoids double
// avatars: with [a, b] chosen, a group of b and c gives [a, b, c].
void KQ_ContactGroupSelectionViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath& indexPath) {
    if (const auto* group = groupAt(indexPath)) {
        for (const auto& account : groupAccounts(*group))
            if (!contains(selectedContacts_, account)) selectedContacts_.push_back(account);
    } else if (const auto* contact = contactAt(indexPath)) {
        if (!contains(selectedContacts_, contact->username)) selectedContacts_.push_back(contact->username);
    }
    reloadFooterView();
}

void KQ_ContactGroupSelectionViewController::tableViewDidDeselectRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& indexPath) {
    if (const auto* group = groupAt(indexPath)) {
        for (const auto& account : groupAccounts(*group)) std::erase(selectedContacts_, account);
    } else if (const auto* contact = contactAt(indexPath)) {
        // Erasing by value keeps the order of the remaining accounts, so the footer closes the
        // gap: [a, b, c] without b becomes [a, c].
        std::erase(selectedContacts_, contact->username);
    }
    reloadFooterView();
}

void KQ_ContactGroupSelectionViewController::reloadFooterView() {
    auto& row = footerScrollView();
    // Iterates over a copy, because removeFromSuperview() changes the very list being walked.
    for (const auto& subview : std::vector(row->subviews())) subview->removeFromSuperview();
    const ui::Float h = row->frame().height();
    // Each avatar is a square as high as the strip. At a height of 45, three accounts make the
    // content 135 wide, with avatars at 0, 45 and 90; a wider row than the strip can be scrolled.
    row->setContentSize(ui::Size(h * static_cast<ui::Float>(selectedContacts_.size()), h));
    for (size_t i = 0; i < selectedContacts_.size(); ++i) {
        const std::string& account = selectedContacts_[i];
        auto avatar = std::make_shared<UIImageViewCustom>(ui::Rect(h * static_cast<ui::Float>(i), 0, h, h));
        avatar->imageView()->setImage(ui::Image::named("chatListCellHead.png"));
        avatar->titleLable()->setText(account);
        const auto look = GroupPersonLook::of(account);
        if (look.found) {
            std::weak_ptr<UIImageViewCustom> weak = avatar;
            avatar->imageView()->setImage(look.avatar([weak](const ui::ImagePtr& image) {
                if (auto shown = weak.lock()) shown->imageView()->setImage(image);
            }));
            avatar->titleLable()->setText(look.name(""));
        }
        row->addSubview(avatar);
    }
    // The count covers the whole list, including accounts given at creation, so it can exceed the
    // number reported: three chosen with one of them blocked shows 3 and reports 2.
    const std::string title =
        selectedContacts_.empty()
            ? platform::localizedString("ok")
            : platform::replaceAll(platform::localizedString("doneWithCount"), "%d",
                                   std::to_string(selectedContacts_.size()));
    doneButton()->setTitle(title, ui::ControlState::Normal);
}

// Without a delegate nothing happens and the screen stays. Records are built from the account
// names alone, since a group member need not be among the loaded contacts. The order is that of
// ticking, and an empty answer is still delivered.
void KQ_ContactGroupSelectionViewController::doneAction() {
    auto delegate = this->delegate();
    if (!delegate) return;
    std::vector<im::Buddy> answer;
    for (const auto& account : selectedContacts_)
        if (blockSelectedUsernames_.empty() || !isBlockUsername(account)) answer.push_back(im::Buddy::withUsername(account));
    // A false reply means the delegate wants the screen kept open, with the selection intact.
    if (!delegate->viewControllerDidFinishSelectedSources(*this, answer)) return;
    if (auto navigation = navigationController()) navigation->popViewController(false);
}
