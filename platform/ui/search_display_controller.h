#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"

namespace ui {

class SearchDisplayController;
class ViewController;

// Every method is optional.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& /*controller*/) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& /*controller*/) {}
    virtual void searchDisplayControllerDidShowResultsTable(SearchDisplayController& /*controller*/,
                                                            TableView& /*tableView*/) {}
    virtual void searchDisplayControllerDidHideResultsTable(SearchDisplayController& /*controller*/,
                                                            TableView& /*tableView*/) {}
};

// A search bar over a screen with a table of results laid over the
// screen's view while a search is active.
//
// The controller listens to the bar: it takes the bar's delegate as the one
// it forwards every bar event to (searchBarDelegate, changeable later) and
// becomes the bar's delegate itself. Beginning to edit the bar makes the
// search active: the results table is laid over the contents controller's
// view, below the bar when the bar lies in that view, and reloaded. The
// cancel button (forwarded first) ends the search and takes the table away.
// What the results table shows belongs to its data source and delegate
// (searchResultsDataSource / searchResultsDelegate). Main thread.
class SearchDisplayController : public SearchBarDelegate,
                                public std::enable_shared_from_this<SearchDisplayController> {
public:
    // Call attach() once the object is owned by a shared_ptr (create() does).
    SearchDisplayController(std::shared_ptr<SearchBar> searchBar, std::weak_ptr<ViewController> contentsController);
    ~SearchDisplayController() override;
    static std::shared_ptr<SearchDisplayController> create(std::shared_ptr<SearchBar> searchBar,
                                                           std::weak_ptr<ViewController> contentsController);
    // Becomes the bar's delegate, forwarding to the one it had.
    void attach();

    const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
    std::shared_ptr<ViewController> searchContentsController() const { return contentsController_.lock(); }
    const std::shared_ptr<TableView>& searchResultsTableView() const { return resultsTable_; }

    std::shared_ptr<SearchBarDelegate> searchBarDelegate() const { return barDelegate_.lock(); }
    void setSearchBarDelegate(std::weak_ptr<SearchBarDelegate> delegate) { barDelegate_ = std::move(delegate); }
    std::shared_ptr<SearchDisplayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchDisplayDelegate> delegate) { delegate_ = std::move(delegate); }
    void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // The results table's name (as a screen would title it).
    const std::optional<std::string>& searchResultsTitle() const { return resultsTitle_; }
    void setSearchResultsTitle(std::optional<std::string> title) { resultsTitle_ = std::move(title); }

    bool isActive() const { return active_; }
    void setActive(bool active) { setActive(active, false); }
    void setActive(bool active, bool animated);

    // --- SearchBarDelegate: forwarded, then acted on ---
    bool searchBarShouldBeginEditing(SearchBar& searchBar) override;
    void searchBarTextDidBeginEditing(SearchBar& searchBar) override;
    bool searchBarShouldEndEditing(SearchBar& searchBar) override;
    void searchBarTextDidEndEditing(SearchBar& searchBar) override;
    void searchBarTextDidChange(SearchBar& searchBar, const std::string& searchText) override;
    bool searchBarShouldChangeTextInRange(SearchBar& searchBar, Range range, const std::string& text) override;
    void searchBarSearchButtonClicked(SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(SearchBar& searchBar) override;

private:
    void placeResultsTable();

    std::shared_ptr<SearchBar> searchBar_;
    std::weak_ptr<ViewController> contentsController_;
    std::shared_ptr<TableView> resultsTable_;
    std::weak_ptr<SearchBarDelegate> barDelegate_;
    std::weak_ptr<SearchDisplayDelegate> delegate_;
    std::optional<std::string> resultsTitle_;
    bool active_ = false;
};

}  // namespace ui
