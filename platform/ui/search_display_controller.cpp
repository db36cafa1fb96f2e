/*
 * Stands between a search bar and the delegate the bar had before, passes the editing, search and
 * cancel events on, and shows or removes a results table as a search starts and ends. Starting and
 * ending both go through setActive, which keeps active_, the table and the calls to the display
 * delegate in step. The bar and the table are owned here, while the contents controller and both
 * delegates are held weakly and may be gone at any call. attach() works only once a shared_ptr
 * owns the controller, because the bar is given a weak pointer to it.
 */
#include "platform/ui/search_display_controller.h"

#include "platform/ui/view_controller.h"

namespace ui {

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> searchBar,
                                                 std::weak_ptr<ViewController> contentsController)
    : searchBar_(std::move(searchBar)),
      contentsController_(std::move(contentsController)),
      resultsTable_(std::make_shared<TableView>(Rect::zero(), TableViewStyle::Plain)) {
    resultsTable_->setBackgroundColor(Color::white());
    resultsTable_->setHidden(true);
}

SearchDisplayController::~SearchDisplayController() {
    // The view tree holds the table too, so without this it would stay on the screen after the
    // controller is gone.
    if (resultsTable_) resultsTable_->removeFromSuperview();
}

std::shared_ptr<SearchDisplayController> SearchDisplayController::create(
    std::shared_ptr<SearchBar> searchBar, std::weak_ptr<ViewController> contentsController) {
    // Attaching can't move into the constructor: weak_from_this() is still empty there and the bar
    // would be left without a delegate.
    auto controller = std::make_shared<SearchDisplayController>(std::move(searchBar), std::move(contentsController));
    controller->attach();
    return controller;
}

void SearchDisplayController::attach() {
    if (!searchBar_) return;
    auto current = searchBar_->delegate();
    // On a second attach() the bar's delegate is already this object. Storing it as the one to
    // forward to would make every forwarded event call itself without end.
    if (current.get() != this) {
        // A bar without a delegate leaves barDelegate_ alone, so one set earlier with
        // setSearchBarDelegate() is kept.
        if (current) barDelegate_ = current;
        searchBar_->setDelegate(weak_from_this());
    }
}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    resultsTable_->setDataSource(std::move(dataSource));
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    resultsTable_->setDelegate(std::move(delegate));
}

void SearchDisplayController::placeResultsTable() {
    auto contents = contentsController_.lock();
    if (!contents) return;
    auto view = contents->view();
    Rect area = view->bounds();
    // The bar's position counts only when bar and contents view are in the same window; otherwise
    // the table covers the whole view.
    if (searchBar_ && searchBar_->window() && searchBar_->window() == view->window()) {
        const Rect bar = searchBar_->convertRectToView(searchBar_->bounds(), view.get());
        const Float top = bar.origin.y + bar.size.height;
        // For a view 480 high and a bar from y 20 to 64, the table gets y 64 and height 416. A bar
        // that ends at or above the view's top, or at or below its bottom, takes nothing off.
        if (top > area.origin.y && top < area.origin.y + area.size.height) {
            area.size.height -= top - area.origin.y;
            area.origin.y = top;
        }
    }
    resultsTable_->setFrame(area);
    if (resultsTable_->superview() != view) view->addSubview(resultsTable_);
    else view->bringSubviewToFront(resultsTable_);
}

void SearchDisplayController::setActive(bool active, bool /*animated*/) {
    if (active == active_) return;
    // Set before any delegate is called, so a nested setActive(true), for instance when the
    // delegate starts editing the bar, returns at the check above and doesn't start the search
    // twice.
    active_ = active;
    auto delegate = delegate_.lock();
    if (active) {
        if (delegate) delegate->searchDisplayControllerWillBeginSearch(*this);
        placeResultsTable();
        resultsTable_->setHidden(false);
        // Reloaded at each start, after the table has its frame, because its data may have changed
        // since the last search.
        resultsTable_->reloadData();
        if (delegate) delegate->searchDisplayControllerDidShowResultsTable(*this, *resultsTable_);
    } else {
        resultsTable_->setHidden(true);
        resultsTable_->removeFromSuperview();
        if (searchBar_ && searchBar_->isFirstResponder()) searchBar_->resignFirstResponder();
        if (delegate) {
            delegate->searchDisplayControllerDidHideResultsTable(*this, *resultsTable_);
            delegate->searchDisplayControllerDidEndSearch(*this);
        }
    }
}

bool SearchDisplayController::searchBarShouldBeginEditing(SearchBar& searchBar) {
    auto forward = barDelegate_.lock();
    return forward ? forward->searchBarShouldBeginEditing(searchBar) : true;
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar& searchBar) {
    auto self = shared_from_this();  // the forwarded call may let the owner go
    if (auto forward = barDelegate_.lock()) forward->searchBarTextDidBeginEditing(searchBar);
    // Comes after forwarding, so the bar's earlier delegate hears of the editing before the
    // display delegate hears of the search.
    setActive(true);
}

bool SearchDisplayController::searchBarShouldEndEditing(SearchBar& searchBar) {
    auto forward = barDelegate_.lock();
    return forward ? forward->searchBarShouldEndEditing(searchBar) : true;
}

// The search stays active: putting the keyboard away leaves the results on the screen.
void SearchDisplayController::searchBarTextDidEndEditing(SearchBar& searchBar) {
    if (auto forward = barDelegate_.lock()) forward->searchBarTextDidEndEditing(searchBar);
}

void SearchDisplayController::searchBarTextDidChange(SearchBar& searchBar, const std::string& searchText) {
    auto self = shared_from_this();
    // Covers typing that goes on after the search was ended by setActive(false). The table is in
    // place before the text is forwarded, so the receiver can already update it.
    if (!active_) setActive(true);
    if (auto forward = barDelegate_.lock()) forward->searchBarTextDidChange(searchBar, searchText);
}

bool SearchDisplayController::searchBarShouldChangeTextInRange(SearchBar& searchBar, Range range,
                                                               const std::string& text) {
    auto forward = barDelegate_.lock();
    return forward ? forward->searchBarShouldChangeTextInRange(searchBar, range, text) : true;
}

void SearchDisplayController::searchBarSearchButtonClicked(SearchBar& searchBar) {
    if (auto forward = barDelegate_.lock()) forward->searchBarSearchButtonClicked(searchBar);
}

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar& searchBar) {
    // The forwarded call may release the last owner, and setActive(false) still needs the members
    // afterwards.
    auto self = shared_from_this();
    if (auto forward = barDelegate_.lock()) forward->searchBarCancelButtonClicked(searchBar);
    setActive(false);
}

}  // namespace ui
