/*
 * Loads the public groups into dataSource_ for the main table, while a search display controller
 * shows the name matches in a table of its own. A fetch is tied to no particular list:
 * fetchInFlight guards it for the whole process, and its answer goes through ObjectWeakContainer
 * to takeResult of the list registered there. viewDidLoad therefore registers the list before it
 * calls reloadDataSource. The search bar, search controller and refresh control are made on first
 * use, and a row chosen in either table leads to openDetail.
 */
#include "app/contacts/groups/public_groups/kq_public_group_list_view_controller.h"

#include <any>
#include <utility>

#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/contacts/groups/public_groups/kq_public_group_detail_view_controller.h"
#include "app/contacts/groups/public_groups/object_weak_container.h"
#include "app/contacts/lists/base_table_view_cell.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/contacts/lists/list_search.h"
#include "app/contacts/lists/realtime_search_util.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view_cell.h"

namespace im = platform::im;

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

// One fetch at a time in the process.
bool fetchInFlight = false;

// The pointer form of any_cast gives null for another type instead of throwing, so an element that
// is no group simply has no name to match.
std::optional<std::string> groupNameKey(const std::any& element) {
    if (const auto* group = std::any_cast<im::Group>(&element)) return group->subject;
    return std::nullopt;
}

// Null for a row outside the results or an element that is no group: with three rows, 0 to 2 can
// give a group and 3 gives null. The pointer leads into rows, so it must not be used after that
// vector changes.
const im::Group* groupAt(const std::vector<std::any>& rows, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return nullptr;
    return std::any_cast<im::Group>(&rows[static_cast<std::size_t>(row)]);
}

}  // namespace

KQ_PublicGroupListViewController::KQ_PublicGroupListViewController(ui::TableViewStyle style)
    : ui::TableViewController(style) {}

KQ_PublicGroupListViewController::~KQ_PublicGroupListViewController() = default;

bool KQ_PublicGroupListViewController::isFetching() { return fetchInFlight; }

std::shared_ptr<ui::SearchBar> KQ_PublicGroupListViewController::searchBar() {
    if (!searchBar_)
        searchBar_ = ListSearch::makeSearchBar(view()->bounds().width(), 44,
                                               std::weak_ptr<ui::SearchBarDelegate>(sharedAs<KQ_PublicGroupListViewController>()), kSearchBarColor);
    return searchBar_;
}

std::shared_ptr<KQ_SearchDisplayController> KQ_PublicGroupListViewController::searchController() {
    if (!searchController_) {
        // searchBar() makes the bar if there is none yet, so the two can be asked for in either
        // order.
        searchController_ = ListSearch::makeSearchDisplay(searchBar(), self());
        installSearchBlocks();
    }
    return searchController_;
}

std::shared_ptr<ui::RefreshControl> KQ_PublicGroupListViewController::refreshControl() {
    if (!refreshControl_) {
        refreshControl_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
        refreshControl_->setTintColor(ui::Color::gray());
        // The list owns the control and the control holds this action, so a strong pointer here
        // would keep both alive for good.
        std::weak_ptr<KQ_PublicGroupListViewController> weak = sharedAs<KQ_PublicGroupListViewController>();
        refreshControl_->addAction(
            [weak] {
                auto me = weak.lock();
                if (!me) return;
                me->reloadDataSource();
                // The control stops at once, without waiting for the answer; the HUD that
                // reloadDataSource puts up shows the progress instead.
                me->refreshControl_->endRefreshing();
            },
            ui::ControlEvents::ValueChanged);
    }
    return refreshControl_;
}

void KQ_PublicGroupListViewController::setTitle(std::optional<std::string> title) {
    view()->setBackgroundColor(ui::Color::white());
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 50, 20));
    label->setText(title.value_or(""));
    label->setFont(ui::Font::boldSystemFont(18));
    label->setTextColor(ui::Color::white());
    label->setBackgroundColor(ui::Color::clear());
    // As wide as its text, so a longer title is not cut.
    label->sizeToFit();
    navigationItem()->setTitleView(label);
    std::weak_ptr<KQ_PublicGroupListViewController> weak = sharedAs<KQ_PublicGroupListViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->back();
    });
}

void KQ_PublicGroupListViewController::back() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_PublicGroupListViewController::viewDidLoad() {
    setTitle(text("title.publicGroup"));
    auto table = tableView();
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(ui::Color::white());
    table->setTableFooterView(std::make_shared<ui::View>());
    table->setTableHeaderView(searchBar());
    table->addSubview(refreshControl());
    // Called to create the controller, not for its result: the search callbacks read
    // searchController_ directly and would otherwise find null.
    searchController();
    // Must come before the load. If a fetch from another list is still running, reloadDataSource
    // sends no request, and this entry is what brings that fetch's answer here.
    ObjectWeakContainer::sharedInstance().setObj(self());
    reloadDataSource();
}

void KQ_PublicGroupListViewController::reloadDataSource() {
    // An earlier HUD is removed first, so a repeated load does not put a second one over it.
    HUDCategory::hideHud(*this);
    HUDCategory::showHudInView(*this, view(), text("loadData"));
    // The HUD stays up on this return. The running fetch's answer takes it down through
    // takeResult, provided this list is the registered one.
    if (fetchInFlight) return;
    auto client = im::Client::shared();
    if (!client) {
        // No request means no answer to take the HUD down later, so it is done here.
        HUDCategory::hideHud(*this);
        return;
    }
    // Set before the call, so that an answer delivered within it still finds the flag to clear.
    // Set afterwards, the flag would stay true and block later fetches.
    fetchInFlight = true;
    // Nothing is captured; the receiver is looked up when the answer comes. If list A starts a
    // fetch and list B loads meanwhile, B sends no request and gets A's answer.
    client->groups().fetchPublicGroups([](const std::vector<im::Group>& groups, const im::OptionalError&) {
        // Cleared before a list is looked for, so that fetching is possible again even when none
        // is left.
        fetchInFlight = false;
        auto list = std::dynamic_pointer_cast<KQ_PublicGroupListViewController>(ObjectWeakContainer::sharedInstance().obj());
        if (list) list->takeResult(groups);
    });
}

void KQ_PublicGroupListViewController::takeResult(const std::vector<im::Group>& groups) {
    HUDCategory::hideHud(*this);
    // The answer replaces the rows as a whole, so an empty one empties the table.
    dataSource_ = groups;
    tableView()->reloadData();
}

int KQ_PublicGroupListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_PublicGroupListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier("GroupCell"));
    if (!cell) cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, "GroupCell");
    cell->imageView()->setImage(ui::Image::named("groupPublicHeader"));
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < dataSource_.size()) {
        const auto& group = dataSource_[static_cast<std::size_t>(indexPath.row)];
        cell->textLabel()->setText(group.subject.empty() ? group.groupId : group.subject);
    }
    return cell;
}

ui::Float KQ_PublicGroupListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void KQ_PublicGroupListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource_.size()) return;
    // A copy, so the group stays valid even if a new answer replaces dataSource_ while the detail
    // opens.
    const im::Group group = dataSource_[static_cast<std::size_t>(indexPath.row)];
    openDetail(group);
}

void KQ_PublicGroupListViewController::openDetail(const im::Group& group) {
    // Only the id is passed on, and the detail fetches the group afresh. The subject known here
    // serves as its title meanwhile.
    auto detail = std::make_shared<KQ_PublicGroupDetailViewController>(group.groupId);
    detail->setTitle(group.subject);
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

// searchController_ has to be set before this runs, since it is dereferenced unchecked. The list
// owns that controller, so the blocks hold the list weakly to avoid a cycle.
void KQ_PublicGroupListViewController::installSearchBlocks() {
    std::weak_ptr<KQ_PublicGroupListViewController> weak = sharedAs<KQ_PublicGroupListViewController>();
    auto& controller = *searchController_;
    controller.setCellForRowAtIndexPathCompletion(
        [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(
                table.dequeueReusableCellWithIdentifier(KQ_SearchDisplayController::kDefaultCellIdentifier));
            if (!cell)
                cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default,
                                                           KQ_SearchDisplayController::kDefaultCellIdentifier);
            auto me = weak.lock();
            // The table needs a cell in any case, so without the list it gets one that is not
            // filled in.
            if (!me) return cell;
            // Rows here count through the matches, not through dataSource_: row 0 of the results
            // may be row 7 of the full list.
            if (const auto* group = groupAt(me->searchController_->resultsSource(), indexPath.row)) {
                cell->imageView()->setImage(ui::Image::named(group->isPublic() ? "groupPublicHeader" : "groupPrivateHeader"));
                cell->textLabel()->setText(group->subject);
            }
            return cell;
        });
    controller.setHeightForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath&) { return kRowHeight; });
    controller.setDidSelectRowAtIndexPathCompletion([weak](ui::TableView& table, const ui::IndexPath& indexPath) {
        table.deselectRow(indexPath, true);
        auto me = weak.lock();
        if (!me) return;
        const auto* group = groupAt(me->searchController_->resultsSource(), indexPath.row);
        if (!group) return;
        // Copied before editing ends, because group points into the results and these may change
        // when the search bar gives up the focus.
        const im::Group chosen = *group;
        me->searchBar()->endEditing(true);
        me->openDetail(chosen);
    });
}

bool KQ_PublicGroupListViewController::searchBarShouldBeginEditing(ui::SearchBar& searchBar) {
    return ListSearch::beginEditing(searchBar);
}

void KQ_PublicGroupListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    std::weak_ptr<KQ_PublicGroupListViewController> weak = sharedAs<KQ_PublicGroupListViewController>();
    // Each change of the text searches the groups loaded at that moment. The controller is passed
    // as a function, so it is looked up only when needed and comes out null once the list is gone.
    ListSearch::showRealtimeMatches(RealtimeSearchUtil::sourceOf(dataSource_), searchText, groupNameKey,
                                    [weak]() -> std::shared_ptr<KQ_SearchDisplayController> {
                                        auto me = weak.lock();
                                        return me ? me->searchController_ : nullptr;
                                    });
}

void KQ_PublicGroupListViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) {
    // The matches already follow the typing, so the search key only has to put the keyboard away.
    searchBar.resignFirstResponder();
}

void KQ_PublicGroupListViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar) {
    ListSearch::cancel(searchBar);
}
