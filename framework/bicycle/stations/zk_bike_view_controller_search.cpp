// The station map's destination search: the bar, the keyword results and
// the history over the map, and the keyboard they make room for.
#include <algorithm>

#include "framework/bicycle/stations/zk_bike_local_object.h"
#include "framework/bicycle/stations/zk_bike_view_controller.h"
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/history/recent_history.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/table_view_cell.h"

// The bar spans y 64 to 108, and the 108 in updateTableViewListFrame is that lower edge, so moving
// or resizing the bar means changing both. A second call returns early and does not add the bar
// again.
void ZKBikeViewController::createSearchBar() {
    if (searchBar_) return;
    searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 64, view()->bounds().width(), 44));
    searchBar_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
    searchBar_->setPlaceholder(std::string("输入目的地"));
    searchBar_->setTintColor(zk::colourFromHex("313131"));
    searchBar_->setBackgroundColor(zk::colourFromHex("ffffff"));
    searchBar_->setDelegate(std::weak_ptr<ui::SearchBarDelegate>(self()));
    view()->addSubview(searchBar_);
}

// Safe to call on each opening of the list: the table is built once, parked just below the view's
// bottom edge with a height of 1, and updateTableViewListFrame later moves it into place.
void ZKBikeViewController::createTableView() {
    if (!tableView_) {
        tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, view()->bounds().height(), view()->bounds().width(), 1),
                                                     ui::TableViewStyle::Grouped);
        tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
    }
    // Outside the check above, because closeList takes the table off the view but keeps the
    // object.
    view()->addSubview(tableView_);
}

void ZKBikeViewController::createClearButton() {
    if (!clearButton_) {
        clearButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        clearButton_->setBackgroundColor(ui::Color::white());
        clearButton_->setTitle("清除历史纪录", ui::ControlState::Normal);
        clearButton_->setTitleColor(zk::colourFromHex("595959"), ui::ControlState::Normal);
        clearButton_->setTitleColor(zk::colourFromHex("999999"), ui::ControlState::Highlighted);
        // The button is a member of this screen, so its action holds the screen weakly; a strong
        // capture would make the two keep each other alive.
        std::weak_ptr<ZKBikeViewController> weak = self();
        clearButton_->addTarget(self(), [weak] {
            if (auto screen = weak.lock()) screen->clearHistoryAction();
        }, ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(clearButton_);
}

// Lays the table out for the current bikeListType_, so callers set the type, the keyboard height
// and the lists first. With a view 667 high, a keyboard of 258 and an empty history, the history
// table is 667 - 108 - 258 = 301 high; a history with entries also gives up kClearHeight for the
// button.
void ZKBikeViewController::updateTableViewListFrame() {
    if (!tableView_) return;
    const ui::Rect bounds = view()->bounds();
    const double w = bounds.width(), h = bounds.height();
    switch (bikeListType_) {
    case kListKeyword: tableView_->setFrame(ui::Rect(0, 108, w, h - 108)); break;
    case kListHistory:
        tableView_->setFrame(
            ui::Rect(0, 108, w, h - 108 - keyboardHeight_ - (historyList_.empty() ? 0 : kClearHeight)));
        break;
    // With no list open the table goes back below the bottom edge, and the return skips the
    // reload.
    default: tableView_->setFrame(ui::Rect(0, h, w, 1)); return;
    }
    // The rows come from a different list for each type, so a change of type needs a reload as
    // well as a new frame.
    tableView_->reloadData();
}

void ZKBikeViewController::updateClearButtonFrame() {
    if (!clearButton_) return;
    const ui::Rect bounds = view()->bounds();
    // The button's top is the height minus the keyboard minus kClearHeight, exactly where the
    // history table ends. Change one formula and the other must follow, or the two overlap or
    // leave a gap.
    if (bikeListType_ == kListHistory && !historyList_.empty())
        clearButton_->setFrame(ui::Rect(0, bounds.height() - keyboardHeight_ - kClearHeight, bounds.width(), kClearHeight));
    else
        clearButton_->setFrame(ui::Rect(0, bounds.height(), bounds.width(), 1));
}

void ZKBikeViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    // Set before the calls below, since both frame methods read the type.
    bikeListType_ = kListHistory;
    createTableView();
    updateTableViewListFrame();
    createClearButton();
    updateClearButtonFrame();
}

// Each change of text picks the list: some text asks for keyword results, an emptied bar goes back
// to the history. Earlier results stay in keyWordList_ until a matching answer replaces them.
void ZKBikeViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    if (!searchText.empty()) {
        bikeListType_ = kListKeyword;
        // One request object serves both searches: the keyword and city are filled in here, the
        // position and radius in moveToPoint.
        if (!searchRequest_) searchRequest_ = std::make_shared<ZKOldMapSearchAttr>();
        searchRequest_->keyWord = searchText;
        searchRequest_->cityName = ZKOldCountryLocalObject::getLastLocCityName();
        if (zkOldMapSearch_) zkOldMapSearch_->searchBuildInfoByKeyword(searchRequest_);
        if (clearButton_) clearButton_->removeFromSuperview();
    } else {
        bikeListType_ = kListHistory;
        // Typing took the button off the view, so it has to be added again before its frame
        // matters.
        createClearButton();
        updateClearButtonFrame();
    }
    updateTableViewListFrame();
}

void ZKBikeViewController::ZKOldMapSearchObject_didBuildSearchInfoByKeyword(
    const std::vector<ZKOldCollectPointAttr>& list) {
    // Only for the text still in the bar: an answer to an earlier text, or
    // one after the list closed, changes nothing.
    const auto& asked = zkOldMapSearch_ ? zkOldMapSearch_->poiKeywordSearch() : std::nullopt;
    // If "a" and then "ab" were typed, the answer for "a" carries the keyword "a", differs from
    // the bar's "ab" and is dropped.
    if (bikeListType_ != kListKeyword || !searchBar_ || !asked || asked->keywords != searchBar_->text()) return;
    if (list.empty()) return;
    keyWordList_ = list;
    updateTableViewListFrame();
}

void ZKBikeViewController::ZKOldMapSearchObject_didSearchFailInfo(const std::string& text) {
    // No matches is no failure; the station warning is for stations only.
    if (text == kNoMatches) return;
    createWarnInfo(text, kWarningSeconds);
}

void ZKBikeViewController::observeKeyboard() {
    // The flag keeps a repeated call from registering the two observers twice. Both are registered
    // under this, the same key stopObservingKeyboard removes by.
    if (observingKeyboard_) return;
    std::weak_ptr<ZKBikeViewController> weak = self();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardWillShow(n.userInfo);
    });
    center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->keyboardWillHide();
    });
    observingKeyboard_ = true;
}

void ZKBikeViewController::stopObservingKeyboard() {
    if (!observingKeyboard_) return;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    observingKeyboard_ = false;
}

void ZKBikeViewController::keyboardWillShow(const platform::Value& userInfo) {
    const auto frame = ui::Keyboard::frameFromUserInfo(userInfo);
    // Without a frame in the notification the height counts as 0, and the list is laid out as if
    // no keyboard were up.
    keyboardHeight_ = frame ? frame->height() : 0;
    updateTableViewListFrame();
    updateClearButtonFrame();
}

void ZKBikeViewController::keyboardWillHide() {
    keyboardHeight_ = 0;
    updateTableViewListFrame();
    updateClearButtonFrame();
}

int ZKBikeViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    if (bikeListType_ == kListKeyword) return static_cast<int>(keyWordList_.size());
    if (bikeListType_ == kListHistory) return static_cast<int>(historyList_.size());
    return 0;
}

std::shared_ptr<ui::TableViewCell> ZKBikeViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kRowReuse);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kRowReuse);
    const auto& rows = bikeListType_ == kListKeyword ? keyWordList_ : historyList_;
    // A negative row turns into a huge unsigned number here, so the single comparison below
    // rejects it along with rows past the end.
    const auto row = static_cast<std::size_t>(path.row);
    if (row < rows.size()) {
        const ZKOldCollectPointAttr& point = rows[row];
        cell->textLabel()->setText(zk::historyText(point.buildname));
        cell->detailTextLabel()->setText(zk::historyJoined({point.cityname, point.areaname, point.address}));
    }
    return cell;
}

ui::Float ZKBikeViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float ZKBikeViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    // Keyword results get a header of next to no height, matching the absent header view in
    // tableViewViewForHeaderInSection.
    return bikeListType_ == kListHistory ? kHeaderHeight : 0.1;
}

std::shared_ptr<ui::View> ZKBikeViewController::tableViewViewForHeaderInSection(ui::TableView& table, int) {
    if (bikeListType_ != kListHistory) return nullptr;
    // Built once and reused on later reloads, so its width stays that of the table at the first
    // request.
    if (!historyHeader_) {
        const double width = table.bounds().width();
        historyHeader_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, kHeaderHeight));
        historyHeader_->setBackgroundColor(ui::Color::white());
        auto title = std::make_shared<ui::Label>(ui::Rect(16, 0, width - 16, kHeaderHeight));
        title->setTextAlignment(ui::TextAlignment::Left);
        title->setTextColor(zk::colourFromHex("595959"));
        title->setFont(ZKInfSharedObject::getCustomFont(18, 0));
        title->setText("  搜索历史");
        historyHeader_->addSubview(title);
        auto line = std::make_shared<ui::View>(ui::Rect(0, 43, width, 1));
        line->setBackgroundColor(zk::colourFromHex("cbcccc"));
        historyHeader_->addSubview(line);
    }
    return historyHeader_;
}

void ZKBikeViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const auto row = static_cast<std::size_t>(path.row);
    if (bikeListType_ == kListKeyword && row < keyWordList_.size()) {
        // A copy, not a reference: closeList clears keyWordList_, and the point is still needed
        // for the history below.
        const ZKOldCollectPointAttr point = keyWordList_[row];
        // Comes before the coordinate search because it writes the position and radius into the
        // searchRequest_ that search sends.
        moveToPoint(point, false);
        // The list closes only if the request really went out; otherwise the results stay open for
        // another choice. The history is updated in either case.
        if (zkOldMapSearch_ && zkOldMapSearch_->searchBuildInfoByCoord(searchRequest_) == ZKOldMapSearchObject::kSent) {
            closeList();
            updateTableViewListFrame();
        }
        // A place already in the history is neither added again nor saved again.
        if (!checkExistHistory(point)) {
            zk::addRecent(historyList_, point);
            ZKBikeLocalObject::setHistoryBikeList(historyList_);
        }
    } else if (bikeListType_ == kListHistory && row < historyList_.size()) {
        // Passing the entry by reference works since nothing in moveToPoint or closeList changes
        // historyList_.
        moveToPoint(historyList_[row], true);
        closeList();
        updateTableViewListFrame();
    }
}

void ZKBikeViewController::moveToPoint(const ZKOldCollectPointAttr& point, bool animated) {
    if (mapView_) mapView_->setCenterCoordinate({point.lat, point.lon}, animated);
    // A history row can be chosen before anything was typed, when no request exists yet.
    if (!searchRequest_) searchRequest_ = std::make_shared<ZKOldMapSearchAttr>();
    searchRequest_->lat = point.lat;
    searchRequest_->lon = point.lon;
    searchRequest_->radius = 1000;
}

// Compares the building name alone, so two entries with the same name in different cities count as
// the same place.
bool ZKBikeViewController::checkExistHistory(const ZKOldCollectPointAttr& point) const {
    return std::any_of(historyList_.begin(), historyList_.end(),
                       [&](const ZKOldCollectPointAttr& kept) { return kept.buildname == point.buildname; });
}

void ZKBikeViewController::closeList() {
    // Set first: the frame update below then parks the table, the row count becomes 0, and a
    // keyword answer still on its way is ignored.
    bikeListType_ = kListNone;
    updateTableViewListFrame();
    if (searchBar_) {
        searchBar_->setText("");
        searchBar_->endEditing(true);
    }
    keyWordList_.clear();
    // The table and button are only detached; their objects are kept for the next opening.
    if (tableView_) tableView_->removeFromSuperview();
    if (clearButton_) clearButton_->removeFromSuperview();
}

void ZKBikeViewController::clearHistoryAction() {
    historyList_.clear();
    // Saves the emptied list, so the cleared entries do not return from the store.
    ZKBikeLocalObject::setHistoryBikeList(historyList_);
    updateClearButtonFrame();
    updateTableViewListFrame();
    // Covers the case of no open list, where updateTableViewListFrame returns before its own
    // reload.
    if (tableView_) tableView_->reloadData();
}
