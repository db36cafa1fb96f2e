/*
 * Connects a search bar, its results display and the shared realtime search. A list makes the bar
 * first and passes it to makeSearchDisplay; after that, typed text goes through
 * showRealtimeMatches, which filters away from the main loop and comes back to it to fill the
 * display.
 */
#include "app/contacts/lists/list_search.h"

#include <utility>

#include "app/contacts/lists/kq_search_display_controller.h"
#include "platform/bundle/localization.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"

namespace ListSearch {

std::shared_ptr<ui::SearchBar> makeSearchBar(ui::Float width, ui::Float height,
                                             std::weak_ptr<ui::SearchBarDelegate> delegate, ui::Color background) {
    auto searchBar = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, width, height));
    searchBar->setDelegate(std::move(delegate));
    searchBar->setPlaceholder(platform::localizedString("search"));
    searchBar->setBackgroundColor(background);
    return searchBar;
}

std::shared_ptr<KQ_SearchDisplayController> makeSearchDisplay(std::shared_ptr<ui::SearchBar> searchBar,
                                                              std::weak_ptr<ui::ViewController> contents) {
    auto display = KQ_SearchDisplayController::initWithSearchBar(std::move(searchBar), std::move(contents));
    display->searchResultsTableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    return display;
}

bool beginEditing(ui::SearchBar& searchBar) {
    searchBar.setShowsCancelButton(true, true);
    return true;
}

void cancel(ui::SearchBar& searchBar) {
    searchBar.setText("");
    RealtimeSearchUtil::currentUtil().realtimeSearchStop();
    searchBar.resignFirstResponder();
    searchBar.setShowsCancelButton(false, true);
}

void showRealtimeMatches(RealtimeSearchUtil::Source source, const std::string& searchText,
                         RealtimeSearchUtil::KeySelector key, DisplayLookup display) {
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(
        std::move(source), searchText, std::move(key),
        [display = std::move(display)](const RealtimeSearchUtil::Source& results) {
            // A search started without a source can answer with null; the rows on show then stay
            // as they are.
            if (!results) return;
            // The matches can arrive on the search queue, while the rows and the table belong to
            // the main loop. The display is looked up only once there, so an owner that has gone
            // in the meantime is noticed.
            platform::RunLoop::main().post([display, results] {
                auto shown = display();
                if (!shown) return;
                // The rows are copied, not moved: for an empty search text, results is the
                // caller's own source, which must stay intact.
                shown->resultsSource().assign(results->begin(), results->end());
                shown->searchResultsTableView()->reloadData();
            });
        });
}

}  // namespace ListSearch
