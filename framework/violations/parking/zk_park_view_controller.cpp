// The parking finder's frame: the bar, the destination search with its two
// lists (keyword results, history), the clear-history and re-centre buttons,
// the keyboard and the way back. The places and their panel are in
// zk_park_view_controller_results.cpp.
#include "framework/violations/parking/zk_park_view_controller.h"

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/history/recent_history.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/roads/navigation/zk_old_navi_rout_plan_view_controller.h"
#include "framework/violations/parking/zk_park_local_object.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view_cell.h"

namespace {

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

constexpr ui::Float kBarHeight = 44;
constexpr ui::Float kLocationButtonSide = 40;
constexpr ui::Float kLocationButtonBottom = 56;

}  // namespace

ZKParkViewController::ZKParkViewController() = default;

// The keyboard observers are registered under this object's address, so they have to go before the
// address can be reused.
ZKParkViewController::~ZKParkViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void ZKParkViewController::viewDidLoad() {
    ZKOldMapSelectPointViewController::viewDidLoad();
    createNaviBar();
    createSearchBar();
}

void ZKParkViewController::viewWillAppear(bool animated) {
    setPointType(1);
    ZKOldMapSelectPointViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->setToolbarHidden(true, false);
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    const ui::Rect bounds = view()->bounds();
    parkNameWidth_ = bounds.width() - 3 * parkDetailLeftWidth_ - 83;
    observeKeyboard();
    // Follows the base call, which takes the map and gives it the base's frame; here its top moves
    // to contentY_, below the search bar.
    if (zkMapView()) zkMapView()->setFrame(ui::Rect(0, contentY_, bounds.width(), bounds.height() - contentY_ + 20));
    parkListType_ = kListNone;
    // Read again on each appearance because disappearing empties the copy in memory. Nothing
    // stored becomes an empty list.
    array_historyList_ = ZKParkLocalObject::getHistoryParkList().value_or(std::vector<ZKOldCollectPointAttr>{});
    createGpsLocationBtn();
    createParkDetailView();
    updateSearchBarFrame();
    updateTableViewListFrame();
    restoreParks();
}

void ZKParkViewController::viewWillDisappear(bool animated) {
    // The base gives the map back first, so zkMapView() is null for the rest of this method.
    ZKOldMapSelectPointViewController::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    observingKeyboard_ = false;
    parkListType_ = kListNone;
    // The places, pins and choice stay for the way back (restoreParks).
    array_historyList_.clear();
    array_keywordList_.clear();
    // The views leave the screen but stay held, and their create methods add the same objects
    // again later.
    if (tableView_list_) tableView_list_->removeFromSuperview();
    if (btn_clearHistory_) btn_clearHistory_->removeFromSuperview();
    if (btn_pgsLocation_) btn_pgsLocation_->removeFromSuperview();
    updateParkDetailViewFrame();
}

void ZKParkViewController::createNaviBar() {
    const ui::Rect bounds = view()->bounds();
    view()->addSubview(ZKInfSharedObject::createNaviBarStatus());
    // The title spans 20 to 64, and 64 is where updateSearchBarFrame puts the search bar.
    view()->addSubview(ZKInfSharedObject::createNaviBarTitle(kTitle, ui::Rect(0, 20, bounds.width(), kBarHeight)));
    auto back = ZKInfSharedObject::createNaviBarBackBtn();
    back->setAccessibilityLabel("返回");
    // The button ends up inside the screen's own view, so its action holds the screen weakly to
    // avoid a cycle.
    std::weak_ptr<ZKParkViewController> weak = selfAs<ZKParkViewController>();
    back->addTarget(selfAs<ZKParkViewController>(), [weak] {
        if (auto screen = weak.lock()) screen->backBtnAction();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(back);
}

void ZKParkViewController::createSearchBar() {
    // A second pass would add another bar and push contentY_ down once more.
    if (searchBar_) return;
    searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, contentY_, view()->bounds().width(), kBarHeight));
    searchBar_->setDelegate(selfAs<ui::SearchBarDelegate>());
    searchBar_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
    searchBar_->setPlaceholder(std::string(kPlaceholder));
    searchBar_->setTintColor(hex("313131"));
    searchBar_->setBackgroundColor(hex("ffffff"));
    // From here on contentY_ marks the lower edge of the search bar, where the map and the lists
    // begin.
    contentY_ += kBarHeight;
    view()->addSubview(searchBar_);
}

void ZKParkViewController::updateSearchBarFrame() {
    // contentY_ cannot serve as the top here, since createSearchBar has already moved it below the
    // bar.
    if (searchBar_) searchBar_->setFrame(ui::Rect(0, 64, view()->bounds().width(), kBarHeight));
}

void ZKParkViewController::observeKeyboard() {
    // The flag allows one pair of observers per appearance; a second pair would run each handler
    // twice. viewWillDisappear clears it together with the observers.
    if (observingKeyboard_) return;
    observingKeyboard_ = true;
    auto& centre = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<ZKParkViewController> weak = selfAs<ZKParkViewController>();
    centre.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& note) {
        const auto frame = ui::Keyboard::frameFromUserInfo(note.userInfo, ui::kKeyboardFrameEndUserInfoKey);
        // A notification without a frame counts as height 0, which lays the list out as if there
        // were no keyboard.
        if (auto screen = weak.lock()) screen->keyboardWillShow(frame ? frame->height() : 0);
    });
    centre.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->keyboardWillHide();
    });
}

void ZKParkViewController::keyboardWillShow(ui::Float height) {
    // Stored before the two updates because both read it: the history table and the clear button
    // give way to the keyboard.
    keyboardHeight_ = height;
    updateTableViewListFrame();
    updateClearHistoryBtnFrame();
}

void ZKParkViewController::keyboardWillHide() {
    keyboardHeight_ = 0;
    updateTableViewListFrame();
    updateClearHistoryBtnFrame();
}

// --- The search bar ---

void ZKParkViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    // Set before the table is placed, since frame, rows and header depend on the mode. Editing
    // begins with the history whatever the bar holds, until a change to a non-empty text switches
    // to results.
    parkListType_ = kListHistory;
    createTableViewList();
    updateTableViewListFrame();
    createClearBtn();
    updateClearHistoryBtnFrame();
}

void ZKParkViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    if (!searchText.empty()) {
        parkListType_ = kListKeyword;
        const auto& request = searchAttr();
        request->keyWord = searchText;
        request->cityName = ZKOldCountryLocalObject::getLastLocCityName();
        // Until the answer arrives, the list goes on showing the rows of the previous one.
        if (zkMapSearchObj()) zkMapSearchObj()->searchBuildInfoByKeyword(request);
        // The button belongs to the history, and the results use the height down to the bottom
        // edge.
        if (btn_clearHistory_) btn_clearHistory_->removeFromSuperview();
    } else {
        parkListType_ = kListHistory;
        // Typing has taken the button out of the view, so it is added again before it gets its
        // place.
        createClearBtn();
        updateClearHistoryBtnFrame();
    }
    updateTableViewListFrame();
}

void ZKParkViewController::ZKOldMapSearchObject_didBuildSearchInfoByKeyword(
    const std::vector<ZKOldCollectPointAttr>& buildings) {
    // Only the answer to what the bar says now counts; typing on (or
    // emptying the bar) makes an earlier text's answer stale.
    const auto& sent = zkMapSearchObj() ? zkMapSearchObj()->poiKeywordSearch() : std::nullopt;
    // The texts are compared whole: with "West" sent and "West Lake" in the bar, the answer is
    // dropped and the rows stay as they are.
    if (!searchBar_ || !sent || sent->keywords != searchBar_->text()) return;
    array_keywordList_ = buildings;
    if (!tableView_list_) return;
    updateTableViewListFrame();
    updateClearHistoryBtnFrame();
    tableView_list_->reloadData();
}

// --- The list ---

void ZKParkViewController::createTableViewList() {
    // The table outlives closeList, which just takes it out of the view, so it is built once and
    // added at each start of editing. Its zero frame lasts until updateTableViewListFrame runs.
    if (!tableView_list_) {
        tableView_list_ = std::make_shared<ui::TableView>(ui::Rect::zero(), ui::TableViewStyle::Grouped);
        tableView_list_->setDataSource(selfAs<ui::TableViewDataSource>());
        tableView_list_->setDelegate(selfAs<ui::TableViewDelegate>());
    }
    view()->addSubview(tableView_list_);
}

void ZKParkViewController::updateTableViewListFrame() {
    if (!tableView_list_) return;
    const ui::Rect bounds = view()->bounds();
    switch (parkListType_) {
    case kListHistory: {
        // With a view 568 high, contentY_ at 108 and a keyboard of 216, 244 remain, less the clear
        // button's height when there is a history to clear.
        ui::Float height = bounds.height() - contentY_ - keyboardHeight_;
        if (!array_historyList_.empty()) height -= clearHistoryBtnHeight_;
        tableView_list_->setFrame(ui::Rect(0, contentY_, bounds.width(), height));
        break;
    }
    case kListKeyword:
        tableView_list_->setFrame(ui::Rect(0, contentY_, bounds.width(), bounds.height() - contentY_));
        break;
    // With no list open the table lies one point high just below the view, and the return skips
    // the reload.
    default: tableView_list_->setFrame(ui::Rect(0, bounds.height(), bounds.width(), 1)); return;
    }
    // A change of mode brings other rows and another header, so placing the table also reloads it.
    tableView_list_->reloadData();
}

int ZKParkViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    // The row count and the cells both follow parkListType_ and the two arrays, so a change to any
    // of them needs a reload before the table asks again.
    switch (parkListType_) {
    case kListKeyword: return static_cast<int>(array_keywordList_.size());
    case kListHistory: return static_cast<int>(array_historyList_.size());
    default: return 0;
    }
}

std::shared_ptr<ui::TableViewCell> ZKParkViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                        const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
    const auto& list = parkListType_ == kListKeyword ? array_keywordList_ : array_historyList_;
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end of the list still gets a cell, since the table needs one, but no texts
    // are set on it.
    if (row < list.size()) {
        const auto& point = list[row];
        cell->textLabel()->setText(zk::historyText(point.buildname));
        cell->detailTextLabel()->setText(zk::historyJoined({point.cityname, point.areaname, point.address}));
    }
    return cell;
}

ui::Float ZKParkViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return cellHeight_;
}

ui::Float ZKParkViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    // The results get a header too thin to notice, and tableViewViewForHeaderInSection supplies no
    // view for it.
    return parkListType_ == kListHistory ? historyHeadHeigth_ : 0.1;
}

std::shared_ptr<ui::View> ZKParkViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
    if (parkListType_ != kListHistory) return nullptr;
    // Built once at the table's width at that time; later reloads get the same view.
    if (!historyHeadView_) {
        const ui::Float width = tableView.bounds().width();
        historyHeadView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, historyHeadHeigth_));
        historyHeadView_->setBackgroundColor(ui::Color::white());
        auto title = std::make_shared<ui::Label>(ui::Rect(16, 0, width - 16, historyHeadHeigth_));
        title->setTextAlignment(ui::TextAlignment::Left);
        title->setTextColor(hex("595959"));
        title->setFont(ZKInfSharedObject::getCustomFont(18, 0));
        title->setText(kHistoryHeader);
        historyHeadView_->addSubview(title);
        auto line = std::make_shared<ui::View>(ui::Rect(0, 43, width, 1));
        line->setBackgroundColor(hex("cbcccc"));
        historyHeadView_->addSubview(line);
    }
    return historyHeadView_;
}

void ZKParkViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Saved now because backBtnAction sets parkListType_ to none, while the history step at the
    // end still needs to know which list the pick came from.
    const std::uint64_t mode = parkListType_;
    // A copy on purpose: backBtnAction empties array_keywordList_, and a reference into it would
    // dangle.
    ZKOldCollectPointAttr point;
    if (mode == kListKeyword && row < array_keywordList_.size()) point = array_keywordList_[row];
    else if (mode == kListHistory && row < array_historyList_.size()) point = array_historyList_[row];
    else return;

    if (zkMapView()) zkMapView()->setCenterCoordinate({point.lat, point.lon}, false);
    const auto& request = searchAttr();
    request->lat = point.lat;
    request->lon = point.lon;
    request->radius = kSearchRadius;
    if (zkMapSearchObj()) zkMapSearchObj()->searchBuildInfoByCoord(request);
    // Whatever the wrapper answered: the map has moved, so the list closes
    // (the parking search around the pick runs only with it closed) and the
    // pick joins the history.
    backBtnAction();
    updateTableViewListFrame();
    // A pick from the history is in the list already, so it is neither added again nor moved to
    // the newest place.
    if (mode != kListKeyword || checkExistHistory(point)) return;
    zk::addRecent(array_historyList_, point);
    ZKParkLocalObject::setHistoryParkList(array_historyList_);
}

bool ZKParkViewController::checkExistHistory(const ZKOldCollectPointAttr& point) const {
    // The name alone decides, so two places of the same name in different cities count as one and
    // the first stays.
    for (const auto& kept : array_historyList_)
        if (kept.buildname == point.buildname) return true;
    return false;
}

// --- The buttons ---

void ZKParkViewController::createClearBtn() {
    if (!btn_clearHistory_) {
        const ui::Rect bounds = view()->bounds();
        // It starts out of sight below the bottom edge and stays there until
        // updateClearHistoryBtnFrame finds a history to clear.
        btn_clearHistory_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, bounds.height(), bounds.width(), 1));
        btn_clearHistory_->setBackgroundColor(ui::Color::white());
        btn_clearHistory_->setTitle(std::string(kClearHistoryTitle), ui::ControlState::Normal);
        btn_clearHistory_->setTitleColor(hex("595959"), ui::ControlState::Normal);
        btn_clearHistory_->setTitleColor(hex("999999"), ui::ControlState::Highlighted);
        std::weak_ptr<ZKParkViewController> weak = selfAs<ZKParkViewController>();
        btn_clearHistory_->addTarget(selfAs<ZKParkViewController>(), [weak] {
            if (auto screen = weak.lock()) screen->clearHistoryBtnAction();
        }, ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(btn_clearHistory_);
}

void ZKParkViewController::updateClearHistoryBtnFrame() {
    if (!btn_clearHistory_) return;
    const ui::Rect bounds = view()->bounds();
    // The button's top falls on the line where updateTableViewListFrame ends the history table, as
    // both take the keyboard and the button's height off the bottom. Change the two together, or a
    // gap or an overlap appears.
    if (!array_historyList_.empty())
        btn_clearHistory_->setFrame(ui::Rect(0, bounds.height() - keyboardHeight_ - clearHistoryBtnHeight_,
                                             bounds.width(), clearHistoryBtnHeight_));
    else
        btn_clearHistory_->setFrame(ui::Rect(0, bounds.height(), bounds.width(), 1));
}

void ZKParkViewController::clearHistoryBtnAction() {
    array_historyList_.clear();
    // An empty list is passed, not none, because none would leave the stored history in place and
    // it would return on the next appearance.
    ZKParkLocalObject::setHistoryParkList(array_historyList_);
    updateClearHistoryBtnFrame();
    updateTableViewListFrame();
    if (tableView_list_) tableView_list_->reloadData();
}

void ZKParkViewController::createGpsLocationBtn() {
    if (!btn_pgsLocation_) {
        const ui::Rect bounds = view()->bounds();
        // With a side of 40 and its top 56 above the bottom, the button keeps 16 beneath it, the
        // same as its left margin.
        btn_pgsLocation_ = std::make_shared<ui::Button>(
            ui::ButtonType::Custom, ui::Rect(16, bounds.height() - kLocationButtonBottom, kLocationButtonSide,
                                             kLocationButtonSide));
        btn_pgsLocation_->setBackgroundColor(ui::Color::white());
        btn_pgsLocation_->setImage(ZKInfSharedObject::getImageFromBundle(0, "ZKPark_gpsLocation", 0),
                                   ui::ControlState::Normal);
        btn_pgsLocation_->setImage(ZKInfSharedObject::getImageFromBundle(0, "ZKPark_gpsLocation_pre", 0),
                                   ui::ControlState::Highlighted);
        btn_pgsLocation_->setAccessibilityLabel("定位");
        std::weak_ptr<ZKParkViewController> weak = selfAs<ZKParkViewController>();
        btn_pgsLocation_->addTarget(selfAs<ZKParkViewController>(), [weak] {
            if (auto screen = weak.lock()) screen->parkGpsLocationBtnAction();
        }, ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(btn_pgsLocation_);
}

void ZKParkViewController::updateGpsLocationBtnFrame() {
    if (!btn_pgsLocation_) return;
    const ui::Rect bounds = view()->bounds();
    // While places are held the button moves up by the panel's height: in a view 568 high its top
    // is 512 without places and 512 less parkDetailViewHeight_ with them.
    const ui::Float raise = array_parkList_.empty() ? 0 : parkDetailViewHeight_;
    btn_pgsLocation_->setFrame(ui::Rect(16, bounds.height() - kLocationButtonBottom - raise, kLocationButtonSide,
                                        kLocationButtonSide));
}

void ZKParkViewController::parkGpsLocationBtnAction() { gpsLocationBtnAction(); }

// --- Back ---

void ZKParkViewController::backBtnAction() {
    // Back leaves the screen when no list is open, by a pop or, without a navigation controller,
    // by dismissing. With a list open it just closes that, which is what
    // tableViewDidSelectRowAtIndexPath relies on after a pick.
    if (parkListType_ == kListNone) {
        if (auto navigation = navigationController()) navigation->popViewController(true);
        else dismissViewController(true);
        return;
    }
    closeList();
}

void ZKParkViewController::closeList() {
    // The mode changes first, so that the frame update moves the table below the view instead of
    // laying out a list.
    parkListType_ = kListNone;
    updateTableViewListFrame();
    if (searchBar_) {
        searchBar_->setText("");
        // Giving up the focus lets the keyboard go, and keyboardWillHide then sets keyboardHeight_
        // back to 0.
        searchBar_->resignFirstResponder();
    }
    // The results go with the text they answered. The history stays in memory, ready for the next
    // start of editing, until the screen disappears.
    array_keywordList_.clear();
    if (tableView_list_) tableView_list_->removeFromSuperview();
    if (btn_clearHistory_) btn_clearHistory_->removeFromSuperview();
}
