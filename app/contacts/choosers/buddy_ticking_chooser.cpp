/*
 * Lets the user tick buddies in two tables, the full list and the search results, while
 * selectedContacts_ holds the single record of what is chosen. A tick in either table ends in
 * choose or unchoose, which update that record and redraw the footer strip and the done button's
 * count from it. Result ticks are also copied to the main table, and ticks are restored in the
 * results after each search. The base class's viewDidLoad has to run first, since it loads the
 * rows that the blocked accounts are then looked up in.
 */
#include "app/contacts/choosers/buddy_ticking_chooser.h"

#include <algorithm>
#include <any>

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/ui_image_ex.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/groups/contact_view.h"
#include "app/contacts/lists/base_table_view_cell.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/contacts/lists/list_search.h"
#include "app/contacts/lists/realtime_search_util.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/text_utils.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"

namespace im = platform::im;

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

// The database can hold the words NULL or null in place of a missing text, and such a value would
// otherwise be appended to the server address as an avatar path.
bool usable(const std::optional<std::string>& value) {
    return value && !value->empty() && *value != "NULL" && *value != "null";
}

// A list row that knows its account, so a late avatar lands only on the row
// still showing that account.
class ChooserRowCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    // Set by fillCell each time the row is filled, and compared by the avatar callback when the
    // image arrives.
    std::string account;
};

}  // namespace

// The filing functions are installed here because the first load happens inside the base
// viewDidLoad. Without them sortRecords would put no buddy into any section.
BuddyTickingChooser::BuddyTickingChooser(std::vector<std::string> blockSelectedUsernames)
    : blockSelectedUsernames_(std::move(blockSelectedUsernames)) {
    useDisplayNameFiling();
}

BuddyTickingChooser::~BuddyTickingChooser() = default;

// An empty account is never blocked, even if the list contains an empty entry.
bool BuddyTickingChooser::isBlockUsername(const std::string& account) const {
    return !account.empty() &&
           std::find(blockSelectedUsernames_.begin(), blockSelectedUsernames_.end(), account) !=
               blockSelectedUsernames_.end();
}

bool BuddyTickingChooser::isChosen(const std::string& account) const {
    return std::any_of(selectedContacts_.begin(), selectedContacts_.end(),
                       [&](const im::Buddy& b) { return b.username == account; });
}

// Choosing a buddy twice keeps the first entry and its place in the ticking order. The footer is
// redrawn either way.
void BuddyTickingChooser::choose(const im::Buddy& buddy) {
    if (!isChosen(buddy.username)) selectedContacts_.push_back(buddy);
    reloadFooterView();
}

// The account must not refer to a string inside selectedContacts_, because the erase moves
// elements while it is still comparing against it. Callers pass a name from the list rows or a
// copy.
void BuddyTickingChooser::unchoose(const std::string& account) {
    std::erase_if(selectedContacts_, [&](const im::Buddy& b) { return b.username == account; });
    reloadFooterView();
}

// Searches section by section and returns the first match, at a cost that grows with the whole
// list. The const_cast only reaches the base's accessor, and nothing is changed through it.
std::optional<ui::IndexPath> BuddyTickingChooser::indexPathOfBuddy(const std::string& account) const {
    auto& sections = const_cast<BuddyTickingChooser*>(this)->dataSource();
    for (std::size_t s = 0; s < sections.size(); ++s)
        for (std::size_t r = 0; r < sections[s].size(); ++r)
            if (sections[s][r].username == account) return ui::IndexPath{static_cast<int>(s), static_cast<int>(r)};
    return std::nullopt;
}

// Replaces the base version, so no delegate is asked for rows. The buddies are kept twice: flat in
// contactsSource_ for the search, and divided into sections in dataSource() for the table. Both
// are cleared first so that a second load does not double the rows. With no shared client the list
// is simply empty.
void BuddyTickingChooser::loadDataSource() {
    HUDCategory::showHudInView(*this, view(), text("loadData"));
    dataSource().clear();
    contactsSource_.clear();
    if (auto client = im::Client::shared())
        for (const auto& buddy : client->buddies().buddyList())
            if (buddy.followState != im::FollowState::NotFollowed) contactsSource_.push_back(buddy);
    auto sections = sortRecords(contactsSource_);
    dataSource().insert(dataSource().end(), sections.begin(), sections.end());
    HUDCategory::hideHud(*this);
    tableView()->reloadData();
}

// The base call creates the table and the right button and runs loadDataSource, so rows exist from
// here on but the footer does not. The footer and the search controller must be built before the
// blocked accounts are ticked at the end.
void BuddyTickingChooser::viewDidLoad() {
    KQ_ChooseViewController::viewDidLoad();
    setTitle(text("title.chooseContact"));
    if (!keepsRightButton()) navigationItem()->setRightBarButtonItem(nullptr);
    // The callbacks are held by views this controller owns, so they capture it weakly. A strong
    // capture would form a cycle and keep the screen alive after it is closed.
    std::weak_ptr<BuddyTickingChooser> weak = sharedAs<BuddyTickingChooser>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->back();
    });
    const auto bounds = view()->bounds();
    const auto width = bounds.size.width;
    const auto height = bounds.size.height;

    searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, width, 44));
    searchBar_->setDelegate(std::weak_ptr<ui::SearchBarDelegate>(sharedAs<BuddyTickingChooser>()));
    searchBar_->setPlaceholder(text("search"));
    searchBar_->setBackgroundColor(ui::Color::rgba(0.747, 0.756, 0.751));
    searchBar_->setAutoresizingMask(ui::AutoresizingMask::FlexibleRightMargin |
                                    ui::AutoresizingMask::FlexibleBottomMargin);
    view()->addSubview(searchBar_);

    footerView_ = std::make_shared<ui::View>(ui::Rect(0, height - kFooterHeight, width, kFooterHeight));
    footerView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleRightMargin |
                                     ui::AutoresizingMask::FlexibleTopMargin);
    footerView_->setBackgroundColor(ui::Color::rgb(207, 210, 213, 0.7));
    // The strip is 45 high (50 - 5) and leaves 100 points for the margins and the done button. At
    // a width of 320 it spans x 10 to 230, and the button spans 240 to 310.
    footerScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(10, 0, width - 100, kFooterHeight - 5));
    footerScrollView_->setBackgroundColor(ui::Color::clear());
    footerView_->addSubview(footerScrollView_);
    doneButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(width - 80, 8, 70, kFooterHeight - 16));
    doneButton_->setBackgroundColor(ui::Color::rgb(10, 82, 104));
    doneButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    doneButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    doneButton_->setTitle(text("ok"), ui::ControlState::Normal);
    doneButton_->addAction(
        [weak] {
            if (auto me = weak.lock()) me->doneAction();
        },
        ui::ControlEvents::TouchUpInside);
    footerView_->addSubview(doneButton_);
    view()->addSubview(footerView_);

    auto table = tableView();
    // Editing mode is what allows several rows to be ticked, so it is turned on here whatever the
    // base set from defaultEditing_.
    table->setEditing(true);
    // The table fills the space between search bar and footer. For a view 480 high it starts at 44
    // and is 386 high, ending at 430 where the footer begins.
    table->setFrame(ui::Rect(0, 44, width, height - 44 - kFooterHeight));

    searchController_ = KQ_SearchDisplayController::initWithSearchBar(searchBar_, self());
    searchController_->setEditingStyle(ui::TableViewCellEditingStyle::Delete | ui::TableViewCellEditingStyle::Insert);
    // The results table is a separate table, so it needs the same multiple-selection setup as the
    // main one or its rows could not be ticked.
    auto results = searchController_->searchResultsTableView();
    results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    results->setAllowsMultipleSelectionDuringEditing(true);
    results->setEditing(true);
    installSearchBlocks();

    // Blocked accounts start chosen.
    bool chose = false;
    // A blocked account that is not among the loaded buddies is skipped, so it appears neither in
    // the footer nor in the count. A repeated account is added once. The buddies are pushed
    // directly instead of through choose, so three blocked accounts cause one footer redraw and
    // not three.
    for (const auto& account : blockSelectedUsernames_) {
        auto indexPath = indexPathOfBuddy(account);
        if (!indexPath) continue;
        if (const auto* buddy = recordAt(*indexPath)) {
            if (!isChosen(account)) selectedContacts_.push_back(*buddy);
            table->selectRow(*indexPath, false, ui::TableViewScrollPosition::None);
            chose = true;
        }
    }
    if (chose) reloadFooterView();
}

// Returns null before the search controller exists, for a row out of range, or for an element that
// is not a Buddy. The pointer leads into the result rows and is valid only until the next search
// replaces them.
const im::Buddy* BuddyTickingChooser::resultAt(const ui::IndexPath& indexPath) const {
    if (!searchController_) return nullptr;
    const auto& results = searchController_->resultsSource();
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= results.size()) return nullptr;
    return std::any_cast<im::Buddy>(&results[static_cast<std::size_t>(indexPath.row)]);
}

// Gives the results table the same behaviour as the main table's overrides below, but reading rows
// through resultAt instead of recordAt. The blocks capture this object weakly because it owns the
// controller that stores them.
void BuddyTickingChooser::installSearchBlocks() {
    std::weak_ptr<BuddyTickingChooser> weak = sharedAs<BuddyTickingChooser>();
    auto& controller = *searchController_;
    controller.setCellForRowAtIndexPathCompletion(
        [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = std::dynamic_pointer_cast<ChooserRowCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
            if (!cell) cell = std::make_shared<ChooserRowCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
            auto me = weak.lock();
            // If the chooser is gone or the row no longer exists, the cell is still returned, only
            // unfilled, because the table expects one.
            if (const auto* buddy = me ? me->resultAt(indexPath) : nullptr) me->fillCell(*cell, *buddy);
            return cell;
        });
    controller.setHeightForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath&) { return kRowHeight; });
    controller.setCanEditRowAtIndexPath([weak](ui::TableView&, const ui::IndexPath& indexPath) {
        auto me = weak.lock();
        const auto* buddy = me ? me->resultAt(indexPath) : nullptr;
        return buddy && !me->isBlockUsername(buddy->username);
    });
    controller.setDidSelectRowAtIndexPathCompletion([weak](ui::TableView&, const ui::IndexPath& indexPath) {
        auto me = weak.lock();
        const auto* found = me ? me->resultAt(indexPath) : nullptr;
        if (!found || me->isBlockUsername(found->username)) return;
        // A copy is taken so that the steps below do not depend on a pointer into the result rows.
        const im::Buddy buddy = *found;
        if (me->isChosen(buddy.username)) return;
        // Ticks the same buddy in the main table, so that both tables agree once the search is
        // closed. The choice itself is recorded separately by choose.
        if (auto row = me->indexPathOfBuddy(buddy.username))
            me->tableView()->selectRow(*row, false, ui::TableViewScrollPosition::None);
        me->choose(buddy);
    });
    controller.setDidDeselectRowAtIndexPathCompletion([weak](ui::TableView& table, const ui::IndexPath& indexPath) {
        table.deselectRow(indexPath, true);
        auto me = weak.lock();
        const auto* found = me ? me->resultAt(indexPath) : nullptr;
        if (!found || me->isBlockUsername(found->username)) return;
        // Copied for the same reason as in the select block, and used for both the main table's
        // row and the record.
        const std::string account = found->username;
        if (!me->isChosen(account)) return;
        if (auto row = me->indexPathOfBuddy(account)) me->tableView()->deselectRow(*row, false);
        me->unchoose(account);
    });
}

// Serves both tables. The default avatar and the account are shown first, then replaced by the
// stored avatar and display name where the database has them. The row's account has to be set
// before the avatar is requested, since the callback compares against it.
void BuddyTickingChooser::fillCell(BaseTableViewCell& cell, const im::Buddy& buddy) {
    if (auto* row = dynamic_cast<ChooserRowCell*>(&cell)) row->account = buddy.username;
    cell.imageView()->setImage(ui::Image::named(kDefaultAvatar));
    cell.textLabel()->setText(buddy.username);
    const auto stored = ChatDBManager::getChatDBManager().getChatModelByUserAccount(buddy.username);
    if (stored && usable(stored->image)) {
        const std::string account = buddy.username;
        const std::weak_ptr<ui::Responder> weakCell = cell.weak_from_this();
        cell.imageView()->setImage(UIImageEx::imageWithKeyInBackground(
            platform::formatWithObjects("%@%@", {CityServer::baseAddress(), *stored->image}), false,
            [weakCell, account](const ui::ImagePtr& image) {
                // Cells are reused while an avatar loads. If a row asked for the image of "amy"
                // and has since been filled for "bob", the accounts differ and the image is
                // dropped. A destroyed cell fails the lock and is ignored too.
                auto shown = std::dynamic_pointer_cast<ChooserRowCell>(weakCell.lock());
                if (!shown || shown->account != account) return;
                shown->imageView()->setImage(image);
                shown->setNeedsLayout();
            }));
    }
    cell.textLabel()->setText(displayName(stored, buddy.username));
}

std::shared_ptr<ui::TableViewCell> BuddyTickingChooser::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                       const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ChooserRowCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<ChooserRowCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    if (const auto* buddy = recordAt(indexPath)) fillCell(*cell, *buddy);
    return cell;
}

// Blocked rows cannot be edited, and neither can a position without a record.
bool BuddyTickingChooser::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto* buddy = recordAt(indexPath);
    return buddy && !isBlockUsername(buddy->username);
}

// This and the deselect override do not call the base versions, so ticks go to selectedContacts_
// by account and not to the base's list of index paths. That is how a choice made in the search
// results can be undone here.
void BuddyTickingChooser::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto* buddy = recordAt(indexPath);
    if (!buddy || isBlockUsername(buddy->username)) return;
    choose(*buddy);
}

void BuddyTickingChooser::tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const auto* buddy = recordAt(indexPath);
    if (!buddy) return;
    if (isBlockUsername(buddy->username)) {
        // The table has already removed the tick by the time this is called, so a blocked row is
        // selected again to keep looking chosen.
        tableView.selectRow(indexPath, false, ui::TableViewScrollPosition::None);
        return;
    }
    unchoose(buddy->username);
}

// Rebuilds the whole strip from selectedContacts_ instead of patching it, so tile positions always
// follow the ticking order. It returns at once while the footer has not been built.
void BuddyTickingChooser::reloadFooterView() {
    if (!footerScrollView_) return;
    // Iterates over a copy of the subview list, because removing a tile changes the original. Only
    // ContactView tiles are removed, which leaves other subviews of the scroll view in place.
    const auto shown = footerScrollView_->subviews();
    for (const auto& tile : shown)
        if (std::dynamic_pointer_cast<ContactView>(tile)) tile->removeFromSuperview();
    // Tiles are squares as high as the strip. With a side of 45 and three buddies, the content is
    // 135 wide and the tiles start at 0, 45 and 90.
    const ui::Float side = footerScrollView_->bounds().size.height;
    footerScrollView_->setContentSize(ui::Size(side * static_cast<ui::Float>(selectedContacts_.size()), side));
    for (std::size_t i = 0; i < selectedContacts_.size(); ++i) {
        const auto& buddy = selectedContacts_[i];
        auto tile = std::make_shared<ContactView>(ui::Rect(side * static_cast<ui::Float>(i), 0, side, side));
        tile->setUserInteractionEnabled(false);
        tile->setIndex(static_cast<int>(i));
        tile->setUsername(buddy.username);
        tile->setImage(ui::Image::named(kDefaultAvatar));
        if (tileShowsAvatar()) {
            const auto stored = ChatDBManager::getChatDBManager().getChatModelByUserAccount(buddy.username);
            if (stored && usable(stored->image)) {
                // Each tile belongs to one buddy and is never reused, so unlike a list row it
                // needs no account check. A tile dropped by a later redraw fails the lock.
                std::weak_ptr<ContactView> weakTile = tile;
                tile->setImage(UIImageEx::imageWithKeyInBackground(
                    platform::formatWithObjects("%@%@", {CityServer::baseAddress(), *stored->image}), false,
                    [weakTile](const ui::ImagePtr& image) {
                        if (auto shown = weakTile.lock()) shown->setImage(image);
                    }));
            }
        }
        tile->setRemark(tileCaption(buddy));
        footerScrollView_->addSubview(tile);
    }
    // With nobody chosen the plain title is shown. Otherwise the count, blocked accounts included,
    // replaces %d, so two chosen buddies put a 2 in the title.
    if (doneButton_) {
        const std::string title =
            selectedContacts_.empty()
                ? text("ok")
                : platform::replaceAll(text("doneWithCount"), "%d", std::to_string(selectedContacts_.size()));
        doneButton_->setTitle(title, ui::ControlState::Normal);
    }
}

// --- Search ---

bool BuddyTickingChooser::searchBarShouldBeginEditing(ui::SearchBar& bar) {
    return ListSearch::beginEditing(bar);
}

// Matches against the account only, not the display name shown in the rows, and searches the flat
// list of all loaded buddies.
void BuddyTickingChooser::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    std::weak_ptr<BuddyTickingChooser> weak = sharedAs<BuddyTickingChooser>();
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(
        RealtimeSearchUtil::sourceOf(contactsSource_), searchText,
        [](const std::any& element) -> std::optional<std::string> {
            if (const auto* buddy = std::any_cast<im::Buddy>(&element)) return buddy->username;
            return std::nullopt;
        },
        [weak](const RealtimeSearchUtil::Source& results) {
            // The search reports from its own queue, so the results are posted to the main loop
            // before any row or view is touched. The chooser may close in between, so it is locked
            // again there.
            platform::RunLoop::main().post([weak, results] {
                auto me = weak.lock();
                if (!me || !me->searchController_) return;
                auto& rows = me->searchController_->resultsSource();
                rows.clear();
                // A missing result set leaves the rows empty.
                if (results) rows.assign(results->begin(), results->end());
                auto table = me->searchController_->searchResultsTableView();
                table->reloadData();
                // Reloading loses the table's ticks, so they are put back from selectedContacts_
                // afterwards. The results form one section, number 0, with the row equal to the
                // index.
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (const auto* buddy = std::any_cast<im::Buddy>(&rows[i]); buddy && me->isChosen(buddy->username))
                        table->selectRow({0, static_cast<int>(i)}, false, ui::TableViewScrollPosition::None);
            });
        });
}

// Each change of the text has already started a search, so the button only has to put the keyboard
// away.
void BuddyTickingChooser::searchBarSearchButtonClicked(ui::SearchBar& bar) { bar.resignFirstResponder(); }

void BuddyTickingChooser::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    ListSearch::cancel(bar);
}
