/*
 * Answers the results table from one flat list of rows and from blocks that the owner installs.
 * The table asks for the row count, which comes from resultsSource_, and then for each row's cell,
 * height and editing state, which come from a block or a fixed default. Each answer fetches its
 * block through the locked accessor first and calls it afterwards.
 */
#include "app/contacts/lists/kq_search_display_controller.h"

#include "app/contacts/lists/base_table_view_cell.h"
#include "platform/bundle/localization.h"

// The controller must already be owned by a shared pointer before it can hand out weak pointers to
// itself, so the wiring happens here and not in the constructor. Those two links do not keep it
// alive: the caller has to hold the returned pointer. An object made directly through the
// constructor has none of this wiring.
std::shared_ptr<KQ_SearchDisplayController> KQ_SearchDisplayController::initWithSearchBar(
    std::shared_ptr<ui::SearchBar> searchBar, std::weak_ptr<ui::ViewController> contentsController) {
    auto controller = std::make_shared<KQ_SearchDisplayController>(std::move(searchBar), std::move(contentsController));
    controller->attach();
    controller->setSearchResultsDataSource(std::weak_ptr<ui::TableViewDataSource>(controller));
    controller->setSearchResultsDelegate(std::weak_ptr<ui::TableViewDelegate>(controller));
    return controller;
}

KQ_SearchDisplayController::KQ_SearchDisplayController(std::shared_ptr<ui::SearchBar> searchBar,
                                                       std::weak_ptr<ui::ViewController> contentsController)
    : ui::SearchDisplayController(std::move(searchBar), std::move(contentsController)) {
    setSearchResultsTitle(platform::localizedString("searchResults"));
}

// Each getter returns a copy made under the lock, so the block itself runs with the lock released.
// A block may therefore call these accessors, even to replace itself, without deadlocking on the
// non-recursive mutex, and a call under way keeps its own copy. Setting an empty function brings
// the default answer back.
#define KQ_BLOCK_ACCESSORS(Type, getter, setter, member)            \
    KQ_SearchDisplayController::Type KQ_SearchDisplayController::getter() const { \
        std::lock_guard lock(blocksMutex_);                         \
        return member;                                              \
    }                                                               \
    void KQ_SearchDisplayController::setter(Type block) {           \
        std::lock_guard lock(blocksMutex_);                         \
        member = std::move(block);                                  \
    }

KQ_BLOCK_ACCESSORS(CellBlock, cellForRowAtIndexPathCompletion, setCellForRowAtIndexPathCompletion, cellBlock_)
KQ_BLOCK_ACCESSORS(FlagBlock, canEditRowAtIndexPath, setCanEditRowAtIndexPath, canEditBlock_)
KQ_BLOCK_ACCESSORS(HeightBlock, heightForRowAtIndexPathCompletion, setHeightForRowAtIndexPathCompletion, heightBlock_)
KQ_BLOCK_ACCESSORS(RowBlock, didSelectRowAtIndexPathCompletion, setDidSelectRowAtIndexPathCompletion, selectBlock_)
KQ_BLOCK_ACCESSORS(RowBlock, didDeselectRowAtIndexPathCompletion, setDidDeselectRowAtIndexPathCompletion,
                   deselectBlock_)
#undef KQ_BLOCK_ACCESSORS

int KQ_SearchDisplayController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

// The section is ignored because there is only one. The count is read live, so a change to
// resultsSource must be followed by a reload before the table asks for rows by their old
// positions.
int KQ_SearchDisplayController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(resultsSource_.size());
}

// An installed block decides alone, and its result is returned as it is. The fallback looks for a
// reusable cell before making one and puts no row data into either.
std::shared_ptr<ui::TableViewCell> KQ_SearchDisplayController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (auto block = cellForRowAtIndexPathCompletion()) return block(tableView, indexPath);
    if (auto cell = tableView.dequeueReusableCellWithIdentifier(kDefaultCellIdentifier)) return cell;
    return std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, kDefaultCellIdentifier);
}

bool KQ_SearchDisplayController::tableViewCanEditRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    auto block = canEditRowAtIndexPath();
    return block ? block(tableView, indexPath) : false;
}

ui::Float KQ_SearchDisplayController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    auto block = heightForRowAtIndexPathCompletion();
    return block ? block(tableView, indexPath) : kDefaultRowHeight;
}

// One style serves all rows; whether a row can be edited at all is decided separately by
// tableViewCanEditRowAtIndexPath.
ui::TableViewCellEditingStyle KQ_SearchDisplayController::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return editingStyle_;
}

// The block receives the results table, and the index path counts within resultsSource, not within
// the owner's unfiltered list.
void KQ_SearchDisplayController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    if (auto block = didSelectRowAtIndexPathCompletion()) block(tableView, indexPath);
}

void KQ_SearchDisplayController::tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    if (auto block = didDeselectRowAtIndexPathCompletion()) block(tableView, indexPath);
}
