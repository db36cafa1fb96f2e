/*
 * Shows the bike stations around the user's last known position on a map and lets one be set as
 * the starting point of a ride. Each appearance fetches the map view, adds the position pin and
 * starts a station query on the global queue; the answer returns through the main loop to
 * showStations, which places the pins, selects the front station and raises the detail card.
 * selectBikeAttr_ ties pins, card and the next screen together, while isExistBikeInfo_ decides
 * whether card and round buttons stand raised. Disappearing empties and releases the map and
 * advances query_, so a late answer is dropped. The settings panel is opened from here and reports
 * back through its delegate calls.
 */
#include "framework/bicycle/commute/zk_bike_dowork_view_start_controller.h"

#include <condition_variable>
#include <functional>
#include <cstdio>
#include <mutex>

#include "framework/bicycle/commute/commute_points.h"
#include "framework/bicycle/commute/zk_bike_dowork_server_object.h"
#include "framework/bicycle/zk_bike_dowork_local_object.h"
#include "framework/bicycle/zk_web_view_controller.h"
#include "framework/core/city/zk_city_local_object.h"
#include "framework/core/log/zk_shared_log_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/core/users/zk_user_server_object.h"
#include "framework/roads/home/zk_feature_screens.h"
#include "platform/bundle/settings.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/map/annotation_view.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"

namespace {

// One reuse key serves the position pin and the station pins alike, so a dequeued view may still
// carry the other kind's picture; mapViewViewForAnnotation therefore sets the image every time.
constexpr const char* kPinIdentifier = "pointReuseIndentifier";
// Placeholder of the card's address label. updateBikeDetailInfoViewFrame compares with it to see
// that no station has been written yet, so label and check must use the same text.
constexpr const char* kUnknown = "未知";
// Zoom used once stations are found, wider than the 16.5 the map opens with, so that more of the
// surroundings fit.
constexpr double kStationsZoom = 15;

ui::Color hex(const char* text) { return zk::colourFromHex(text); }
ui::Color hex(const std::string& text) { return zk::colourFromHex(text); }
ui::ImagePtr bundleImage(const char* name) { return ZKSharedLocalObject::getImageFromBundleName("ZKVimbo", 1, name, 2); }
ui::Font font(double size) { return ZKSharedLocalObject::getCustomFontSize(static_cast<float>(size), 0); }
// Scale factors for the screen's width and height; layout numbers below are multiplied by them,
// except fixed ones such as the 64 point bar and the 20 point icons.
double sw() { return ZKSharedLocalObject::getScaleForViewWidth(); }
double sh() { return ZKSharedLocalObject::getScaleForViewHeight(); }

std::shared_ptr<ui::Label> cardLabel(const ui::Rect& frame, const char* text, double size) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(std::string(text));
    label->setTextColor(hex("595959"));
    label->setFont(font(size));
    label->setTextAlignment(ui::TextAlignment::Left);
    return label;
}

// A point's name for the panel's fields: its address when it has no name.
std::string pointText(const std::shared_ptr<ZKMapPointAttrObject>& point) {
    // With no stored point the text is empty, which clears whatever the panel's field showed
    // before.
    if (!point) return {};
    return zk::isNullText(point->name) ? point->address : point->name;
}

// The screen's requests on the global queue, counted so that tests and the
// program's exit can wait for them before the stores go.
struct BackgroundWork {
    // Guards running, which is raised on the calling thread and lowered on the queue's threads.
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;

    // A function static is built on first use, and the language makes that first use thread-safe.
    static BackgroundWork& shared() {
        static BackgroundWork work;
        return work;
    }
    // The count goes up before the job is queued, not inside it. Otherwise wait() could see zero
    // between queuing and starting, and return with work still to come.
    void run(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            ++running;
        }
        platform::DispatchQueue::global()->async([this, job = std::move(job)] {
            job();
            // Taken only after the job has finished, so jobs never hold the lock while they talk
            // to the server. With two jobs out, the first to end takes the count from 2 to 1 and
            // wakes nobody; the second reaches 0 and notifies.
            std::lock_guard lock(mutex);
            if (--running == 0) idle.notify_all();
        });
    }
    // Returns at once when nothing runs, and the predicate covers spurious wake-ups. Only the jobs
    // themselves are counted: a station answer already posted to the main loop may still be
    // waiting there when this returns.
    void wait() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return running == 0; });
    }
};

}  // namespace

void ZKBikeDoworkViewStartController::waitForBackgroundWork() { BackgroundWork::shared().wait(); }

// The job started here captures nothing of the screen, so it may finish after the screen is gone.
std::shared_ptr<ZKBikeDoworkViewStartController> ZKBikeDoworkViewStartController::create() {
    auto screen = std::make_shared<ZKBikeDoworkViewStartController>();
    // The home and company the server holds (points not yet confirmed by an
    // upload stay as the user chose them).
    BackgroundWork::shared().run(
        [] { ZKUserServerObject::getUserCollectPointByCityCode(ZKCityLocalObject::getLastCityCode()); });
    return screen;
}

ZKBikeDoworkViewStartController::ZKBikeDoworkViewStartController() = default;

std::shared_ptr<ZKBikeDoworkViewStartController> ZKBikeDoworkViewStartController::self() {
    return sharedAs<ZKBikeDoworkViewStartController>();
}

// Gives nullopt when there is no account, which leftItemBtnAction takes as the sign to log and
// open nothing. The account is escaped because it ends up as a value inside a web address, where
// characters such as & or = would otherwise change its meaning.
std::optional<std::string> ZKBikeDoworkViewStartController::rentalRecordsAddress() {
    const auto account = ZKUserLocalObject::getCurrentUserAccount();
    if (zk::isNullText(account)) return std::nullopt;
    return platform::Settings::shared().string("bikeBackOfficeBase") + kRecordsPath + platform::escapeFormValue(*account);
}

// The sizes set here must exist before viewWillAppear builds the card and buttons. The card height
// is a first value; createBikeDetailInfoView replaces it with one that follows its rows.
void ZKBikeDoworkViewStartController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    leftWidth_ = 16 * sw();
    topHeight_ = 10 * sh();
    bikeDetailInfoViewHeight_ = 122 * sh();
    if (navigationController()) {
        // The screen reaches the bar item through its navigation item, so a strong capture in the
        // handler would form a cycle and keep the screen alive.
        const std::weak_ptr<ZKBikeDoworkViewStartController> weak = self();
        navigationItem()->setRightBarButtonItem(
            ui::BarButtonItem::withTitle(kRecordsTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
                if (auto screen = weak.lock()) screen->leftItemBtnAction();
            }));
    }
    BackgroundWork::shared().run([] { ZKUserServerObject::userAnonymous(); });
}

// The order matters: the map is added first and the controls after it, the position is read before
// requestBikeList copies it, and createLocationBtn sets the size that createSetBtn depends on.
void ZKBikeDoworkViewStartController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Keeps the card below the bottom edge and the buttons low until the new query has answered.
    isExistBikeInfo_ = false;
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    createZKMapView();
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, animated);
        navigation->setToolbarHidden(true, animated);
    }
    createNaviBar();
    gpsPointAttr_ = ZKCityLocalObject::getLastLocation();
    positionPin_.reset();
    if (gpsPointAttr_ && zkMapView_) {
        positionPin_ = std::make_shared<platform::map::PointAnnotation>();
        // isPositionPin recognises this pin by its title, so the title has to stay equal to
        // gpsPointAttr_->name.
        positionPin_->title = gpsPointAttr_->name;
        positionPin_->coordinate = {gpsPointAttr_->lat, gpsPointAttr_->lon};
        zkMapView_->state()->addAnnotations({positionPin_});
        zkMapView_->setCenterCoordinate({gpsPointAttr_->lat, gpsPointAttr_->lon}, true);
    }
    createLocationBtn();
    createBikeDetailInfoView();
    createSetBtn();
    requestBikeList();
}

// The query was started in viewWillAppear and may already be answered by now; the wait indicator
// is shown only while it is still out.
void ZKBikeDoworkViewStartController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (queryRunning_) startWaitAnimation();
}

// Undoes what viewWillAppear set up. The built controls are only detached and their members kept,
// so the next appearance adds the same objects again.
void ZKBikeDoworkViewStartController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->setToolbarHidden(true, animated);
    }
    // The casts give the list a single element type. Controls not built yet, such as a settings
    // panel never opened, stay null through the cast and are skipped.
    for (const auto& item : {bikeDetailInfoView_, std::static_pointer_cast<ui::View>(btn_location_),
                             std::static_pointer_cast<ui::View>(btn_set_), std::static_pointer_cast<ui::View>(bikeSetView_)})
        if (item) item->removeFromSuperview();
    isExistBikeInfo_ = false;
    updateButtonFrames();
    stopWaitAnimation();
    // An answer still out puts nothing on a map this screen no longer holds.
    ++query_;
    // Has to be cleared here, because showStations returns on the outdated number before it
    // reaches its own reset, and viewDidAppear would then start a wait that nothing ends.
    queryRunning_ = false;
    // The map view comes from ZKMapViewObject and is not this screen's own, so its pins, overlays
    // and delegate are taken off before the pointer is dropped.
    if (zkMapView_) {
        zkMapView_->state()->removeAllAnnotations();
        zkMapView_->state()->removeAllOverlays();
        zkMapView_->removeFromSuperview();
        zkMapView_->setDelegate({});
        zkMapView_.reset();
    }
}

// zkMapView_ may stay null when no map is handed out, which is why the code that uses it checks
// first.
void ZKBikeDoworkViewStartController::createZKMapView() {
    zkMapView_ = ZKMapViewObject::shared().zkMapView();
    if (!zkMapView_) return;
    const ui::Rect bounds = view()->bounds();
    zkMapView_->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height() + 20));
    zkMapView_->setShowsUserLocation(true);
    zkMapView_->state()->setShowTraffic(false);
    zkMapView_->setZoomLevel(16.5);
    zkMapView_->state()->setShowsScale(false);
    zkMapView_->state()->setShowsCompass(false);
    zkMapView_->setDelegate(std::weak_ptr<ui::MapViewDelegate>(self()));
    view()->addSubview(zkMapView_);
}

// Drawn by the screen itself because viewWillAppear hides the navigation controller's bar. It is
// built once and added again on each appearance, after the map.
void ZKBikeDoworkViewStartController::createNaviBar() {
    if (!view_navibar_) {
        const double width = view()->bounds().width();
        view_navibar_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 64));
        view_navibar_->setBackgroundColor(hex(ZKSharedLocalObject::getNaviBackGroundHexColor()));
        auto title = std::make_shared<ui::Label>(ui::Rect(0, 20, width, 44));
        title->setText(std::string("自行车"));
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setTextColor(ui::Color::white());
        title->setFont(font(18));
        view_navibar_->addSubview(title);
        auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
        back->setFrame(ui::Rect(0, 20, 48, 44));
        back->setImage(bundleImage("ZKBtn_backIcon"), ui::ControlState::Normal);
        back->setAccessibilityLabel(std::string("返回"));
        back->addTarget(self(), [this] { backBtnAction(); }, ui::ControlEvents::TouchUpInside);
        view_navibar_->addSubview(back);
        auto records = ui::Button::buttonWithType(ui::ButtonType::Custom);
        records->setFrame(ui::Rect(width - 76, 20, 60, 44));
        records->setTitle(std::string(kRecordsTitle), ui::ControlState::Normal);
        records->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
        records->titleLabel()->setFont(font(14));
        records->addTarget(self(), [this] { leftItemBtnAction(); }, ui::ControlEvents::TouchUpInside);
        view_navibar_->addSubview(records);
    }
    view()->addSubview(view_navibar_);
}

void ZKBikeDoworkViewStartController::createLocationBtn() {
    if (!btn_location_) {
        auto image = bundleImage("ZKMapView_location_pre");
        // The picture decides the button's size, with 40 by 40 when it can't be loaded. The
        // settings button takes the same size, so both line up.
        locationSize_ = image ? image->size() : ui::Size(40, 40);
        btn_location_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        btn_location_->setBackgroundColor(ui::Color::white());
        btn_location_->setImage(image, ui::ControlState::Normal);
        btn_location_->setImage(bundleImage("ZKMapView_location"), ui::ControlState::Highlighted);
        btn_location_->setAccessibilityLabel(std::string("定位"));
        btn_location_->addTarget(self(), [this] { locationBtnAction(); }, ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(btn_location_);
    updateButtonFrames();
}

// Needs locationSize_ from createLocationBtn, which therefore has to run earlier.
void ZKBikeDoworkViewStartController::createSetBtn() {
    if (!btn_set_) {
        btn_set_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        btn_set_->setBackgroundColor(ui::Color::white());
        btn_set_->setImage(bundleImage("ZKBikeDowork_setIcon"), ui::ControlState::Normal);
        btn_set_->setImage(bundleImage("ZKBikeDowork_setIcon_pre"), ui::ControlState::Highlighted);
        btn_set_->setAccessibilityLabel(std::string("设置"));
        btn_set_->addTarget(self(), [this] { setBtnAction(); }, ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(btn_set_);
    updateButtonFrames();
}

// Stacks both buttons from the bottom up and lifts them by the card's height while it shows. With
// scale 1, a height of 667 and 40 point buttons, the location button sits at 667 - 16 - 40 = 611
// and the settings button at 667 - 80 - 32 = 555, 16 points apart. A raised card of 122 moves them
// to 489 and 433.
void ZKBikeDoworkViewStartController::updateButtonFrames() {
    const double height = view()->bounds().height();
    const double raise = isExistBikeInfo_ ? bikeDetailInfoViewHeight_ : 0;
    if (btn_location_)
        btn_location_->setFrame(ui::Rect(16 * sw(), height - 16 * sw() - locationSize_.height - raise,
                                         locationSize_.width, locationSize_.height));
    if (btn_set_)
        btn_set_->setFrame(ui::Rect(16 * sw(), height - 2 * locationSize_.height - 32 * sw() - raise,
                                    locationSize_.width, locationSize_.height));
}

// Builds the card once, starting just below the visible area; updateBikeDetailInfoViewFrame later
// decides whether it is raised.
void ZKBikeDoworkViewStartController::createBikeDetailInfoView() {
    if (!bikeDetailInfoView_) {
        const double w = sw(), h = sh();
        const double width = view()->bounds().width();
        bikeDetailInfoView_ = std::make_shared<ui::View>(ui::Rect(0, view()->bounds().height(), width, bikeDetailInfoViewHeight_));
        bikeDetailInfoView_->setBackgroundColor(ui::Color::white());
        label_bikeAddress_ = cardLabel(ui::Rect(16 * w, 0, width, 48 * h), kUnknown, 22 * h);
        bikeDetailInfoView_->addSubview(label_bikeAddress_);
        auto rule = std::make_shared<ui::View>(ui::Rect(16 * w, 48 * h, width - 32 * w, 1));
        rule->setBackgroundColor(hex("efefef"));
        bikeDetailInfoView_->addSubview(rule);
        // Two rows, borrow above return. The 20 point icon height is not scaled, so the second row
        // starts at 68h + 20 rather than at a plain multiple of h.
        for (double y : {58 * h, 68 * h + 20}) {
            auto icon = std::make_shared<ui::ImageView>(bundleImage("ZKBikeDowork_borrowIcon"));
            icon->setFrame(ui::Rect(16 * w, y, 20, 20));
            bikeDetailInfoView_->addSubview(icon);
        }
        label_bikeBorrow_ = cardLabel(ui::Rect(16 * w + 20, 58 * h, 80 * w, 20), "  可借 0 辆", 14 * h);
        label_bikeReturn_ = cardLabel(ui::Rect(16 * w + 20, 68 * h + 20, 80 * w, 20), "  可还 0 辆", 14 * h);
        bikeDetailInfoView_->addSubview(label_bikeBorrow_);
        bikeDetailInfoView_->addSubview(label_bikeReturn_);
        auto start = ui::Button::buttonWithType(ui::ButtonType::System);
        start->setFrame(ui::Rect(width - 155 * w, 69 * h, 139 * w, 37 * h));
        start->setTitle(std::string("设为出发地"), ui::ControlState::Normal);
        start->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
        start->titleLabel()->setFont(font(18));
        start->setBackgroundImage(bundleImage("ZKBikeDowork_btnBackIcon"), ui::ControlState::Normal);
        start->addTarget(self(), [this] { setStartingBtnAction(); }, ui::ControlEvents::TouchUpInside);
        bikeDetailInfoView_->addSubview(start);
        // The second row ends at 68h + 40, and 14h is left beneath it. At h = 1 this gives 122,
        // the same as the first value; at h = 1.2 it gives 138.4 instead of 146.4. The frame
        // update below applies it.
        bikeDetailInfoViewHeight_ = 82 * h + 40;
    }
    view()->addSubview(bikeDetailInfoView_);
    updateBikeDetailInfoViewFrame();
}

// Moves the card between its two places: its own height above the bottom edge when a station is
// shown, or exactly at the bottom edge, out of sight.
void ZKBikeDoworkViewStartController::updateBikeDetailInfoViewFrame() {
    if (!bikeDetailInfoView_) return;
    const ui::Rect bounds = view()->bounds();
    const double y = isExistBikeInfo_ ? bounds.height() - bikeDetailInfoViewHeight_ : bounds.height();
    bikeDetailInfoView_->setFrame(ui::Rect(0, y, bounds.width(), bikeDetailInfoViewHeight_));
    // This calls back into updateBikeDetailInfo, which calls this method again. It ends after one
    // round, because the text written there always has a distance appended and so can't equal the
    // placeholder any more.
    if (label_bikeAddress_->text() == kUnknown && selectBikeAttr_ && isExistBikeInfo_) updateBikeDetailInfo(selectBikeAttr_);
}

// Writes a station into the card and raises it, or lowers it when given null. The flag is set
// before the two frame updates because both read it.
void ZKBikeDoworkViewStartController::updateBikeDetailInfo(const std::shared_ptr<ZKBikeDoworkAttrObject>& station) {
    if (!station) {
        isExistBikeInfo_ = false;
        updateBikeDetailInfoViewFrame();
        updateButtonFrames();
        return;
    }
    isExistBikeInfo_ = true;
    // Without a known position the distance is shown as 0.0km. Otherwise the metres are divided by
    // 1000 and rounded to one decimal, so 1234 becomes 1.2km.
    const float metres = gpsPointAttr_ ? ZKSharedLocalObject::distanceFromPointX(gpsPointAttr_->lat, gpsPointAttr_->lon,
                                                                                 station->lat, station->lon)
                                       : 0.0f;
    char distance[32];
    std::snprintf(distance, sizeof distance, " %.1fkm", static_cast<double>(metres) / 1000.0);
    label_bikeAddress_->setText(station->name + distance);
    label_bikeBorrow_->setText("  可借 " + std::to_string(station->borrowCount) + " 辆");
    label_bikeReturn_->setText("  可还 " + std::to_string(station->returnCount) + " 辆");
    updateBikeDetailInfoViewFrame();
    updateButtonFrames();
}

bool ZKBikeDoworkViewStartController::isWaiting() const { return waitActivity_ && waitActivity_->isAnimating(); }

// The same grey view lies behind the wait indicator and behind the settings panel. It starts 64
// points down, leaving the bar with its back button uncovered.
void ZKBikeDoworkViewStartController::createGrayBackView() {
    if (!grayBackView_) {
        const ui::Rect bounds = view()->bounds();
        grayBackView_ = std::make_shared<ui::View>(ui::Rect(0, 64, bounds.width(), bounds.height()));
        grayBackView_->setBackgroundColor(ui::Color::withWhite(0.5, 0.5));
    }
    view()->addSubview(grayBackView_);
}

// The grey view goes in before the indicator, so that the indicator lies on top of it.
void ZKBikeDoworkViewStartController::startWaitAnimation() {
    createGrayBackView();
    if (!waitActivity_) {
        waitActivity_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        const ui::Rect bounds = view()->bounds();
        waitActivity_->setCenter(ui::Point(bounds.width() / 2, bounds.height() / 2));
    }
    waitActivity_->startAnimating();
    view()->addSubview(waitActivity_);
}

// May be called with no wait running. The grey view is removed whether or not the indicator was
// turning, and viewWillDisappear counts on that when the settings panel was open.
void ZKBikeDoworkViewStartController::stopWaitAnimation() {
    if (waitActivity_ && waitActivity_->isAnimating()) {
        waitActivity_->stopAnimating();
        waitActivity_->removeFromSuperview();
    }
    if (grayBackView_) grayBackView_->removeFromSuperview();
}

// Gives each query its own number, which makes any earlier one outdated. Without a position
// nothing is asked, and showStations gets an empty result so that the screen ends up in the same
// state as after a failed query.
void ZKBikeDoworkViewStartController::requestBikeList() {
    const auto position = gpsPointAttr_;
    const auto query = ++query_;
    if (!position) {
        showStations(query, std::nullopt);
        return;
    }
    queryRunning_ = true;
    const std::weak_ptr<ZKBikeDoworkViewStartController> weak = self();
    // The job takes plain copies of the coordinates and a weak pointer, so it never reads the
    // screen's members off the main loop and doesn't keep a closed screen alive.
    BackgroundWork::shared().run([weak, query, lat = position->lat, lon = position->lon] {
        auto found = ZKBikeDoworkServerObject::getBikeStationList(lat, lon);
        // The pointer is locked only once the main loop runs this. The lambda is mutable so that
        // the list can be moved on rather than copied.
        platform::RunLoop::main().post([weak, query, found = std::move(found)]() mutable {
            if (auto screen = weak.lock()) screen->showStations(query, std::move(found));
        });
    });
}

// Drops answers that are no longer the latest. If query 5 is out when the user leaves, query_
// becomes 6, and coming back asks as 7; the late answer 5 matches neither and changes nothing.
void ZKBikeDoworkViewStartController::showStations(unsigned long long query, std::optional<ZKBikeDoworkStations> found) {
    if (query != query_) return;
    queryRunning_ = false;
    if (found && !found->empty() && zkMapView_) {
        isExistBikeInfo_ = true;
        auto& state = *zkMapView_->state();
        // Removes just the pins of the previous answer; clearing the whole map would take the
        // position pin too.
        for (const auto& pin : array_mapAnamation_) state.removeAnnotation(pin);
        array_mapAnamation_.clear();
        array_bikeList_ = std::move(*found);
        // Chosen before the pins are added, since mapViewDidAddAnnotationViews compares each new
        // pin with this selection. The check for an empty list above makes front() valid.
        selectBikeAttr_ = array_bikeList_.front();
        std::vector<std::shared_ptr<platform::map::Annotation>> pins;
        for (const auto& station : array_bikeList_) {
            auto pin = std::make_shared<platform::map::PointAnnotation>();
            // Name and address are copied into title and subtitle because pins are later matched
            // to stations by these two texts.
            pin->title = station->name;
            pin->subtitle = station->address;
            pin->coordinate = {station->lat, station->lon};
            array_mapAnamation_.push_back(pin);
            pins.push_back(pin);
        }
        state.addAnnotations(pins);
        zkMapView_->setZoomLevel(kStationsZoom, true);
        updateBikeDetailInfo(selectBikeAttr_);
    } else {
        // No answer, an empty one or no map: the card goes down and the frame updates below bring
        // the buttons with it.
        isExistBikeInfo_ = false;
    }
    stopWaitAnimation();
    updateButtonFrames();
    updateBikeDetailInfoViewFrame();
}

bool ZKBikeDoworkViewStartController::isPositionPin(const platform::map::Annotation& pin) const {
    return gpsPointAttr_ && pin.title == gpsPointAttr_->name;
}

// Compares both texts, so that stations sharing a name but not an address are told apart.
bool ZKBikeDoworkViewStartController::isSelectedPin(const platform::map::Annotation& pin) const {
    return selectBikeAttr_ && pin.title == selectBikeAttr_->name && pin.subtitle == selectBikeAttr_->address;
}

std::shared_ptr<ui::AnnotationView> ZKBikeDoworkViewStartController::mapViewViewForAnnotation(
    ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) {
    // Annotations of other kinds get no view from here, so they never carry a station picture.
    if (!std::dynamic_pointer_cast<platform::map::PointAnnotation>(annotation)) return nullptr;
    auto view = map.dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier);
    if (view) view->setAnnotation(annotation);
    else view = std::make_shared<ui::AnnotationView>(annotation, kPinIdentifier);
    view->setImage(bundleImage(isPositionPin(*annotation) ? "ZKBikeDowork_myLoc" : "ZKBikeDowork_bikeAnnotation"));
    view->setCanShowCallout(true);
    view->setCenterOffset({0, -18});
    return view;
}

// New pins start with the plain picture from mapViewViewForAnnotation. This finds the selected
// station's pin among them, selects it on the map and gives it the highlighted picture.
void ZKBikeDoworkViewStartController::mapViewDidAddAnnotationViews(
    ui::MapView& map, const std::vector<std::shared_ptr<ui::AnnotationView>>& views) {
    for (const auto& view : views) {
        if (!view->annotation() || isPositionPin(*view->annotation()) || !isSelectedPin(*view->annotation())) continue;
        map.state()->selectAnnotation(view->annotation(), true);
        view->setImage(bundleImage("ZKBikeDowork_bikeAnnotation_pre"));
        updateBikeDetailInfo(selectBikeAttr_);
    }
}

// Turns a tapped pin back into its station, then repaints the pins and refreshes the card. A pin
// that matches no station leaves the earlier selection in place.
void ZKBikeDoworkViewStartController::mapViewDidSelectAnnotationView(ui::MapView& map, ui::AnnotationView& view) {
    if (array_bikeList_.empty() || !view.annotation()) return;
    const auto& pin = *view.annotation();
    // The position is no station.
    if (isPositionPin(pin)) return;
    // The first station with the same name and address wins.
    for (const auto& station : array_bikeList_)
        if (station->name == pin.title && station->address == pin.subtitle) {
            selectBikeAttr_ = station;
            break;
        }
    // Has to follow the change of selectBikeAttr_, as the painting reads it through isSelectedPin.
    paintPins(map);
    if (selectBikeAttr_) updateBikeDetailInfo(selectBikeAttr_);
}

// Goes over all annotations rather than just the tapped one, so the pin selected before gets its
// plain picture back. Annotations without a view at the moment are passed over.
void ZKBikeDoworkViewStartController::paintPins(ui::MapView& map) {
    for (const auto& annotation : map.state()->annotations()) {
        auto pinView = map.viewForAnnotation(annotation);
        if (!pinView || isPositionPin(*annotation)) continue;
        pinView->setImage(bundleImage(isSelectedPin(*annotation) ? "ZKBikeDowork_bikeAnnotation_pre"
                                                                 : "ZKBikeDowork_bikeAnnotation"));
    }
}

// Pushes when there is a navigation controller and presents otherwise; a null screen is ignored.
void ZKBikeDoworkViewStartController::open(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
    else presentViewController(screen, true);
}

void ZKBikeDoworkViewStartController::backBtnAction() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// Reached from both the navigation item's button and the one in the drawn bar. The web screen is
// kept between taps, but its address is set each time because the account may have changed.
void ZKBikeDoworkViewStartController::leftItemBtnAction() {
    const auto address = rentalRecordsAddress();
    if (!address) {
        ZKSharedLogObject::printfLogInfo("Lumetra：用户帐号不存在", 2);
        return;
    }
    if (!zkWebView_) zkWebView_ = std::make_shared<ZKWebViewController>();
    zkWebView_->setWebUrl(*address);
    zkWebView_->setTitle(std::string(kRecordsTitle));
    open(zkWebView_);
}

void ZKBikeDoworkViewStartController::locationBtnAction() {
    if (zkMapView_) zkMapView_->setShowsUserLocation(true);
}

// Opens the settings panel, built on first use and kept afterwards.
void ZKBikeDoworkViewStartController::setBtnAction() {
    createGrayBackView();
    const ui::Rect bounds = view()->bounds();
    if (!bikeSetView_) {
        const double width = bounds.width() - 40 * sw();
        bikeSetView_ = ZKBikeDoworkSetView::initWithFrame(ui::Rect(20 * sw(), 0, width, 378 * sh()));
        bikeSetView_->setDelegate(std::weak_ptr<ZKBikeDoworkSetViewDelegate>(self()));
        // Read only after initWithFrame, because it reports the height of the last panel built;
        // the 378 passed above is just a starting value. The panel is then centred: a height of
        // 378 in 667 puts it at 144.5.
        const double height = ZKBikeDoworkSetView::getSetViewHeight();
        bikeSetView_->setFrame(ui::Rect(20 * sw(), (bounds.height() - height) / 2, width, height));
    }
    // Filled from the stores on every opening, so counts stepped earlier but not confirmed don't
    // linger in the kept panel.
    bikeSetView_->updateHomeAddress(pointText(ZKUserLocalObject::getUserHomeAddress()));
    bikeSetView_->updateCompanyAddress(pointText(ZKUserLocalObject::getUserCompanyAddress()));
    // The bounds go in before the counts, so the panel already knows its limits when it receives
    // the values.
    bikeSetView_->setMaxBorrowBikeNumber(ZKBikeDoworkLocalObject::getBikeBorrowCountMax());
    bikeSetView_->setMaxReturnBikeNumber(ZKBikeDoworkLocalObject::getBikeReturnCountMax());
    bikeSetView_->updateBorrowBikeNumber(ZKBikeDoworkLocalObject::getBikeBorrowCountMin());
    bikeSetView_->updateReturnBikeNumber(ZKBikeDoworkLocalObject::getBikeReturnCountMin());
    view()->addSubview(bikeSetView_);
}

// The panel has already stored its values by this point, so all that is left is to take it and the
// grey view away.
void ZKBikeDoworkViewStartController::ZKBikeDoworkSetView_didOkAction() {
    if (bikeSetView_) bikeSetView_->removeFromSuperview();
    if (grayBackView_) grayBackView_->removeFromSuperview();
}

void ZKBikeDoworkViewStartController::ZKBikeDoworkSetView_didSetHomeAddress() {
    // Remembers that the point to be chosen is the home one; "2" below stands for the company. The
    // choice screen returns only a point, so this must be set before it opens.
    selectAddressType_ = "1";
    enterZKSelectPointView();
}

void ZKBikeDoworkViewStartController::ZKBikeDoworkSetView_didSetCompanyAddress() {
    selectAddressType_ = "2";
    enterZKSelectPointView();
}

// One choice screen serves both addresses and is created on first use; selectAddressType_ alone
// tells the two cases apart.
void ZKBikeDoworkViewStartController::enterZKSelectPointView() {
    if (!zkSelectPointView_) zkSelectPointView_ = ZKFeatureScreens::make("ZKSelectPointViewController");
    open(zkSelectPointView_);
}

void ZKBikeDoworkViewStartController::ZKSelectPointViewController_didSelectPointSuccess(
    const std::shared_ptr<const ZKSelectPointAttrObject>& point) {
    // Uses the type left by whichever address field was tapped last.
    zk::commute::storeChosenPoint(selectAddressType_, point);
}

// The chosen station is stored before the end screen opens, so it is already in place when that
// screen appears. With no station selected nothing happens.
void ZKBikeDoworkViewStartController::setStartingBtnAction() {
    if (!selectBikeAttr_) return;
    ZKBikeDoworkLocalObject::setBikeDoworkStartPoint(selectBikeAttr_);
    if (!zkBikeDoworkEndView_) zkBikeDoworkEndView_ = ZKFeatureScreens::make("ZKBikeDoworkEndViewController");
    open(zkBikeDoworkEndView_);
}
