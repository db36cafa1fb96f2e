/*
 * Runs a map screen on which the user picks a place as home, company or one end of a route. Moving
 * the map far enough starts a timer, which leads to a search around the map centre, and the answer
 * fills both the numbered pins and the list at the bottom. Typing in the search bar switches to a
 * keyword list, where a pick only recentres the map and returns to the around list. listMode_
 * decides which list the table shows and how tall it is, while searchMode_ decides whether back
 * leaves keyword search or the screen. The map and search objects are fetched on each appearance
 * and dropped on disappearance, so callbacks that may arrive late check for them first.
 */
#include "framework/roads/commute/zk_old_select_point_view_controller.h"

#include <cstdio>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/maps/zk_map_search_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_favourite_point_uploads.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/location/map_view_state.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view_cell.h"

namespace {

// Each reuse key serves both the dequeue call and the constructor of the new view, so the two uses
// have to stay the same string.
constexpr const char* kPinReuse = "selectPointAnnationDentify";
constexpr const char* kCellReuse = "selectPointCell";

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

std::string sixDecimals(double degrees) { return zk::coordinateText(degrees); }

// Turns a stored record into a coordinate, or nothing if it isn't an object or either value is 1
// degree or less. A record with lat "39.9" and lon "116.4" is accepted, while one with lat "0" is
// refused, which lets the caller fall back to the city centre.
std::optional<platform::Coordinate> placed(const platform::Value& point) {
    if (!point.isObject()) return std::nullopt;
    const float lat = zk::coordinateFromText(point["lat"].stringValue());
    const float lon = zk::coordinateFromText(point["lon"].stringValue());
    if (lat > 1 && lon > 1) return platform::Coordinate{lat, lon};
    return std::nullopt;
}

}  // namespace

ZKOldSelectPointViewController::ZKOldSelectPointViewController() = default;

// Covers the case where the screen is destroyed without viewWillDisappear having run: the timer
// must not stay scheduled, and the search object must not keep a delegate that is going away.
ZKOldSelectPointViewController::~ZKOldSelectPointViewController() {
    if (searchTimer_) searchTimer_->invalidate();
    if (searchObject_) searchObject_->setDelegate({});
}

// Needs the controller to be owned by a shared_ptr already, because shared_from_this throws
// otherwise. That rules out calling it from the constructor or destructor, so delegates and button
// targets are wired up in the life cycle methods instead.
std::shared_ptr<ZKOldSelectPointViewController> ZKOldSelectPointViewController::self() {
    return std::dynamic_pointer_cast<ZKOldSelectPointViewController>(shared_from_this());
}

// Coordinates become text here because the stored point keeps them as strings. The callers choose
// the type: "1" for home, "2" for company and "0" for either end of a route.
ZKOldUserPoint ZKOldSelectPointViewController::pointFor(const ZKOldCollectPointAttr& building, const std::string& type) {
    ZKOldUserPoint point;
    point.build = building.buildname;
    point.address = building.address;
    point.lat = sixDecimals(building.lat);
    point.lon = sixDecimals(building.lon);
    point.type = type;
    return point;
}

// --- Life cycle ---

void ZKOldSelectPointViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    // The scales have to be read before anything is laid out, since margin_ and rowHeight_ derive
    // from them and later place the locate button and size the table. With a vertical scale of 1,
    // a row is 54 points high.
    h_ = ZKOldSharedInterface::getScaleForViewWidth();
    v_ = ZKOldSharedInterface::getScaleForViewHeight();
    margin_ = 16 * h_;
    rowHeight_ = 54 * v_;
    contentTop_ = 0;
    aroundList_.clear();
    keywordList_.clear();
    createNaviBar();
}

// Runs on each appearance, so it rebuilds what viewWillDisappear dropped and reuses the search
// bar, button and table if they exist. Setting updateFlag_ lets the first around search through,
// as searchAround sends nothing while it is false.
void ZKOldSelectPointViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->setToolbarHidden(true, false);
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    searchMode_ = 0;
    updateFlag_ = true;
    createMapView();
    if (!searchBar_) {
        // contentTop_ is 64 by now, set by createNaviBar, so the bar covers 64 to 108. The keyword
        // list's height in updateTableViewListFrame relies on those same two numbers.
        searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, contentTop_, view()->bounds().width(), 44));
        searchBar_->setBackgroundColor(ui::Color::white());
        searchBar_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
        searchBar_->setTintColor(hex("595959"));
        searchBar_->setPlaceholder(std::string("请输入目的地"));
        searchBar_->setDelegate(self());
    }
    view()->addSubview(searchBar_);
    createFullViewBtn();
    createListTableView();
    createZKMapSearchObjc();
}

void ZKOldSelectPointViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    updateNaviBarFrame();
    updateFullViewBtnFrame();
    updateTableViewListFrame();
}

// Stops the timer before the map goes, so no new around search starts from it. A searchAround call
// already posted to the run loop finds mapView_ null and just closes the wait view.
void ZKOldSelectPointViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    stopSearchTimer();
    closeWaitActivity();
    if (fullViewBtn_) fullViewBtn_->removeFromSuperview();
    // The map view comes from a shared object and can outlive this screen, so its pins, traffic
    // layer, user location and delegate are cleared before the reference is released.
    if (mapView_) {
        mapView_->state()->removeAllAnnotations();
        mapView_->setShowsUserLocation(false);
        mapView_->state()->setShowTraffic(false);
        mapView_->setDelegate({});
        mapView_->removeFromSuperview();
    }
    mapView_.reset();
    if (searchObject_) {
        searchObject_->clearZKSearch();
        searchObject_->setDelegate({});
    }
    search_.reset();
}

// Resets the choice as well as the lists. With pointType_ at kNone a tap on an around row does
// nothing, so whoever shows the screen again has to set the type anew.
void ZKOldSelectPointViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    aroundList_.clear();
    keywordList_.clear();
    annotations_.clear();
    pointType_ = kNone;
    listMode_ = kNoList;
    if (tableView_) {
        tableView_->reloadData();
        tableView_->removeFromSuperview();
    }
}

// --- Building ---

void ZKOldSelectPointViewController::createNaviBar() {
    const double w = view()->bounds().width();
    auto strip = ZKOldSharedInterface::createNaviBarStatus();
    auto title = ZKOldSharedInterface::createNaviBarTitle("地图选点", ui::Rect(0, 20, w, 44));
    auto back = ZKOldSharedInterface::createNaviBarBackBtn();
    back->setAccessibilityLabel("返回");
    // The button is held by this controller and keeps the closure, so a strong capture would form
    // a cycle and the screen would never be freed. The weak pointer is locked only for the length
    // of the tap.
    std::weak_ptr<ZKOldSelectPointViewController> weak = self();
    back->addTarget(self(), [weak] {
        if (auto screen = weak.lock()) screen->backBtnAction();
    }, ui::ControlEvents::TouchUpInside);
    auto line = std::make_shared<ui::View>(ui::Rect(0, 63, w, 1));
    line->setBackgroundColor(hex("cbcccc"));
    naviBar_ = {strip, title, back, line};
    for (const auto& piece : naviBar_) view()->addSubview(piece);
    contentTop_ = 64;
}

void ZKOldSelectPointViewController::updateNaviBarFrame() {
    for (const auto& piece : naviBar_) view()->bringSubviewToFront(piece);
}

// Inserts the map at index 0 so that the bars, button and table stay above it. Its frame starts
// under the 64-point bar and runs 20 points past the bottom edge: a 667-point view gives a height
// of 623.
void ZKOldSelectPointViewController::createMapView() {
    mapView_ = ZKMapViewObject::shared().zkMapView();
    if (!mapView_) return;
    const ui::Rect b = view()->bounds();
    mapView_->setFrame(ui::Rect(0, 64, b.width(), b.height() - 64 + 20));
    mapView_->setDelegate(self());
    mapView_->setShowsUserLocation(true);
    mapView_->state()->setShowsCompass(false);
    mapView_->state()->setShowTraffic(true);
    mapView_->setZoomLevel(15, false);
    view()->insertSubview(mapView_, 0);
    centreOnStoredPosition(false);
    // Read back from the map after centring, so that mapViewRegionDidChange measures the first
    // move from where the map really stands, whichever source supplied the position.
    const platform::Coordinate centre = mapView_->centerCoordinate();
    lastLat_ = centre.latitude;
    lastLon_ = centre.longitude;
}

// The GPS record wins whenever it is an object, and the last location is consulted only when it
// isn't. If the record chosen that way has no usable coordinate, the default city centre is used,
// so the map gets a centre in every case.
void ZKOldSelectPointViewController::centreOnStoredPosition(bool animated) {
    if (!mapView_) return;
    const zk::settings::CityCenter city = zk::settings::defaultCityCenter();
    const platform::Value gps = ZKOldUserInfoObject::getUserGpsLocation();
    const platform::Value stored = gps.isObject() ? gps : ZKOldUserInfoObject::getUserLastLocation();
    mapView_->setCenterCoordinate(placed(stored).value_or(platform::Coordinate{city.lat, city.lon}), animated);
}

void ZKOldSelectPointViewController::createFullViewBtn() {
    if (!fullViewBtn_) {
        fullViewBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(margin_, 0, 47, 47));
        fullViewBtn_->setImage(ZKOldSharedInterface::getBundleImage("Dowork_gpsBtn"), ui::ControlState::Normal);
        fullViewBtn_->setImage(ZKOldSharedInterface::getBundleImage("Dowork_gpsBtn_pre"), ui::ControlState::Highlighted);
        fullViewBtn_->setAccessibilityLabel("定位");
        std::weak_ptr<ZKOldSelectPointViewController> weak = self();
        fullViewBtn_->addTarget(self(), [weak] {
            if (auto screen = weak.lock()) screen->fullViewBtnAction();
        }, ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(fullViewBtn_);
    updateFullViewBtnFrame();
}

// Caps the visible rows, not the data: 0, 2 and 7 results give 0, 2 and 3. The table still reports
// its full row count, so the remaining results are reached by scrolling.
std::size_t ZKOldSelectPointViewController::shownAroundRows() const {
    return std::min<std::size_t>(aroundList_.size(), 3);
}

// Measures up from the bottom edge. In a 667-point view with a margin of 16 and rows of 54, three
// rows put the button at 667 - 47 - 16 - 162 = 442, and no rows put it at 604. Call it after
// aroundList_ changes, since nothing else moves the button.
void ZKOldSelectPointViewController::updateFullViewBtnFrame() {
    if (!fullViewBtn_) return;
    const double h = view()->bounds().height();
    // Raised by the around list's rows, at most three, whatever the list shows.
    const double y = h - 47 - margin_ - rowHeight_ * static_cast<double>(shownAroundRows());
    fullViewBtn_->setFrame(ui::Rect(margin_, y, 47, 47));
    view()->bringSubviewToFront(fullViewBtn_);
}

void ZKOldSelectPointViewController::createListTableView() {
    if (!tableView_) {
        tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, view()->bounds().width(), 1), ui::TableViewStyle::Plain);
        tableView_->setDataSource(self());
        tableView_->setDelegate(self());
        tableView_->setRowHeight(rowHeight_);
    }
    view()->addSubview(tableView_);
    updateTableViewListFrame();
}

// Pins the table to the bottom edge with a height chosen by listMode_, so set the mode and the
// lists before calling it. In a 667-point view with 54-point rows, five around results give a
// height of 162 at y 505, and the keyword list gets 559 at y 108, just below the search bar.
void ZKOldSelectPointViewController::updateTableViewListFrame() {
    if (!tableView_) return;
    const ui::Rect b = view()->bounds();
    double height = 0;
    switch (listMode_) {
    case kNoList: height = 1; break;
    case kKeywordList: height = b.height() - 64 - 44; break;
    case kAroundList:
        height = aroundList_.empty() ? 1 : rowHeight_ * static_cast<double>(shownAroundRows());
        break;
    default: height = 0;
    }
    tableView_->setFrame(ui::Rect(0, b.height() - height, b.width(), height));
    view()->bringSubviewToFront(tableView_);
}

// search_ is fetched again on each appearance because viewWillDisappear resets it, whereas the
// wrapper and the request object are kept. searchAround writes to aroundRequest_ without a null
// check, so this has to run before the first search.
void ZKOldSelectPointViewController::createZKMapSearchObjc() {
    search_ = ZKMapSearchObject::sharedSearch()->zkMapSearch();
    if (!searchObject_) searchObject_ = ZKOldMapSearchObject::create();
    searchObject_->setDelegate(self());
    searchObject_->initZKSearch(search_);
    if (!aroundRequest_) aroundRequest_ = std::make_shared<ZKOldMapSearchAttr>();
}

// --- Pins ---

void ZKOldSelectPointViewController::createAnnationView(const std::vector<ZKOldCollectPointAttr>& results) {
    annotations_.clear();
    for (std::size_t i = 0; i < results.size(); ++i) {
        auto pin = std::make_shared<platform::map::PointAnnotation>();
        pin->title = std::to_string(i + 1);
        pin->subtitle = results[i].address;
        pin->coordinate = {results[i].lat, results[i].lon};
        annotations_.push_back(pin);
    }
    if (annotations_.empty() || !mapView_) return;
    mapView_->state()->removeAllAnnotations();
    mapView_->state()->addAnnotations(annotations_);
    mapView_->setZoomLevel(16, false);
}

std::shared_ptr<ui::AnnotationView> ZKOldSelectPointViewController::mapViewViewForAnnotation(
    ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) {
    if (!std::dynamic_pointer_cast<platform::map::PointAnnotation>(annotation)) return nullptr;
    auto pin = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier(kPinReuse));
    if (!pin) pin = std::make_shared<ZKOldcustomAnnotationView>(annotation, kPinReuse);
    // A dequeued view may still carry another pin's annotation and number, so both are set again
    // whether the view is new or reused. The third result, for instance, gets the image
    // "ZKBaseMap_poi_3".
    pin->setAnnotation(annotation);
    pin->setImage(ZKOldSharedInterface::getBundleImage("ZKBaseMap_poi_" + annotation->title));
    pin->setCenterOffset({0, -18});
    return pin;
}

// --- Position ---

void ZKOldSelectPointViewController::mapViewDidUpdateUserLocation(platform::MapViewState&,
                                                                  const platform::Location& location) {
    gpsPoint_.build = "当前位置";
    gpsPoint_.address = "";
    gpsPoint_.lat = sixDecimals(location.coordinate.latitude);
    gpsPoint_.lon = sixDecimals(location.coordinate.longitude);
    gpsPoint_.type = "0";
    const platform::Value point = ZKInfSharedObject::getObjectData(gpsPoint_);
    ZKOldUserInfoObject::setUserGpsLocation(point);
    ZKOldUserInfoObject::setUserLastLocation(point);
}

void ZKOldSelectPointViewController::fullViewBtnAction() { centreOnStoredPosition(true); }

// --- Around search ---

void ZKOldSelectPointViewController::mapViewRegionWillChange(platform::MapViewState&, bool) { stopSearchTimer(); }

// Compares the centre with that of the last search, not of the last move, so small pans add up:
// two moves of 0.6 times kResearchMetres in one direction search after the second. While
// pushOrPopView_ is true the distance test is skipped and updateFlag_ keeps its value.
void ZKOldSelectPointViewController::mapViewRegionDidChange(platform::MapViewState&, bool) {
    if (!mapView_) return;
    if (!pushOrPopView_) {
        const platform::Coordinate centre = mapView_->centerCoordinate();
        const float moved = ZKOldSharedInterface::distanceFromPointX({centre.latitude, centre.longitude},
                                                                     {lastLat_, lastLon_});
        // Written as a negated comparison so that a distance that is not a number also counts as
        // not moved.
        if (!(moved > kResearchMetres)) {
            updateFlag_ = false;
            return;
        }
        updateFlag_ = true;
    }
    startSearchTimer();
}

// Does nothing while a timer is held. The handle stays set even after the timer has fired, so a
// new one can start only once stopSearchTimer has cleared it, as happens when the map begins to
// move.
void ZKOldSelectPointViewController::startSearchTimer() {
    if (searchTimer_) return;
    std::weak_ptr<ZKOldSelectPointViewController> weak = self();
    searchTimer_ = platform::Timer::scheduled(kSearchDelay, false, [weak](platform::Timer&) {
        if (auto screen = weak.lock()) screen->searchAroundBuildThread();
    });
}

void ZKOldSelectPointViewController::stopSearchTimer() {
    if (searchTimer_) searchTimer_->invalidate();
    searchTimer_.reset();
}

// Posts the search instead of calling it, so the run loop gets a turn in which to draw the wait
// view first. From here on, each path through searchAround has to close that view or leave it to
// the search callbacks.
void ZKOldSelectPointViewController::searchAroundBuildThread() {
    openWaitActivity();
    std::weak_ptr<ZKOldSelectPointViewController> weak = self();
    platform::RunLoop::main().post([weak] {
        if (auto screen = weak.lock()) screen->searchAround();
    });
}

void ZKOldSelectPointViewController::searchAround() {
    if (!mapView_) return closeWaitActivity();
    const platform::Coordinate centre = mapView_->centerCoordinate();
    aroundRequest_->lat = static_cast<float>(centre.latitude);
    aroundRequest_->lon = static_cast<float>(centre.longitude);
    aroundRequest_->radius = static_cast<std::int64_t>(kAroundRadius);
    // A false updateFlag_ means the centre hasn't moved far enough since the last search, so the
    // wait view closes and no request goes out.
    if (!searchObject_ || !updateFlag_) return closeWaitActivity();
    // Recorded before sending, so the distance test starts from this centre even if the request
    // can't be sent. Clearing both flags makes the next search depend on a real move again.
    lastLat_ = centre.latitude;
    lastLon_ = centre.longitude;
    pushOrPopView_ = false;
    updateFlag_ = false;
    // On success the wait view stays open on purpose, because the result or failure callback
    // closes it. If sending fails no callback is counted on, so the list is hidden and the view
    // closed right here.
    if (searchObject_->searchBuildInfoByCoord(aroundRequest_) == ZKOldMapSearchObject::kSent) return;
    listMode_ = kNoList;
    updateFullViewBtnFrame();
    updateTableViewListFrame();
    tableView_->reloadData();
    closeWaitActivity();
}

// Stores the list before the frames are updated, since both the button position and the table
// height are computed from its size.
void ZKOldSelectPointViewController::ZKOldMapSearchObject_didBuildSearchInfoByCoord(
    const std::vector<ZKOldCollectPointAttr>& results) {
    if (!results.empty()) {
        listMode_ = kAroundList;
        aroundList_ = results;
        createAnnationView(aroundList_);
    } else {
        listMode_ = kNoList;
    }
    updateFullViewBtnFrame();
    updateTableViewListFrame();
    if (tableView_) tableView_->reloadData();
    closeWaitActivity();
    updateFlag_ = false;
}

void ZKOldSelectPointViewController::ZKOldMapSearchObject_didSearchFailInfo(const std::string&) { closeWaitActivity(); }

// --- Wait view ---

void ZKOldSelectPointViewController::openWaitActivity() {
    const ui::Rect b = view()->bounds();
    if (!waitView_) {
        waitView_ = std::make_shared<ui::View>(ui::Rect(0, 64, b.width(), b.height() - 64));
        waitView_->setBackgroundColor(ui::Color::black().withAlpha(0.3));
        waitIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        const double middle = (b.height() - 64 - 44) / 2;
        waitIndicator_->setFrame(ui::Rect((b.width() - 44) / 2, middle, 44, 44));
        waitView_->addSubview(waitIndicator_);
        auto caption = std::make_shared<ui::Label>(ui::Rect(0, middle + 44, b.width(), 21));
        caption->setTextColor(ui::Color::white());
        caption->setFont(ui::Font::systemFont(16));
        caption->setTextAlignment(ui::TextAlignment::Center);
        waitView_->addSubview(caption);
    }
    waitIndicator_->startAnimating();
    view()->addSubview(waitView_);
}

// The indicator's animating state doubles as the open flag, so calling this twice, or before the
// view was ever built, has no effect.
void ZKOldSelectPointViewController::closeWaitActivity() {
    if (!waitIndicator_ || !waitIndicator_->isAnimating()) return;
    waitIndicator_->stopAnimating();
    waitView_->removeFromSuperview();
}

bool ZKOldSelectPointViewController::isWaiting() const { return waitIndicator_ && waitIndicator_->isAnimating(); }

// --- Keyword search ---

void ZKOldSelectPointViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    searchMode_ = 1;
    listMode_ = kKeywordList;
    updateTableViewListFrame();
    tableView_->reloadData();
}

// Empty text clears the rows at once and sends no request. Other text is copied into the closure,
// so the posted search uses the text as it was at this change even if the bar has changed since.
void ZKOldSelectPointViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    if (text.empty()) {
        keywordList_.clear();
        tableView_->reloadData();
        return;
    }
    std::weak_ptr<ZKOldSelectPointViewController> weak = self();
    platform::RunLoop::main().post([weak, text] {
        if (auto screen = weak.lock()) screen->searchKeywordBuildInfo(text);
    });
}

void ZKOldSelectPointViewController::searchKeywordBuildInfo(const std::string& keyword) {
    if (!searchObject_) return;
    auto request = std::make_shared<ZKOldMapSearchAttr>();
    request->keyWord = keyword;
    request->cityName = ZKOldCountryLocalObject::getLastLocCityName();
    searchObject_->searchBuildInfoByKeyword(request);
}

void ZKOldSelectPointViewController::ZKOldMapSearchObject_didBuildSearchInfoByKeyword(
    const std::vector<ZKOldCollectPointAttr>& results) {
    const std::string text = searchBar_ ? searchBar_->text() : std::string();
    // Only the answer for the text now in the bar counts.
    const auto& asked = searchObject_ ? searchObject_->poiKeywordSearch() : std::nullopt;
    // With "abc" in the bar, an answer to a request for "ab" is dropped, as is one with no
    // recorded request. Empty text passes on, so that the rows are cleared below.
    if (!text.empty() && (!asked || asked->keywords != text)) return;
    listMode_ = kKeywordList;
    if (!results.empty()) keywordList_ = results;
    if (text.empty()) keywordList_.clear();
    updateTableViewListFrame();
    tableView_->reloadData();
}

// --- List ---

int ZKOldSelectPointViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    if (listMode_ == kAroundList) return static_cast<int>(aroundList_.size());
    if (listMode_ == kKeywordList) return static_cast<int>(keywordList_.size());
    return 0;
}

ui::Float ZKOldSelectPointViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return rowHeight_;
}

std::shared_ptr<ui::TableViewCell> ZKOldSelectPointViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellReuse);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellReuse);
    cell->textLabel()->setFont(ui::Font::systemFont(18));
    cell->textLabel()->setTextColor(hex("595959"));
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Left);
    cell->detailTextLabel()->setFont(ui::Font::systemFont(12));
    cell->detailTextLabel()->setTextColor(hex("595959"));
    cell->detailTextLabel()->setTextAlignment(ui::TextAlignment::Left);
    // A row beyond the list returns the styled cell without setting its text, which keeps a late
    // table request from reading past the end after the list has shrunk.
    const auto row = static_cast<std::size_t>(indexPath.row);
    const auto& list = listMode_ == kAroundList ? aroundList_ : keywordList_;
    if (row >= list.size()) return cell;
    const ZKOldCollectPointAttr& building = list[row];
    cell->textLabel()->setText(listMode_ == kAroundList ? std::to_string(row + 1) + "." + building.buildname
                                                        : building.buildname);
    cell->detailTextLabel()->setText(building.address);
    return cell;
}

void ZKOldSelectPointViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A keyword row isn't the final choice. It moves the map to that place, and backBtnAction then
    // takes its keyword branch, so the user goes on to pick from the around list there.
    if (listMode_ == kKeywordList) {
        if (row >= keywordList_.size()) return;
        if (mapView_) mapView_->setCenterCoordinate({keywordList_[row].lat, keywordList_[row].lon}, false);
        backBtnAction();
        return;
    }
    if (listMode_ != kAroundList) return;
    table.deselectRow(indexPath, true);
    if (row >= aroundList_.size()) return;
    // Copied because choosing can close the screen, and viewDidDisappear clears aroundList_; a
    // reference into the list could then be left dangling.
    const ZKOldCollectPointAttr building = aroundList_[row];
    if (pointType_ == kHome || pointType_ == kCompany) chooseAround(building);
    else if (pointType_ == kNaviStart || pointType_ == kNaviEnd) chooseNaviEnd(building, pointType_ == kNaviStart);
}

// Saves the record and the building name under the last located city's code, or under an empty
// code if there is none, and tells the delegate only the name. The delegate is held weakly, so the
// place is saved even if its owner is gone.
void ZKOldSelectPointViewController::chooseAround(const ZKOldCollectPointAttr& building) {
    const bool home = pointType_ == kHome;
    const ZKOldUserPoint point = pointFor(building, home ? "1" : "2");
    const platform::Value record = ZKInfSharedObject::getObjectData(const_cast<ZKOldUserPoint&>(point));
    const std::string city = ZKOldCountryLocalObject::getLastLocCityCode().value_or("");
    const std::string build = point.build.value_or("");
    auto delegate = delegate_.lock();
    if (home) {
        ZKOldUserInfoObject::setUserHomeAddressForUserAccount(city, record);
        ZKOldUserInfoObject::setUserHomeBuildNameForUserAccount(city, build);
        if (delegate) delegate->ZKOldSelectPointViewController_updateHomeAddress(build);
    } else {
        ZKOldUserInfoObject::setUserCompanyAddressForUserAccount(city, record);
        ZKOldUserInfoObject::setUserCompanyBuildNameForUserAccount(city, build);
        if (delegate) delegate->ZKOldSelectPointViewController_updateCompanyAddress(build);
    }
    // Has to follow the writes above, because the upload takes the point from the store and not
    // from an argument.
    setUserCollecPoint(home ? ZKFavouritePointUploads::kHomeType : ZKFavouritePointUploads::kCompanyType);
    backBtnAction();
}

// Takes one end of a route and looks at the opposite one. If that is unset, the choice is reported
// and the screen closes. If it is set, both go out as a route request and the screen stays open.
void ZKOldSelectPointViewController::chooseNaviEnd(const ZKOldCollectPointAttr& building, bool start) {
    auto delegate = delegate_.lock();
    const auto& other = start ? naviEndPoint_ : naviStartPoint_;
    if (!other) {
        if (delegate) {
            if (start) delegate->ZKOldSelectPointViewController_updateNaviStartPoint(building);
            else delegate->ZKSelectPointViewController_updateNaviEndPoint(building);
        }
        backBtnAction();
        return;
    }
    ZKOldUserPoint chosen = pointFor(building, "0");
    // Works on a copy, so that changing the type to "0" leaves the stored end point as it was.
    ZKOldUserPoint known = *other;
    known.type = "0";
    const platform::Value chosenRecord = ZKInfSharedObject::getObjectData(chosen);
    const platform::Value knownRecord = ZKInfSharedObject::getObjectData(known);
    // Arguments are always in the order start, end. Picking B as the end when A is the known start
    // passes A's record and then B's; picking B as the start with A as the end passes B and then
    // A.
    if (delegate)
        delegate->ZKOldSelectPointViewController_naviRoutPlan(start ? chosenRecord : knownRecord,
                                                              start ? knownRecord : chosenRecord);
}

// --- Back ---

void ZKOldSelectPointViewController::backBtnAction() {
    if (searchMode_ == 1) {
        if (searchBar_) {
            searchBar_->setText("");
            searchBar_->resignFirstResponder();
        }
        keywordList_.clear();
        searchMode_ = 0;
        // Must be set before the frame update and the reload, as both read it. The around results
        // kept from before show again at once, until a new search replaces them.
        listMode_ = kAroundList;
        startSearchTimer();
        updateFullViewBtnFrame();
        updateTableViewListFrame();
        tableView_->reloadData();
        return;
    }
    if (auto navigation = navigationController()) navigation->popViewController(true);
    else dismissViewController(true);
}

// --- Sending ---

void ZKOldSelectPointViewController::setUserCollecPoint(const std::string& type) {
    // The shared serial queue: each upload reads the store when it runs and
    // posts only while the user is logged in.
    ZKFavouritePointUploads::pointStored(ZKOldCountryLocalObject::getLastLocCityCode().value_or(""), type);
    ZKFavouritePointUploads::upload();
}
