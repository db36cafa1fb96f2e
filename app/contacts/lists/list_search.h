#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/contacts/lists/realtime_search_util.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

class KQ_SearchDisplayController;

namespace ui {
class SearchBar;
class SearchBarDelegate;
class ViewController;
}  // namespace ui

// What the searchable lists share around their search bar: the bar, the
// display over it, the bar's editing steps and the hand-over of realtime
// matches to the display's results. Each list keeps its own result rows'
// cell, height and selection blocks. Main thread.
namespace ListSearch {

// A bar at the top left, `width` by `height`, with the localised "search"
// placeholder, reporting to `delegate`.
std::shared_ptr<ui::SearchBar> makeSearchBar(ui::Float width, ui::Float height,
                                             std::weak_ptr<ui::SearchBarDelegate> delegate, ui::Color background);

// The search display over `contents` for `searchBar`, its results table
// without separators.
std::shared_ptr<KQ_SearchDisplayController> makeSearchDisplay(std::shared_ptr<ui::SearchBar> searchBar,
                                                              std::weak_ptr<ui::ViewController> contents);

// Editing begins with the cancel button shown; always allowed.
bool beginEditing(ui::SearchBar& searchBar);
// Cancel: the text cleared, the pending search stopped, the keyboard
// dismissed and the cancel button hidden.
void cancel(ui::SearchBar& searchBar);

// Answers the display to fill when matches arrive, or null once its owner
// is gone.
using DisplayLookup = std::function<std::shared_ptr<KQ_SearchDisplayController>()>;

// Starts a realtime search of `searchText` in `source`; the matches (when
// there are any results at all) replace the display's rows on the main loop
// and its results table reloads.
void showRealtimeMatches(RealtimeSearchUtil::Source source, const std::string& searchText,
                         RealtimeSearchUtil::KeySelector key, DisplayLookup display);

}  // namespace ListSearch
