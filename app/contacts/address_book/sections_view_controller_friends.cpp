/*
 * Drives the screen from reading the contacts to acting on a row. viewDidLoad builds the table,
 * reads the contacts and calls getFriendData, which asks the server or goes straight to the cache.
 * Both ways end in list, which rebuilds dataSource_ and reloads the table. The table methods and
 * the button handler then find rows in dataSource_ by section and index, with sectionTitles_
 * running parallel to it. A press can lead to a friend request or an invitation, and neither
 * changes the rows on show.
 */
#include "app/contacts/address_book/sections_view_controller_friends.h"

#include <algorithm>

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/user_utils.h"
#include "app/contacts/friends/friend_link_requests.h"
#include "app/contacts/lists/section_band.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/indexed_collation.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

// The button's title for a row's state.
std::string buttonTitle(const std::string& state) {
    switch (addressBookActionFor(state)) {
    case AddressBookAction::AddFriend: return text("addfriends");
    case AddressBookAction::Added: return text("已添加");
    case AddressBookAction::Invite: break;
    }
    // Invite leaves the switch and gets its title here.
    return text("invitefriends");
}

}  // namespace

// The toast stays up until getFriendData or list dismisses it, so loading the view has to follow.
SectionsViewControllerFriends::SectionsViewControllerFriends() { ui::ProgressHUD::show(std::string(kLoadingText)); }

SectionsViewControllerFriends::~SectionsViewControllerFriends() = default;

void SectionsViewControllerFriends::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string("添加通讯录好友"));
    // Held weakly, since a strong pointer in the closure could keep the screen alive through its
    // own back button.
    std::weak_ptr<SectionsViewControllerFriends> weak = sharedAs<SectionsViewControllerFriends>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->back();
    });
    sectionTitles_ = ui::IndexedCollation::currentCollation().sectionTitles();

    // On a screen 568 high the table gets 504.
    const ui::Float height = ui::Screen::main().bounds().height() - 44 - 20;
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, view()->bounds().width(), height), ui::TableViewStyle::Plain);
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(sharedAs<SectionsViewControllerFriends>()));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<SectionsViewControllerFriends>()));
    table_->setTableFooterView(std::make_shared<ui::View>(ui::Rect::zero()));
    view()->addSubview(table_);

    // The two copies part ways later: phoneContacts_ stays whole for the listing, while
    // addressBookData_ loses the contacts that the reply matches.
    phoneContacts_ = platform::PhoneContacts::readContacts();
    addressBookData_ = phoneContacts_;
    getFriendData();
}

std::string SectionsViewControllerFriends::getRequestPhones() {
    return AddressBookMatching::requestPhones(addressBookData_);
}

void SectionsViewControllerFriends::getFriendData() {
    const std::string phones = getRequestPhones();
    // Without a number to ask for there is no request, and the list comes from the cache through
    // the same initView.
    if (phones.empty()) {
        ui::ProgressHUD::dismiss();
        initView();
        return;
    }
    platform::logDebug("address-book numbers asked for: " + phones);
    // The answer goes into the cache even when the screen was left meanwhile.
    auto keep = sharedAs<SectionsViewControllerFriends>();
    const std::string own = UserUtils::userInfo().useraccount.value_or("");
    CityServer::post(PhoneListRequests::getPhoneList(phones, own), [keep](std::optional<std::string> body) {
        ui::ProgressHUD::dismiss();
        // A missing body and a result other than "0" both give no entries and leave the cache
        // unwritten. An empty list is different: it counts as an answer and goes on to initView.
        auto entries = body ? PhoneListRequests::readPhoneList(*body) : std::nullopt;
        if (!entries) {
            keep->showCachedList();
            return;
        }
        // The entries have to be in friendsData_ before initView, which matches the contacts
        // against it.
        keep->friendsData_.insert(keep->friendsData_.end(), entries->begin(), entries->end());
        keep->initView();
    });
}

void SectionsViewControllerFriends::initView() {
    // Matches are stored first, because the listing that follows shows the states held in the
    // cache.
    AddressBookMatching::storeMatches(addressBookData_, friendsData_);
    showCachedList();
}

// Works from phoneContacts_ and not from addressBookData_, so that matched contacts are listed
// too.
void SectionsViewControllerFriends::showCachedList() { list(AddressBookMatching::listedRows(phoneContacts_)); }

std::vector<std::vector<AddressBookRow>> SectionsViewControllerFriends::sortRecords(
    const std::vector<AddressBookRow>& rows) {
    // Titles are fetched again together with the sections, since the header of section i is taken
    // from sectionTitles_[i].
    sectionTitles_ = ui::IndexedCollation::currentCollation().sectionTitles();
    return AddressBookMatching::sections(rows);
}

void SectionsViewControllerFriends::list(std::vector<AddressBookRow> rows) {
    dataSource_ = sortRecords(rows);
    // table_ is null until viewDidLoad has made it. The reload has to follow the new dataSource_,
    // which the table's callbacks read.
    if (table_) table_->reloadData();
    ui::ProgressHUD::dismiss();
}

// The pointer goes into dataSource_ and holds only until list replaces that. With two sections,
// section 2 gives null, and so does a negative index.
const AddressBookRow* SectionsViewControllerFriends::rowAt(int section, int index) const {
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return nullptr;
    const auto& rows = dataSource_[static_cast<std::size_t>(section)];
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(index)];
}

// --- Pressing a row's button ---

void SectionsViewControllerFriends::CustomCellBtnClick(CustomCell& cell) {
    view()->endEditing(true);
    const AddressBookRow* found = rowAt(cell.section(), cell.index());
    if (!found) return;
    // Copied, so the rest does not hang on a pointer that a new list would leave dangling.
    const AddressBookRow row = *found;
    // A contact this visit did not match is sent again next time, so its
    // state follows what the press leads to.
    const bool unmatched = std::any_of(addressBookData_.begin(), addressBookData_.end(),
                                       [&](const platform::PhoneContact& c) { return c.recordId == row.recordID; });
    if (unmatched) AddressBookMatching::markForUpdate(row.recordID);
    // An unmatched contact is already marked at this point; a row without a number just has
    // nothing to send.
    if (row.phone.empty()) return;
    // The button's title is chosen by the same function, so title and action follow the same
    // state.
    switch (addressBookActionFor(row.state)) {
    case AddressBookAction::AddFriend: sendFriendRequest(row.phone); break;
    case AddressBookAction::Invite: invitation(row.phone); break;
    case AddressBookAction::Added: break;
    }
}

void SectionsViewControllerFriends::sendFriendRequest(const std::string& number) {
    // Unlike the list request, this one does not keep the screen: if it is gone when the answer
    // comes, no friend request goes out.
    std::weak_ptr<SectionsViewControllerFriends> weak = sharedAs<SectionsViewControllerFriends>();
    CityServer::post(PhoneListRequests::findResident(number), [weak](std::optional<std::string> body) {
        auto me = weak.lock();
        if (!me || !body) return;
        auto found = FriendLinkRequests::readFoundUser(*body);
        if (!found.accepted) {
            ui::ProgressHUD::showError(found.message);
            return;
        }
        // The friend request goes to the account found in the reply, not to the number of the row.
        // Without an account it ends silently.
        const std::string account = found.user.useraccount.value_or("");
        if (account.empty()) return;
        HUDCategory::showHudInView(*me, me->view(), text("friend.sendApply"));
        auto client = platform::im::Client::shared();
        // Without a client nothing is sent, and the failure hint is shown.
        const bool sent = client && !client->buddies().sendBuddyRequest(account, "");
        // The progress display is taken down before the hint appears, whether or not the request
        // was sent.
        HUDCategory::hideHud(*me);
        HUDCategory::showHint(*me, text(sent ? "friend.sendApplySuccess" : "friend.sendApplyFail"));
    });
}

void SectionsViewControllerFriends::invitation(const std::string& number) {
    const std::string ownPhone = UserUtils::userInfo().phone.value_or("");
    // The closure holds nothing of the screen, so the toast can still appear after the screen is
    // gone. A failure shows nothing.
    CityServer::post(PhoneListRequests::invitation(ownPhone, number), [](std::optional<std::string> body) {
        if (body && PhoneListRequests::invitationSent(*body)) ui::ProgressHUD::showSuccess(kInvitedText);
    });
}

// --- Table ---

int SectionsViewControllerFriends::numberOfSectionsInTableView(ui::TableView&) {
    // Empty sections are counted too, which keeps section numbers in step with sectionTitles_.
    return static_cast<int>(dataSource_.size());
}

int SectionsViewControllerFriends::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
    return static_cast<int>(dataSource_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> SectionsViewControllerFriends::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // A new cell for every row: a reused one would carry another row's title.
    auto cell = std::make_shared<CustomCell>();
    cell->setDelegate(std::weak_ptr<CustomCellDelegate>(sharedAs<SectionsViewControllerFriends>()));
    const AddressBookRow* row = rowAt(indexPath.section, indexPath.row);
    // A path outside the data still gets a cell, with no name or number set and the default button
    // title.
    if (!row) return cell;
    // A name that is literally the text "(null)" is shown as blank.
    cell->setName(row->name == "(null)" ? std::string() : row->name);
    cell->setNameDesc(row->phone);
    // CustomCellBtnClick finds the row again through index and section, so both must be those of
    // the path this cell was made for.
    cell->setIndex(indexPath.row);
    cell->setSection(indexPath.section);
    cell->btn()->setTitle(buttonTitle(row->state), ui::ControlState::Normal);
    return cell;
}

ui::Float SectionsViewControllerFriends::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return CustomCell::kHeight;
}

ui::Float SectionsViewControllerFriends::tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) {
    // A section without rows gets a header height of 0, so it takes no room; one with a single row
    // already gets 22.
    return tableViewNumberOfRowsInSection(tableView, section) == 0 ? 0 : kSectionHeaderHeight;
}

std::shared_ptr<ui::View> SectionsViewControllerFriends::tableViewViewForHeaderInSection(ui::TableView& tableView,
                                                                                        int section) {
    if (tableViewNumberOfRowsInSection(tableView, section) == 0) return nullptr;
    // Covers more sections than titles. A negative section cannot reach the cast, because its row
    // count above is 0.
    if (static_cast<std::size_t>(section) >= sectionTitles_.size()) return nullptr;
    return makeSectionBand(sectionTitles_[static_cast<std::size_t>(section)], tableView.bounds().width(),
                           kSectionHeaderHeight);
}

std::vector<std::string> SectionsViewControllerFriends::sectionIndexTitlesForTableView(ui::TableView&) {
    return sectionTitles_;
}

int SectionsViewControllerFriends::tableViewSectionForSectionIndexTitle(ui::TableView&, const std::string& title,
                                                                       int index) {
    // The position of the title is the section: with A, B and C, "C" gives 2. An unknown title
    // falls back to the index the table passed in.
    for (std::size_t i = 0; i < sectionTitles_.size(); ++i)
        if (sectionTitles_[i] == title) return static_cast<int>(i);
    return index;
}

void SectionsViewControllerFriends::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    // A tap on the row itself only clears the selection, without animation; the actions hang on
    // the button.
    tableView.deselectRow(indexPath, false);
}
