/*
 * Lists the user's groups below two fixed rows, one for creating a group and one for the public
 * groups, and opens a group's chat when it is picked. The table and the search both draw on
 * dataSource_, which reloadDataSource fills from the client's own list and refreshFromServer from
 * a fetch; each reloads the table afterwards. The views are made on first use and put together in
 * viewDidLoad. Search results are drawn and opened through the same fillGroupCell and
 * openGroupChat as the table's rows.
 */
#include "app/contacts/groups/kq_group_list_view_controller.h"

#include <any>

#include "app/common/navigation_item_ex.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/lists/base_table_view_cell.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/contacts/lists/list_search.h"
#include "app/contacts/lists/realtime_search_util.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"

namespace im = platform::im;

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

// Gives the search the text to match for one element. The pointer form of any_cast yields null for
// an element of another type, where the value form would throw.
std::optional<std::string> groupSubjectKey(const std::any& element) {
    if (const auto* group = std::any_cast<im::Group>(&element)) return group->subject;
    return std::nullopt;
}

}  // namespace

KQ_GroupListViewController::KQ_GroupListViewController(ui::TableViewStyle style) : style_(style) {}

KQ_GroupListViewController::~KQ_GroupListViewController() {
    // The client noted in viewDidLoad is used, not the shared one, so the delegate comes off the
    // object it was added to even if the shared client has changed. If that client is gone, there
    // is nothing to undo.
    if (auto client = registeredClient_.lock()) client->chat().removeDelegate(this);
}

std::shared_ptr<ui::TableView> KQ_GroupListViewController::tableView() {
    if (!tableView_) {
        tableView_ = std::make_shared<ui::TableView>(ui::Rect::zero(), style_);
        // The screen owns the table, so the table gets weak pointers back; strong ones would keep
        // both alive.
        tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(sharedAs<KQ_GroupListViewController>()));
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<KQ_GroupListViewController>()));
    }
    return tableView_;
}

std::shared_ptr<ui::RefreshControl> KQ_GroupListViewController::slimeView() {
    if (!slimeView_) {
        slimeView_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
        slimeView_->setTintColor(ui::Color::gray());
        std::weak_ptr<KQ_GroupListViewController> weak = sharedAs<KQ_GroupListViewController>();
        // A pull by the user changes the control's value and so starts the fetch;
        // refreshFromServer also stops the spinner.
        slimeView_->addAction(
            [weak] {
                if (auto me = weak.lock()) me->refreshFromServer();
            },
            ui::ControlEvents::ValueChanged);
    }
    return slimeView_;
}

std::shared_ptr<ui::SearchBar> KQ_GroupListViewController::searchBar() {
    if (!searchBar_)
        searchBar_ = ListSearch::makeSearchBar(view()->bounds().size.width, 44,
                                               std::weak_ptr<ui::SearchBarDelegate>(sharedAs<KQ_GroupListViewController>()), kSearchBarColor);
    return searchBar_;
}

std::shared_ptr<KQ_SearchDisplayController> KQ_GroupListViewController::searchController() {
    if (!searchController_) {
        // Assigned before installSearchBlocks runs, as that method dereferences the field. The
        // search bar is made on the way if it does not exist yet.
        searchController_ = ListSearch::makeSearchDisplay(searchBar(), self());
        installSearchBlocks();
    }
    return searchController_;
}

void KQ_GroupListViewController::installSearchBlocks() {
    // The closures are stored in a controller that the screen owns, hence the weak pointer. They
    // read the results at each call instead of keeping them, since typing replaces them.
    std::weak_ptr<KQ_GroupListViewController> weak = sharedAs<KQ_GroupListViewController>();
    auto& controller = *searchController_;
    controller.setCellForRowAtIndexPathCompletion(
        [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(
                table.dequeueReusableCellWithIdentifier(KQ_SearchDisplayController::kDefaultCellIdentifier));
            // Reached when there is nothing to reuse or the reused cell is of another class.
            if (!cell)
                cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default,
                                                           KQ_SearchDisplayController::kDefaultCellIdentifier);
            auto me = weak.lock();
            if (!me) return cell;
            const auto& results = me->searchController_->resultsSource();
            // The row is checked against the results as they are now. The sign is tested before
            // the cast, since -1 would turn into the largest size_t. An element that is not a
            // group leaves the cell unfilled.
            if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < results.size())
                if (const auto* group = std::any_cast<im::Group>(&results[static_cast<std::size_t>(indexPath.row)]))
                    me->fillGroupCell(*cell, *group);
            return cell;
        });
    controller.setHeightForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath&) { return kRowHeight; });
    controller.setDidSelectRowAtIndexPathCompletion([weak](ui::TableView& table, const ui::IndexPath& indexPath) {
        table.deselectRow(indexPath, true);
        auto me = weak.lock();
        if (!me) return;
        const auto& results = me->searchController_->resultsSource();
        if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= results.size()) return;
        const auto* group = std::any_cast<im::Group>(&results[static_cast<std::size_t>(indexPath.row)]);
        if (!group) return;
        // Copied, because `group` points into the results, and ending the bar's editing on the
        // next line may change them.
        const im::Group chosen = *group;
        me->searchBar()->endEditing(true);
        me->openGroupChat(chosen);
    });
}

void KQ_GroupListViewController::reloadDataSource() {
    // Reads the groups the client already holds, without a request. Without a client the list ends
    // up empty and just the two fixed rows remain. The reload must follow each change of the list,
    // as the table takes its row count from it.
    dataSource_.clear();
    if (auto client = im::Client::shared()) dataSource_ = client->groups().groupList();
    tableView()->reloadData();
}

// Puts a styled label in the navigation bar in place of a plain title, and sets the page's
// background and back button along with it. No title gives an empty label.
void KQ_GroupListViewController::setTitle(std::optional<std::string> title) {
    view()->setBackgroundColor(ui::Color::white());
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 50, 20));
    label->setText(title.value_or(""));
    label->setFont(ui::Font::boldSystemFont(18));
    label->setTextColor(ui::Color::white());
    label->setBackgroundColor(ui::Color::clear());
    navigationItem()->setTitleView(label);
    std::weak_ptr<KQ_GroupListViewController> weak = sharedAs<KQ_GroupListViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->back();
    });
}

void KQ_GroupListViewController::back() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_GroupListViewController::createGroup() {
    // The screen comes from the shared opener table, so this list does not depend on the class
    // behind it. Without a screen the tap does nothing.
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().createGroup, "KQ_CreateGroupViewController");
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void KQ_GroupListViewController::openPublicGroups() {
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().publicGroups, "KQ_PublicGroupListViewController");
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// The table itself is the screen's view, so the search bar and the refresh control are placed in
// it and move with the rows.
void KQ_GroupListViewController::loadView() { setView(tableView()); }

void KQ_GroupListViewController::viewDidLoad() {
    setTitle(text("title.group"));
    if (auto client = im::Client::shared()) {
        // Taken off before it is added, so a second run does not leave the screen registered
        // twice. The client is then noted for the destructor.
        client->chat().removeDelegate(this);
        client->chat().addDelegate(std::weak_ptr<im::ChatDelegate>(sharedAs<KQ_GroupListViewController>()));
        registeredClient_ = client;
    }
    auto table = tableView();
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(ui::Color::white());
    table->setTableFooterView(std::make_shared<ui::View>());
    table->setTableHeaderView(searchBar());
    table->addSubview(slimeView());
    // Called for its effect: searchBarTextDidChange reads the field directly and would find null
    // if the controller had not been made before the first typing.
    searchController();
    reloadDataSource();
}

void KQ_GroupListViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The client's list may have changed while another screen was on top, group creation for one,
    // so it is read again at each appearance.
    reloadDataSource();
}

void KQ_GroupListViewController::refreshFromServer() {
    auto client = im::Client::shared();
    if (client) {
        std::weak_ptr<KQ_GroupListViewController> weak = sharedAs<KQ_GroupListViewController>();
        // The answer may come after the screen has closed, which the weak pointer allows for. An
        // error leaves the present rows in place.
        client->groups().fetchMyGroups([weak](const std::vector<im::Group>& groups, const im::OptionalError& error) {
            auto me = weak.lock();
            if (!me || error) return;
            me->dataSource_ = groups;
            me->tableView()->reloadData();
        });
    }
    // Stops the spinner at once, without waiting for the answer; the rows change when that comes.
    // Standing outside the client test, it also stops when there is no client.
    slimeView()->endRefreshing();
}

// --- Table ---

int KQ_GroupListViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int KQ_GroupListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    // The create row and the public groups' row, then the groups.
    return section == 0 ? 2 : static_cast<int>(dataSource_.size());
}

void KQ_GroupListViewController::fillGroupCell(BaseTableViewCell& cell, const im::Group& group) {
    // Looked up each time a row is filled, so the picture follows the members stored at that
    // moment.
    const auto members = ChatDBManager::getChatDBManager().getGroupMembersByGroupId(group.groupId);
    if (members && !members->empty()) {
        // A reused cell may carry either look, so each branch clears the other's: this one drops
        // the single image, the other empties the member data before setting the group picture.
        cell.imageView()->setImage(nullptr);
        cell.prepareCellWithData(*members);
    } else {
        cell.prepareCellWithData({});
        cell.imageView()->setImage(ui::Image::named("group_header"));
    }
    // A group without a name shows its id, so the row is not blank.
    cell.textLabel()->setText(group.subject.empty() ? group.groupId : group.subject);
}

std::shared_ptr<ui::TableViewCell> KQ_GroupListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Section and row are joined as text: "00" and "01" for the fixed rows, "12" for the third
    // group. The section is a single digit here, so two positions cannot share an identifier, and
    // a fixed row's cell is not reused for a group.
    const std::string identifier = std::to_string(indexPath.section) + std::to_string(indexPath.row);
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, identifier);
    if (indexPath.section == 0 && indexPath.row == 0) {
        cell->textLabel()->setText(text("group.create.group"));
        cell->imageView()->setImage(ui::Image::named("group_creategroup"));
    } else if (indexPath.section == 0) {
        cell->textLabel()->setText(text("title.publicGroup"));
        cell->imageView()->setImage(ui::Image::named("groupPublicHeader"));
    } else if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < dataSource_.size()) {
        fillGroupCell(*cell, dataSource_[static_cast<std::size_t>(indexPath.row)]);
    }
    return cell;
}

ui::Float KQ_GroupListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float KQ_GroupListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    // The coloured band separates the groups from the two fixed rows.
    // tableViewViewForHeaderInSection makes the same distinction, so the two must change together.
    return section == 0 ? 0 : kSectionHeaderHeight;
}

std::shared_ptr<ui::View> KQ_GroupListViewController::tableViewViewForHeaderInSection(ui::TableView& tableView,
                                                                                      int section) {
    if (section == 0) return nullptr;
    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.bounds().size.width, kSectionHeaderHeight));
    band->setBackgroundColor(kSectionHeaderColor);
    return band;
}

// The rows report deletion, but the screen offers none.
bool KQ_GroupListViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return false; }

ui::TableViewCellEditingStyle KQ_GroupListViewController::tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                                 const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

void KQ_GroupListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    if (indexPath.section == 0) {
        if (indexPath.row == 0)
            createGroup();
        else
            openPublicGroups();
        return;
    }
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource_.size()) return;
    // Copied, because openGroupChat takes a reference and a reload of the list during the opening
    // would leave one into dataSource_ dangling.
    const im::Group group = dataSource_[static_cast<std::size_t>(indexPath.row)];
    openGroupChat(group);
}

void KQ_GroupListViewController::openGroupChat(const im::Group& group) {
    // The group's id goes in as the chatter, with the flag telling the chat screen that it names a
    // group and not a person.
    ScreenOpeners::ChatOpening opening;
    opening.chatter = group.groupId;
    opening.isGroup = true;
    opening.title = group.subject;
    auto chat = ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening);
    if (!chat) return;
    if (auto navigation = navigationController()) navigation->pushViewController(chat, true);
}

// --- Search bar ---

bool KQ_GroupListViewController::searchBarShouldBeginEditing(ui::SearchBar& searchBar) {
    return ListSearch::beginEditing(searchBar);
}

bool KQ_GroupListViewController::searchBarShouldEndEditing(ui::SearchBar&) { return true; }

void KQ_GroupListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    std::weak_ptr<KQ_GroupListViewController> weak = sharedAs<KQ_GroupListViewController>();
    // The matches may arrive after the screen has gone, so the controller is looked up at that
    // time, and a closed screen gives null.
    ListSearch::showRealtimeMatches(RealtimeSearchUtil::sourceOf(dataSource_), searchText, groupSubjectKey,
                                    [weak]() -> std::shared_ptr<KQ_SearchDisplayController> {
                                        auto me = weak.lock();
                                        return me ? me->searchController_ : nullptr;
                                    });
}

void KQ_GroupListViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) {
    // Matches are already found while typing, so the search key has nothing left to do but put the
    // keyboard away.
    searchBar.resignFirstResponder();
}

void KQ_GroupListViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar) {
    ListSearch::cancel(searchBar);
}

// --- Messaging ---

void KQ_GroupListViewController::didUpdateGroupInfo(const im::Group&, const im::OptionalError& error) {
    // After an error the present rows stay as they are.
    if (!error) reloadDataSource();
}

void KQ_GroupListViewController::didUpdateGroupList(const std::vector<im::Group>&, const im::OptionalError&) {
    // The groups passed in are not used; the list is read from the client again, as on each
    // appearance, and this happens after an error too.
    reloadDataSource();
}
