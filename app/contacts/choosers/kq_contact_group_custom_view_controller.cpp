/*
 * Lets the user pick receivers from groups and buddies, and hands both choices to a delegate. Two
 * pieces of state drive everything: the chosen buddy accounts in choosing order, and a map from
 * group id to the member accounts chosen in it. Row taps, a group's check area and the member
 * picker's answer change that state, then rebuild the footer and reload the table, which both draw
 * from it alone. Loading the lists leaves the choices as they are. The views are made in
 * viewDidLoad, so the handlers that reload the table need it to have run.
 */
#include "app/contacts/choosers/kq_contact_group_custom_view_controller.h"

#include <algorithm>

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/ui_image_ex.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/choosers/kq_choose_view_controller.h"
#include "app/contacts/groups/contact_view.h"
#include "app/contacts/groups/group_ownership.h"
#include "app/contacts/lists/kq_contact_cell.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/text/text_utils.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

namespace im = platform::im;

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);

// Stored text can hold the words "NULL" or "null" in place of a missing value, so these count as
// absent, like an empty string. Without this a row could be captioned "null", or a picture be
// asked for under that path.
bool usable(const std::optional<std::string>& value) {
    return value && !value->empty() && *value != "NULL" && *value != "null";
}

// A linear search: the account lists are vectors because their order matters, so uniqueness is
// checked here before each insertion that needs it.
bool contains(const std::vector<std::string>& list, const std::string& account) {
    return std::find(list.begin(), list.end(), account) != list.end();
}

// Joins the two parts with nothing between them, so any slash needed has to be in the base address
// or in the path.
std::string avatarAddress(const std::string& path) {
    return platform::formatWithObjects("%@%@", {CityServer::baseAddress(), path});
}

// A row that knows what it shows, so a late avatar lands only on a row
// still showing that account.
class ReceiverCell : public KQ_ContactCell {
public:
    using KQ_ContactCell::KQ_ContactCell;
    // The group id or account last filled into the row. It is set on every fill, and the avatar
    // block compares it with the account it was started for.
    std::string shown;
};

}  // namespace

// Only stores the earlier choice. The accounts join selectedContacts_ in viewDidLoad, while the
// group map is used as given, so a group passed in with members starts out ticked.
KQ_ContactGroupCustomViewController::KQ_ContactGroupCustomViewController(std::vector<std::string> blockSelectedUsernames,
                                                                         GroupSelection groupSocre)
    : blockSelectedUsernames_(std::move(blockSelectedUsernames)), groupSelect_(std::move(groupSocre)) {}

KQ_ContactGroupCustomViewController::~KQ_ContactGroupCustomViewController() = default;

void KQ_ContactGroupCustomViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    // The button blocks hold the screen weakly: the screen owns these views and the views own
    // their blocks, so a strong pointer would form a cycle and keep the screen alive.
    auto self = sharedAs<KQ_ContactGroupCustomViewController>();
    std::weak_ptr<KQ_ContactGroupCustomViewController> weak = self;
    setTitle("选择联系人");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    const ui::Rect bounds = view()->bounds();
    tableview_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, bounds.width(), ui::Screen::main().bounds().height() - 64 - kFooterHeight),
        ui::TableViewStyle::Plain);
    tableview_->setBackgroundColor(kBackground);
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);

    // Placed from the bottom of the view, and the flexible top margin keeps it there when the
    // view's height changes.
    footerView_ = std::make_shared<ui::View>(ui::Rect(0, bounds.height() - kFooterHeight, bounds.width(), kFooterHeight));
    footerView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleRightMargin | ui::AutoresizingMask::FlexibleTopMargin);
    footerView_->setBackgroundColor(ui::Color::rgb(207, 210, 213, 0.7));
    // The strip stops 10 points short of the button: with a width of 320 it spans 10 to 230 and
    // the button 240 to 310.
    footerScrollView_ =
        std::make_shared<ui::ScrollView>(ui::Rect(10, 0, footerView_->frame().width() - 100, kFooterHeight - 5));
    footerScrollView_->setBackgroundColor(ui::Color::clear());
    footerView_->addSubview(footerScrollView_);
    doneButton_ = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect(footerView_->frame().width() - 80, 8, 70, kFooterHeight - 16));
    doneButton_->setBackgroundColor(ui::Color::rgb(10, 82, 104));
    doneButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    doneButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    doneButton_->setTitle(platform::localizedString("ok"), ui::ControlState::Normal);
    doneButton_->addAction(
        [weak] {
            if (auto screen = weak.lock()) screen->doneAction();
        },
        ui::ControlEvents::TouchUpInside);
    footerView_->addSubview(doneButton_);
    view()->addSubview(footerView_);

    // Repeats are dropped and the first position is kept: a, b, a gives a, b. Unticking and the
    // footer both rely on an account being listed once.
    for (const auto& account : blockSelectedUsernames_)
        if (!contains(selectedContacts_, account)) selectedContacts_.push_back(account);
    if (!selectedContacts_.empty()) reloadFooterView();
    loadData();
    // Groups chosen before arrive with their members: their tiles show too.
    if (!groupSelect_.empty()) reloadFooterView();
}

// Both lists are emptied first, so without a messaging client the table shows no rows. A chosen
// account that is not among the loaded buddies has no row but keeps its footer tile and is still
// reported.
void KQ_ContactGroupCustomViewController::loadData() {
    HUDCategory::showHudInView(*this, view(), platform::localizedString("loadData"));
    contactsSource_.clear();
    groupSource_.clear();
    if (auto client = im::Client::shared()) {
        groupSource_ = client->groups().groupList();
        for (const auto& buddy : client->buddies().buddyList())
            if (buddy.followState != im::FollowState::NotFollowed) contactsSource_.push_back(buddy);
    }
    HUDCategory::hideHud(*this);
    tableview_->reloadData();
}

bool KQ_ContactGroupCustomViewController::isChosen(const std::string& account) const {
    return contains(selectedContacts_, account);
}

// One chosen member is enough for the mark, so a group with 2 of 5 members chosen looks the same
// as a full one. Looking up with find leaves the map without new entries.
bool KQ_ContactGroupCustomViewController::isGroupChosen(const std::string& groupId) const {
    auto it = groupSelect_.find(groupId);
    return it != groupSelect_.end() && !it->second.empty();
}

// A group the store has no answer for counts as one without members.
std::vector<SessionModel> KQ_ContactGroupCustomViewController::members(const std::string& groupId) const {
    return ChatDBManager::getChatDBManager().getGroupMembersByGroupId(groupId).value_or(std::vector<SessionModel>{});
}

// Each account is checked against the list built so far, which also removes repeats between
// groups: buddies b, with a, b in one group and a, c in the next, give b, a, c. Groups come in the
// map's order of ids, not in choosing order.
std::vector<std::string> KQ_ContactGroupCustomViewController::footerAccounts() const {
    std::vector<std::string> accounts = selectedContacts_;
    for (const auto& [groupId, entry] : groupSelect_)
        for (const auto& account : entry)
            if (!contains(accounts, account)) accounts.push_back(account);
    return accounts;
}

// Rebuilds all tiles from the current choice instead of patching them, so it must be called after
// every change to either selection. Before the footer exists it does nothing.
void KQ_ContactGroupCustomViewController::reloadFooterView() {
    if (!footerScrollView_) return;
    const auto shown = footerScrollView_->subviews();  // a copy: removing changes the list
    // Only the tiles are taken out; other subviews of the scroll view stay.
    for (const auto& tile : shown)
        if (std::dynamic_pointer_cast<ContactView>(tile)) tile->removeFromSuperview();
    const auto accounts = footerAccounts();
    const ui::Float side = footerScrollView_->bounds().height();
    // Tiles are squares as high as the strip, so four tiles at a height of 45 make a content width
    // of 180.
    footerScrollView_->setContentSize(ui::Size(side * static_cast<ui::Float>(accounts.size()), side));
    for (size_t i = 0; i < accounts.size(); ++i) {
        const std::string& account = accounts[i];
        auto tile = std::make_shared<ContactView>(ui::Rect(side * static_cast<ui::Float>(i), 0, side, side));
        tile->setUserInteractionEnabled(false);
        tile->setIndex(static_cast<int>(i));
        tile->setUsername(account);
        tile->setImage(ui::Image::named(kDefaultAvatar));
        std::string caption = account;
        if (const auto stored = ChatDBManager::getChatDBManager().getChatModelByUserAccount(account);
            stored && stored->user_account && !stored->user_account->empty()) {
            if (usable(stored->image)) {
                // The next rebuild drops this tile, so a late picture may find it gone. A tile
                // serves one account for its whole life and therefore needs no account check,
                // unlike the table's reused rows.
                std::weak_ptr<ContactView> weakTile = tile;
                tile->setImage(UIImageEx::imageWithKeyInBackground(avatarAddress(*stored->image), false,
                                                                   [weakTile](const ui::ImagePtr& image) {
                                                                       if (auto shown = weakTile.lock()) shown->setImage(image);
                                                                   }));
            }
            // The remark wins, then the username, then the account set above: a remark of "null"
            // with username "Li" shows "Li".
            if (usable(stored->remark))
                caption = *stored->remark;
            else if (stored->username && !stored->username->empty())
                caption = *stored->username;
        }
        tile->setRemark(caption);
        footerScrollView_->addSubview(tile);
    }
    // The count is that of distinct accounts, so someone chosen both as a buddy and in a group
    // counts once. The placeholder is replaced as plain text.
    if (doneButton_)
        doneButton_->setTitle(accounts.empty() ? platform::localizedString("ok")
                                               : platform::replaceAll(platform::localizedString("doneWithCount"), "%d",
                                                                      std::to_string(accounts.size())),
                              ui::ControlState::Normal);
}

// Works as a switch on "anything chosen": with 2 of 5 members chosen the first tap clears them and
// the second takes all stored members but the user. The lookup creates an empty entry for a new
// group, which still means not chosen.
void KQ_ContactGroupCustomViewController::selectGroup(const std::string& groupId) {
    auto& entry = groupSelect_[groupId];
    if (!entry.empty()) {
        entry.clear();
    } else {
        // The signed-in user, rows without an account and repeats are skipped. If nobody remains,
        // the entry stays empty and the mark stays off.
        const std::string me = signedInMessagingAccount();
        for (const auto& member : members(groupId)) {
            const std::string account = member.user_account.value_or("");
            if (!account.empty() && account != me && !contains(entry, account)) entry.push_back(account);
        }
    }
    reloadFooterView();
    tableview_->reloadData();
}

// Both selections go out as they are: the group map may hold empty entries, and an account may
// appear in it as well as among the buddies. The screen closes only when a delegate exists and
// returns true.
void KQ_ContactGroupCustomViewController::doneAction() {
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->viewControllerDidFinishSelectedSources(*this, selectedContacts_, groupSelect_)) return;
    if (auto navigation = navigationController()) navigation->popViewController(false);
}

// Replaces the group's entry as a whole rather than merging, so an empty answer unticks the group.
bool KQ_ContactGroupCustomViewController::viewController(const std::vector<std::string>& accounts,
                                                         const std::string& groupId) {
    groupSelect_[groupId] = accounts;
    reloadFooterView();
    tableview_->reloadData();
    return true;
}

int KQ_ContactGroupCustomViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int KQ_ContactGroupCustomViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return static_cast<int>(section == 0 ? groupSource_.size() : contactsSource_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_ContactGroupCustomViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // Each position has its own identifier. The section is a single digit, 0 or 1, so the joined
    // text stays unique: section 0 row 11 gives "011", section 1 row 1 gives "11".
    const std::string identifier = std::to_string(indexPath.section) + std::to_string(indexPath.row);
    auto cell = std::dynamic_pointer_cast<ReceiverCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<ReceiverCell>(ui::TableViewCellStyle::Default, identifier);
    // A reused row may still carry the area of an earlier fill, whose block names the group shown
    // then. Left in place, areas would pile up with every reload.
    if (auto area = cell->contentView()->viewWithTag(kCheckAreaTag)) area->removeFromSuperview();
    if (indexPath.section == 0) {
        if (indexPath.row >= static_cast<int>(groupSource_.size())) return cell;
        const im::Group& group = groupSource_[indexPath.row];
        cell->shown = group.groupId;
        cell->selectImgView()->setImage(ui::Image::named(isGroupChosen(group.groupId) ? KQ_ContactCell::kSelectedImage
                                                                                      : KQ_ContactCell::kNotSelectedImage));
        // With stored members the picture is composed from them and the plain image is cleared;
        // without any, the composed view is hidden and the fixed group picture stands in.
        const auto rows = members(group.groupId);
        cell->membersImageView()->setHidden(rows.empty());
        cell->imageView()->setImage(rows.empty() ? ui::Image::named(kGroupPicture) : nullptr);
        if (!rows.empty()) cell->prepareCellWithData(rows);
        cell->textLabel()->setText(group.subject.empty() ? group.groupId : group.subject);
        // The check area: from the row's left edge to the mark's right edge.
        auto area = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                 ui::Rect(0, 0, cell->selectImgView()->frame().maxX(), kRowHeight));
        area->setTag(kCheckAreaTag);
        area->setBackgroundColor(ui::Color::clear());
        std::weak_ptr<KQ_ContactGroupCustomViewController> weak = sharedAs<KQ_ContactGroupCustomViewController>();
        // The block keeps its own copy of the id, because the group reference points into
        // groupSource_, which loadData clears and refills.
        const std::string groupId = group.groupId;
        area->addAction(
            [weak, groupId] {
                if (auto screen = weak.lock()) screen->selectGroup(groupId);
            },
            ui::ControlEvents::TouchUpInside);
        cell->contentView()->addSubview(area);
        return cell;
    }
    if (indexPath.row >= static_cast<int>(contactsSource_.size())) return cell;
    const std::string account = contactsSource_[indexPath.row].username;
    // Set before the picture is requested, since the block below accepts a picture only while this
    // still equals its account.
    cell->shown = account;
    cell->selectImgView()->setImage(
        ui::Image::named(isChosen(account) ? KQ_ContactCell::kSelectedImage : KQ_ContactCell::kNotSelectedImage));
    cell->membersImageView()->setHidden(true);
    cell->imageView()->setImage(ui::Image::named(kDefaultAvatar));
    const auto stored = ChatDBManager::getChatDBManager().getChatModelByUserAccount(account);
    if (stored && stored->user_account && !stored->user_account->empty()) {
        if (usable(stored->image)) {
            std::weak_ptr<ReceiverCell> weakCell = cell;
            cell->imageView()->setImage(UIImageEx::imageWithKeyInBackground(
                avatarAddress(*stored->image), false, [weakCell, account](const ui::ImagePtr& image) {
                    auto shown = weakCell.lock();
                    // The row may have been released or refilled for another account while the
                    // picture loaded; the picture is then dropped.
                    if (!shown || shown->shown != account) return;
                    shown->imageView()->setImage(image);
                    shown->setNeedsLayout();
                }));
        }
        cell->textLabel()->setText(KQ_ChooseViewController::displayName(stored, account));
    } else {
        cell->textLabel()->setText(account);
    }
    return cell;
}

ui::Float KQ_ContactGroupCustomViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float KQ_ContactGroupCustomViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    return kHeaderHeight;
}

std::shared_ptr<ui::View> KQ_ContactGroupCustomViewController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                              int section) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), kHeaderHeight));
    header->setBackgroundColor(ui::Color::withWhite(0.88));
    auto label = std::make_shared<ui::Label>(ui::Rect(10, 0, 100, kHeaderHeight));
    label->setBackgroundColor(ui::Color::clear());
    label->setText(section == 0 ? "群组" : "通讯录");
    header->addSubview(label);
    return header;
}

void KQ_ContactGroupCustomViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
    // The table's own selection is removed at once, because the tick is drawn from
    // selectedContacts_ and not from the selected state of the row.
    table.deselectRow(indexPath, false);
    if (indexPath.section == 1) {
        if (indexPath.row >= static_cast<int>(contactsSource_.size())) return;
        const std::string account = contactsSource_[indexPath.row].username;
        // Ticking appends, so unticking a in a, b, c and ticking it again gives b, c, a. The
        // footer and the report follow that order.
        if (isChosen(account))
            std::erase(selectedContacts_, account);
        else
            selectedContacts_.push_back(account);
        reloadFooterView();
        table.reloadData();
        return;
    }
    if (indexPath.row >= static_cast<int>(groupSource_.size())) return;
    const im::Group group = groupSource_[indexPath.row];
    // Looked up with find, so merely opening the picker adds no entry. The picker starts from the
    // members chosen so far, and its answer comes back through viewController, which stores it
    // under the group's id.
    const auto chosen = groupSelect_.find(group.groupId);
    auto picker = std::make_shared<KQ_GroupMemberViewController>(
        chosen == groupSelect_.end() ? std::vector<std::string>{} : chosen->second);
    picker->setGroup(group);
    picker->setMemberArray(members(group.groupId));
    picker->setIsSelectAll(true);
    picker->setDelegate(sharedAs<KQ_ContactGroupCustomViewController>());
    if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}
