/*
 * Shows the friends list in alphabetical sections with search, pull to refresh and deletion.
 * reloadDataSource takes the messaging client's buddies without the blocked ones, adds the user's
 * own account and lets sortDataArray split them into dataSource_, whose sections run parallel to
 * sectionTitles_. Names and avatars come from the local contact store; accounts with no stored
 * profile collect in refreshSource_, and a pull asks the city server for them. Search results live
 * apart in the search controller. Build the object through create(), because delegate registration
 * needs a shared owner.
 */
#include "app/contacts/friends/kq_contacts_view_controller.h"

#include <algorithm>
#include <any>

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/ui_image_ex.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/friends/friend_link_requests.h"
#include "app/contacts/kq_contacts_view_controller_delegate.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/contacts/lists/list_search.h"
#include "app/contacts/lists/realtime_search_util.h"
#include "app/contacts/lists/section_band.h"
#include "app/contacts/pinyin/chinese_to_pinyin.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/client.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/text_utils.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/font.h"
#include "platform/ui/indexed_collation.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"

namespace im = platform::im;

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

// Besides a missing or empty value, the texts "NULL" and "null" count as empty, so they show up
// neither as a name nor as an avatar path.
bool emptyText(const std::optional<std::string>& value) {
    return !value || value->empty() || *value == "NULL" || *value == "null";
}

// The first character of a pinyin text (pinyin is ASCII), "#" for none.
std::string pinyinInitial(const std::optional<std::string>& name) {
    const auto pinyin = ChineseToPinyin::pinyinFromChineseString(name);
    if (!pinyin || pinyin->empty()) return "#";
    // One upper-case letter is enough for placing and sorting: pinyin "zhang" gives "Z".
    return platform::toUpperAscii(pinyin->substr(0, 1));
}

// A list row that knows the account it shows, so a late avatar lands only
// on the row still showing that account.
class FriendListCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string account;
};

}  // namespace

std::shared_ptr<KQ_ContactsViewController> KQ_ContactsViewController::create() {
    auto screen = std::make_shared<KQ_ContactsViewController>();
    // Registration hands out a weak pointer to the screen, which does not exist yet while the
    // constructor runs, so it is a second step after make_shared.
    screen->setUp();
    return screen;
}

KQ_ContactsViewController::KQ_ContactsViewController() = default;

KQ_ContactsViewController::~KQ_ContactsViewController() {
    // The client remembered at registration is used, not whichever one is shared now, so the
    // delegate is removed where it was added. If that client is gone there is nothing to undo.
    if (auto client = registeredClient_.lock()) client->chat().removeDelegate(this);
}

void KQ_ContactsViewController::setUp() {
    if (auto client = im::Client::shared()) {
        // Removing first means a repeated setUp leaves one registration, not two that would
        // deliver each event twice.
        client->chat().removeDelegate(this);
        client->chat().addDelegate(std::weak_ptr<im::ChatDelegate>(sharedAs<KQ_ContactsViewController>()));
        registeredClient_ = client;
    }
}

std::string KQ_ContactsViewController::ownAccount() const {
    auto client = im::Client::shared();
    return client ? client->account().currentUsername() : std::string();
}

std::string KQ_ContactsViewController::displayName(const std::string& account) const {
    // The user's own name comes from the signed-in profile. For others the stored remark wins over
    // the stored user name, and the bare account is the last resort, so a friend without a stored
    // profile still has a visible name.
    if (account == ownAccount()) return UserUtils::userInfo().username.value_or("");
    const auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(account);
    if (!row) return account;
    if (!emptyText(row->remark)) return *row->remark;
    if (!emptyText(row->username)) return *row->username;
    return account;
}

std::shared_ptr<ui::TableView> KQ_ContactsViewController::tableView() {
    // Created on first use because reloadDataSource may need the table before viewDidLoad has run,
    // as when the opener loads a new screen. The zero frame is replaced in viewDidLoad.
    if (!tableView_) {
        tableView_ = std::make_shared<ui::TableView>(ui::Rect::zero(), ui::TableViewStyle::Plain);
        tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(sharedAs<KQ_ContactsViewController>()));
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<KQ_ContactsViewController>()));
    }
    return tableView_;
}

std::shared_ptr<ui::SearchBar> KQ_ContactsViewController::searchBar() {
    if (!searchBar_)
        searchBar_ = ListSearch::makeSearchBar(view()->bounds().size.width, 44,
                                               std::weak_ptr<ui::SearchBarDelegate>(sharedAs<KQ_ContactsViewController>()),
                                               ui::Color::rgba(0.747, 0.756, 0.751));
    return searchBar_;
}

std::shared_ptr<ui::RefreshControl> KQ_ContactsViewController::slimeView() {
    if (!slimeView_) {
        slimeView_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
        slimeView_->setTintColor(ui::Color::gray());
        std::weak_ptr<KQ_ContactsViewController> weak = sharedAs<KQ_ContactsViewController>();
        // The control is owned by this screen, so its action holds the screen weakly to avoid a
        // cycle of owners.
        slimeView_->addAction(
            [weak] {
                if (auto me = weak.lock()) me->refreshFromServer();
            },
            ui::ControlEvents::ValueChanged);
    }
    return slimeView_;
}

std::shared_ptr<KQ_SearchDisplayController> KQ_ContactsViewController::searchController() {
    if (!searchController_) {
        // The member is assigned before the blocks are installed, since installSearchBlocks
        // dereferences searchController_ directly.
        searchController_ = ListSearch::makeSearchDisplay(searchBar(), self());
        installSearchBlocks();
    }
    return searchController_;
}

void KQ_ContactsViewController::installSearchBlocks() {
    std::weak_ptr<KQ_ContactsViewController> weak = sharedAs<KQ_ContactsViewController>();
    auto& controller = *searchController_;
    // Turns a result row into an account and is shared by the drawing and tapping blocks. A screen
    // that is gone, a row out of range or an entry that does not hold a Buddy all give nothing,
    // and the callers then do nothing with the row.
    auto resultAt = [weak](const ui::IndexPath& indexPath) -> std::optional<std::string> {
        auto me = weak.lock();
        if (!me) return std::nullopt;
        const auto& results = me->searchController_->resultsSource();
        if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= results.size()) return std::nullopt;
        if (const auto* buddy = std::any_cast<im::Buddy>(&results[static_cast<std::size_t>(indexPath.row)]))
            return buddy->username;
        return std::nullopt;
    };
    controller.setCellForRowAtIndexPathCompletion(
        [weak, resultAt](ui::TableView& table, const ui::IndexPath& indexPath) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = std::dynamic_pointer_cast<FriendListCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
            if (!cell) cell = std::make_shared<FriendListCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
            auto me = weak.lock();
            // ownCase is false here, so the user's own account gets its avatar from the contact
            // store, not from the signed-in profile as in the main list.
            if (auto account = resultAt(indexPath); me && account) me->fillCell(*cell, *account, false);
            return cell;
        });
    controller.setHeightForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath&) { return kRowHeight; });
    controller.setDidSelectRowAtIndexPathCompletion([weak, resultAt](ui::TableView& table, const ui::IndexPath& indexPath) {
        table.deselectRow(indexPath, true);
        auto me = weak.lock();
        const auto account = resultAt(indexPath);
        if (!me || !account) return;
        // The user's own account can turn up among the results, and a chat with oneself is refused
        // before the search is closed.
        if (*account == me->ownAccount()) {
            me->showSelfAlert("friend.notChatSelf");
            return;
        }
        // Editing ends before the push, so the keyboard does not stay up over the chat. Unlike the
        // main list, which opens the contact card, a search result goes straight to the chat.
        me->searchBar()->endEditing(true);
        me->openChat(*account);
    });
}

void KQ_ContactsViewController::openChat(const std::string& account) {
    ScreenOpeners::ChatOpening opening;
    opening.chatter = account;
    opening.isGroup = false;
    opening.title = account;
    auto chat = ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening);
    // The opener may give no screen, in which case nothing is pushed.
    if (!chat) return;
    if (auto navigation = navigationController()) navigation->pushViewController(chat, true);
}

void KQ_ContactsViewController::reloadDataSource() {
    dataSource_.clear();
    contactsSource_.clear();
    // refreshSource_ is cleared here because sortDataArray below appends to it; without this,
    // accounts would pile up with each reload.
    refreshSource_.clear();
    if (auto client = im::Client::shared()) {
        // The blocked list is read once before the loop, and a buddy is left out when the names
        // match exactly.
        const auto blocked = client->buddies().blockedList();
        for (const auto& buddy : client->buddies().buddyList())
            if (std::find(blocked.begin(), blocked.end(), buddy.username) == blocked.end())
                contactsSource_.push_back(buddy);
    }
    // The user's own account is added by hand after the buddies, so it appears in the list too;
    // when no one is signed in the name is empty and no row is made.
    if (const auto own = ownAccount(); !own.empty()) contactsSource_.push_back(im::Buddy::withUsername(own));
    dataSource_ = sortDataArray(contactsSource_);
    tableView()->reloadData();
}

// Does more than sort: it also replaces sectionTitles_ and adds accounts without a stored profile
// to refreshSource_. The result has one entry per title, empty ones included, so a section number
// is valid in both lists.
std::vector<std::vector<im::Buddy>> KQ_ContactsViewController::sortDataArray(const std::vector<im::Buddy>& entries) {
    const auto& collation = ui::IndexedCollation::currentCollation();
    sectionTitles_ = collation.sectionTitles();
    std::vector<std::vector<im::Buddy>> sections(sectionTitles_.size());
    const std::string own = ownAccount();
    // The sort key is kept beside each buddy, so the comparison does not look names up in the
    // store again and again.
    struct Keyed {
        im::Buddy buddy;
        std::string key;
    };
    std::vector<std::vector<Keyed>> keyed(sections.size());
    for (const auto& entry : entries) {
        const bool isOwn = entry.username == own;
        const auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(entry.username);
        const bool stored = row && row->user_account && !row->user_account->empty();
        // A missing row, or one without an account, marks a friend whose profile must be asked for
        // at the next pull. The own account is left out because its profile comes from the sign-in
        // data.
        if (!stored && !isOwn) refreshSource_.push_back(entry.username);
        std::string placement = isOwn ? UserUtils::userInfo().username.value_or("")
                                      : (row && !emptyText(row->username) ? *row->username : entry.username);
        // A remark overrides the name chosen above: a friend named "Anna" with the remark "Bob" is
        // placed under the initial of "Bob".
        if (row && !emptyText(row->remark)) placement = *row->remark;
        // A name without pinyin (emoji, punctuation, nothing) goes under "#",
        // so the entry can still be seen and deleted.
        const int section = collation.sectionForString(pinyinInitial(placement));
        // The section number is used as an index into keyed, so an entry the collation places
        // outside the titles is skipped.
        if (section < 0 || static_cast<std::size_t>(section) >= keyed.size()) continue;
        keyed[static_cast<std::size_t>(section)].push_back({entry, pinyinInitial(displayName(entry.username))});
    }
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        // The key is a single character, so many entries compare equal; the stable sort keeps
        // those in the order in which they came in, and rows do not change places between reloads.
        std::stable_sort(keyed[i].begin(), keyed[i].end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (auto& item : keyed[i]) sections[i].push_back(std::move(item.buddy));
    }
    return sections;
}

void KQ_ContactsViewController::refreshFromServer() {
    std::weak_ptr<KQ_ContactsViewController> weak = sharedAs<KQ_ContactsViewController>();
    // Runs after the fetch whatever its outcome, and also without a client, so the refresh control
    // is stopped on each path while the screen lives. The accounts come from the last
    // reloadDataSource, not from the list just fetched.
    auto finish = [weak] {
        auto me = weak.lock();
        if (!me) return;
        std::string joined;
        for (const auto& account : me->refreshSource_) joined += (joined.empty() ? "" : ",") + account;
        if (!joined.empty()) me->refreData(joined);
        // The spinner stops once the profile request has been handed over; it does not wait for
        // the reply.
        me->slimeView()->endRefreshing();
    };
    auto client = im::Client::shared();
    if (!client) {
        finish();
        return;
    }
    client->buddies().fetchBuddyList([finish](const auto&, const auto&) { finish(); });
}

void KQ_ContactsViewController::refreData(const std::string& accounts) {
    std::vector<std::string> list;
    std::size_t start = 0;
    // Splits the text at the commas: "a,b" gives "a" at start 0 and "b" at start 2, where no
    // further comma is found and the loop ends. With <= a trailing comma yields a last empty part,
    // and an empty text yields one empty part.
    while (start <= accounts.size()) {
        const auto comma = accounts.find(',', start);
        list.push_back(accounts.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const auto own = UserUtils::userInfo().useraccount.value_or("");
    std::weak_ptr<KQ_ContactsViewController> weak = sharedAs<KQ_ContactsViewController>();
    CityServer::post(FriendLinkRequests::addOtherFriends(own, list), [weak](std::optional<std::string> body) {
        if (!body) return;
        auto rows = FriendLinkRequests::readOtherFriends(*body);
        // A refused reply is logged without telling the user, and refreshSource_ keeps its
        // accounts so the next pull asks again.
        if (!rows) {
            platform::logInfo("加载失败");
            return;
        }
        // The profiles are stored even if the screen has closed meanwhile, since the store does
        // not belong to it. The table is not reloaded here, so new names appear when rows are next
        // drawn.
        ChatDBManager::getChatDBManager().insertWithChatModelData(*rows);
        // Cleared after a successful reply so that another pull does not request the same profiles
        // again.
        if (auto me = weak.lock()) me->refreshSource_.clear();
    });
}

// Ends the friendship on the city server, separately from the messaging service. Nothing in the
// list depends on the reply: success shows a notice, and a failure or missing body passes without
// a message.
void KQ_ContactsViewController::deleteUserByUsername(const std::string& account) {
    const auto own = UserUtils::userInfo().useraccount.value_or("");
    std::weak_ptr<KQ_ContactsViewController> weak = sharedAs<KQ_ContactsViewController>();
    CityServer::post(FriendLinkRequests::delFriend(own, account), [weak](std::optional<std::string> body) {
        if (!body || !FriendLinkRequests::delFriendSucceeded(*body)) return;
        auto me = weak.lock();
        // The deletion may be confirmed after the screen is gone; the notice is then shown with no
        // view given.
        ProgressViewAdd::showSuccess("删除成功", me ? me->view() : nullptr);
    });
}

void KQ_ContactsViewController::addFriendAction() {
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().addFriend, "KQ_AddFriendViewController");
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void KQ_ContactsViewController::pushChat(const std::string& username) {
    // The delegate is held weakly, so the call does nothing once its owner is gone. The false says
    // that the chat is not a group, in line with openChat.
    if (auto delegate = delegate_.lock()) delegate->pushChat(username, false);
}

void KQ_ContactsViewController::showSelfAlert(const std::string& messageKey) {
    ui::AlertView::create(text("prompt"), text(messageKey), {}, text("ok"))->show();
}

void KQ_ContactsViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("通讯录");
    std::weak_ptr<KQ_ContactsViewController> weak = sharedAs<KQ_ContactsViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->back();
    });
    const auto bounds = view()->bounds();
    view()->addSubview(searchBar());
    auto table = tableView();
    // The search bar takes the top 44 points and the table the rest: with a view 480 high, the
    // table starts at 44 and is 436 high.
    table->setFrame(ui::Rect(0, 44, bounds.size.width, bounds.size.height - 44));
    table->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(ui::Color::white());
    table->setTableFooterView(std::make_shared<ui::View>());
    view()->addSubview(table);
    table->addSubview(slimeView());
    // Called for its side effect: the first call creates the search display and installs its
    // blocks, so they are in place before the user types.
    searchController();
}

void KQ_ContactsViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    reloadApplyView();
    // Reloading on each appearance picks up changes made elsewhere, such as a new remark or a
    // removed friend, when the user returns from another screen.
    reloadDataSource();
}

// --- Table ---

int KQ_ContactsViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(dataSource_.size());
}

int KQ_ContactsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    // An unknown section counts as empty. The header methods build on this: a negative section
    // gives 0 rows, so they return before using it as an index.
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
    return static_cast<int>(dataSource_[static_cast<std::size_t>(section)].size());
}

void KQ_ContactsViewController::fillCell(BaseTableViewCell& cell, const std::string& account, bool ownCase) {
    // The account is written before a download starts, because the late callback compares against
    // it to see whether the cell has been reused for another row.
    if (auto* friendCell = dynamic_cast<FriendListCell*>(&cell)) friendCell->account = account;
    // Picture and text are reset first, since a reused cell still carries those of its former row
    // and the code below may find no avatar.
    cell.imageView()->setImage(ui::Image::named(kDefaultAvatar));
    cell.textLabel()->setText(account);
    cell.textLabel()->setFont(ui::Font::systemFont(14));
    std::optional<std::string> avatar;
    // In the main list the user's own row takes name and avatar from the signed-in profile, as the
    // store need not hold a row for oneself.
    if (ownCase && account == ownAccount()) {
        const auto user = UserUtils::userInfo();
        if (!emptyText(user.extend3)) avatar = *user.extend3;
        cell.textLabel()->setText(user.username.value_or(""));
    } else {
        const auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(account);
        if (row && !emptyText(row->image)) avatar = *row->image;
        cell.textLabel()->setText(displayName(account));
    }
    if (!avatar) return;
    const std::weak_ptr<ui::Responder> weakCell = cell.weak_from_this();
    cell.imageView()->setImage(UIImageEx::imageWithKeyInBackground(
        platform::formatWithObjects("%@%@", {CityServer::baseAddress(), *avatar}), false,
        [weakCell, account](const ui::ImagePtr& image) {
            auto shown = std::dynamic_pointer_cast<FriendListCell>(weakCell.lock());
            if (!shown || shown->account != account) return;
            shown->imageView()->setImage(image);
            shown->setNeedsLayout();
        }));
}

std::shared_ptr<ui::TableViewCell> KQ_ContactsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<FriendListCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<FriendListCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setDelegate(std::weak_ptr<BaseTableCellDelegate>(sharedAs<KQ_ContactsViewController>()));
    cell->setIndexPath(indexPath);
    if (indexPath.section >= 0 && static_cast<std::size_t>(indexPath.section) < dataSource_.size()) {
        // The path is checked against the current data; a stale one leaves the cell without
        // content instead of reading out of range.
        const auto& section = dataSource_[static_cast<std::size_t>(indexPath.section)];
        if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < section.size())
            fillCell(*cell, section[static_cast<std::size_t>(indexPath.row)].username, true);
    }
    return cell;
}

ui::Float KQ_ContactsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float KQ_ContactsViewController::tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) {
    // Sections without rows keep their place in the data but get a header of height 0, so unused
    // letters take no room.
    return tableViewNumberOfRowsInSection(tableView, section) == 0 ? 0 : kSectionHeaderHeight;
}

std::shared_ptr<ui::View> KQ_ContactsViewController::tableViewViewForHeaderInSection(ui::TableView& tableView,
                                                                                    int section) {
    if (tableViewNumberOfRowsInSection(tableView, section) == 0) return nullptr;
    if (static_cast<std::size_t>(section) >= sectionTitles_.size()) return nullptr;
    return makeSectionBand(sectionTitles_[static_cast<std::size_t>(section)], tableView.bounds().width(),
                           kSectionHeaderHeight, ui::Font::systemFont(14));
}

std::vector<std::string> KQ_ContactsViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    std::vector<std::string> titles;
    // Only letters with rows are offered: with two rows under "A", none under "B" and one under
    // "C", the index shows "A" and "C".
    for (std::size_t i = 0; i < dataSource_.size() && i < sectionTitles_.size(); ++i)
        if (!dataSource_[i].empty()) titles.push_back(sectionTitles_[i]);
    return titles;
}

int KQ_ContactsViewController::tableViewSectionForSectionIndexTitle(ui::TableView&, const std::string& title,
                                                                    int index) {
    // The index list leaves out empty sections, so its position is not a section number: with "A"
    // and "C" shown, "C" has index 1 but belongs to section 2. The title is therefore looked up,
    // and the index serves as a fallback.
    for (std::size_t i = 0; i < sectionTitles_.size(); ++i)
        if (sectionTitles_[i] == title) return static_cast<int>(i);
    return index;
}

bool KQ_ContactsViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

void KQ_ContactsViewController::tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle,
                                                            const ui::IndexPath& indexPath) {
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= dataSource_.size()) return;
    auto& section = dataSource_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section.size()) return;
    // A copy, not a reference: the row is erased below while the account is still needed for the
    // later steps.
    const std::string account = section[static_cast<std::size_t>(indexPath.row)].username;
    if (account == ownAccount()) {
        showSelfAlert("friend.notDeleteSelf");
        return;
    }
    auto client = im::Client::shared();
    if (!client) return;
    // The messaging service goes first, and nothing local changes if it refuses. The reload then
    // redraws the row from the untouched data.
    if (auto error = client->buddies().removeBuddy(account, true)) {
        HUDCategory::showHint(*this, platform::formatWithObjects("删除失败：%@", {error->description}));
        tableView.reloadData();
        return;
    }
    client->chat().removeConversation(account, true, true);
    tableView.beginUpdates();
    // The data loses the row within the same update block that deletes it from the table, so the
    // row count the table asks for afterwards matches the deletion. The section itself stays, even
    // when empty, to keep dataSource_ in line with sectionTitles_.
    section.erase(section.begin() + indexPath.row);
    // The flat list is kept in step with the sections, so the deleted friend does not linger in it
    // until the next reload.
    std::erase_if(contactsSource_, [&](const im::Buddy& b) { return b.username == account; });
    tableView.deleteRows({indexPath}, ui::TableViewRowAnimation::Fade);
    tableView.endUpdates();
    // The city server keeps its own record of the friendship and is told separately. The request
    // only starts here, and the stored profile is removed next without waiting for the answer.
    deleteUserByUsername(account);
    ChatDBManager::getChatDBManager().deleteWithuser_account(account);
}

void KQ_ContactsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= dataSource_.size()) return;
    const auto& section = dataSource_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section.size()) return;
    const std::string account = section[static_cast<std::size_t>(indexPath.row)].username;
    // The own row is part of the list but has no card to open, so tapping it shows the alert
    // instead.
    if (account == ownAccount()) {
        showSelfAlert("friend.notChatSelf");
        return;
    }
    auto card = std::make_shared<KQ_ChatInfoViewController>();
    card->setUsername(account);
    // The screen acts as the card's delegate and is passed weakly, so the pushed card does not
    // keep the list alive.
    card->setDelegate(std::weak_ptr<KQ_ChatInfoViewControllerDelegate>(sharedAs<KQ_ContactsViewController>()));
    if (auto navigation = navigationController()) navigation->pushViewController(card, true);
}

// --- Search bar ---

bool KQ_ContactsViewController::searchBarShouldBeginEditing(ui::SearchBar& bar) {
    return ListSearch::beginEditing(bar);
}

void KQ_ContactsViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    std::weak_ptr<KQ_ContactsViewController> weak = sharedAs<KQ_ContactsViewController>();
    // The lookup is posted to the main loop so the text handler returns first. searchText is
    // copied, because the reference it arrived by may no longer be valid when the task runs.
    platform::RunLoop::main().post([weak, searchText] {
        auto me = weak.lock();
        if (!me) return;
        auto found = ChatDBManager::getChatDBManager().getModelsByKey(searchText);
        auto& results = me->searchController()->resultsSource();
        // The old results are dropped before the lookup's outcome is tested, so a search that
        // finds nothing shows an empty list, not the matches of the previous text.
        results.clear();
        if (found)
            for (const auto& buddy : *found) results.emplace_back(buddy);
        me->searchController()->searchResultsTableView()->reloadData();
    });
}

void KQ_ContactsViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) { bar.resignFirstResponder(); }

void KQ_ContactsViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    ListSearch::cancel(bar);
}

// --- Messaging ---

void KQ_ContactsViewController::didUpdateBlockedList(const std::vector<std::string>&) { reloadDataSource(); }
