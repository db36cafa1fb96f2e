/*
 * Drives one map screen whose mode flag, read when the view loads, picks one of two paths. In send
 * mode the map's position updates go to the geocoder, and a named result reaches removeToLocation,
 * which stores the coordinate, centres the map, moves the pin and enables the send button. In show
 * mode viewDidLoad calls removeToLocation directly with the coordinate given at creation. The
 * button therefore becomes usable only once there is a position to send, and sendLocation hands
 * over whatever was stored last.
 */
#include "app/chat/location/kq_location_view_controller.h"

#include "app/chat/screen/location_view_delegate.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "platform/bundle/localization.h"
#include "platform/location/reverse_geocoder.h"
#include "platform/text/text_utils.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"

namespace {
// The best accuracy for navigation, as the platform numbers it.
constexpr double kBestForNavigation = -2;
}  // namespace

KQ_LocationViewController::KQ_LocationViewController() = default;

std::shared_ptr<KQ_LocationViewController> KQ_LocationViewController::initWithLocation(
    const platform::Coordinate& coordinate) {
    auto screen = std::make_shared<KQ_LocationViewController>();
    // Mode and coordinate must be in place before the view loads, because viewDidLoad reads both
    // to choose its path.
    screen->isSendMode_ = false;
    screen->currentCoordinate_ = coordinate;
    return screen;
}

std::shared_ptr<KQ_LocationViewController> KQ_LocationViewController::defaultLocation() {
    // The static pointer keeps this instance alive until the program exits, so closing the screen
    // does not reset its coordinate, address or pin.
    static const auto shared = std::make_shared<KQ_LocationViewController>();
    return shared;
}

KQ_LocationViewController::~KQ_LocationViewController() {
    // The map view can be held elsewhere, for instance by its superview, so it is detached here; a
    // lookup still running is cancelled as well.
    if (mapView_) mapView_->setDelegate({});
    if (geocoder_) geocoder_->cancel();
}

std::shared_ptr<ui::BarButtonItem> KQ_LocationViewController::sendItem() const {
    // Null in show mode, which lets shared code such as removeToLocation skip the button without
    // testing the mode itself.
    return isSendMode_ ? const_cast<KQ_LocationViewController*>(this)->navigationItem()->rightBarButtonItem() : nullptr;
}

void KQ_LocationViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<KQ_LocationViewController>(this->self());
    // The handlers below capture this weak pointer, since a strong one stored in the screen's own
    // buttons would form a cycle and keep the screen alive.
    std::weak_ptr<KQ_LocationViewController> weak = self;
    setTitle(platform::localizedString("location.messageType"));
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });

    mapView_ = std::make_shared<ui::MapView>(view()->bounds());
    mapView_->setDelegate(std::weak_ptr<platform::MapViewStateDelegate>(self));
    mapView_->state()->setZoomEnabled(true);
    view()->addSubview(mapView_);

    // Show mode ends here, without user tracking, send button or location service. The address is
    // still empty at this point, so the pin gets an empty title.
    if (!isSendMode_) {
        removeToLocation(currentCoordinate_);
        return;
    }
    mapView_->setShowsUserLocation(true);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(0, 0, 40, 44));
    button->setTitle(platform::localizedString("send"), ui::ControlState::Normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    button->addAction(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->sendLocation();
        },
        ui::ControlEvents::TouchUpInside);
    auto item = ui::BarButtonItem::withCustomView(button);
    // The item must be installed before startLocation runs, because sendItem() reads it back from
    // the navigation item.
    navigationItem()->setRightBarButtonItem(item);
    item->setEnabled(false);
    startLocation();
}

void KQ_LocationViewController::startLocation() {
    if (platform::LocationDevice::servicesEnabled()) {
        locationManager_ = platform::LocationService::create();
        locationManager_->setDelegate(
            std::weak_ptr<platform::LocationServiceDelegate>(std::static_pointer_cast<KQ_LocationViewController>(self())));
        // This service is set up for permission and accuracy, and no updates are started on it
        // here. The positions the screen uses come from the map view's callback.
        locationManager_->setDistanceFilter(kDistanceFilterMeters);
        locationManager_->setDesiredAccuracy(kBestForNavigation);
        locationManager_->requestWhenInUseAuthorization();
    }
    if (auto item = sendItem()) item->setEnabled(false);
    // The progress display stays until removeToLocation or a map failure hides it.
    HUDCategory::showHudInView(*this, view(), platform::localizedString("location.ongoning"));
}

void KQ_LocationViewController::locationServiceDidChangeAuthorization(platform::LocationService& service,
                                                                     platform::LocationAuthorization status) {
    // Asks again only while the user has not decided; a grant or a refusal needs no action here.
    if (status == platform::LocationAuthorization::NotDetermined) service.requestWhenInUseAuthorization();
}

void KQ_LocationViewController::mapViewDidUpdateUserLocation(platform::MapViewState&, const platform::Location& location) {
    if (!isSendMode_) return;
    // Created on the first position and reused for later ones.
    if (!geocoder_) geocoder_ = platform::ReverseGeocoder::create();
    std::weak_ptr<KQ_LocationViewController> weak = std::static_pointer_cast<KQ_LocationViewController>(self());
    geocoder_->reverseGeocode(location.coordinate, [weak](const platform::ReverseGeocodeResult& result) {
        auto screen = weak.lock();
        // A failed or nameless lookup changes nothing: the previous coordinate, address, pin and
        // button state stay as they were.
        if (!screen || result.errorCode != platform::kGeocodeSuccess || result.name.empty()) return;
        screen->addressString_ = result.name;
        // The user may have moved while the lookup ran, so the map's present position is preferred
        // and the geocoder's own location is the fallback.
        auto user = screen->mapView_ ? screen->mapView_->state()->userLocation() : std::nullopt;
        screen->removeToLocation(user ? user->coordinate : result.location);
    });
}

void KQ_LocationViewController::mapViewDidFailToLocateUser(platform::MapViewState&, const platform::LocationError& error) {
    HUDCategory::hideHud(*this);
    // Every failure hides the progress display, but only an unknown location is reported to the
    // user.
    if (error.code == platform::LocationErrorCode::LocationUnknown)
        ProgressViewAdd::showError(platform::formatWithObjects("定位失败:%@", {error.recoverySuggestion}));
}

void KQ_LocationViewController::removeToLocation(const platform::Coordinate& coordinate) {
    HUDCategory::hideHud(*this);
    currentCoordinate_ = coordinate;
    if (mapView_) {
        auto state = mapView_->state();
        // A span of 0.01 degrees is about 1.1 km from north to south; regionThatFits then adapts
        // it to the shape of the view.
        state->setRegion(state->regionThatFits({coordinate, {kSpanDegrees, kSpanDegrees}}), true);
    }
    if (auto item = sendItem()) item->setEnabled(true);
    createAnnotationWithCoords(coordinate);
}

void KQ_LocationViewController::createAnnotationWithCoords(const platform::Coordinate& coordinate) {
    if (!mapView_) return;
    // The same annotation object is reused: it is taken off the map before its coordinate and
    // title change, then added again. The first call has nothing to remove and creates it.
    if (annotation_)
        mapView_->state()->removeAnnotation(annotation_);
    else
        annotation_ = std::make_shared<platform::PointAnnotation>();
    annotation_->coordinate = coordinate;
    annotation_->title = addressString_;
    mapView_->state()->addAnnotation(annotation_);
}

void KQ_LocationViewController::sendLocation() {
    // The delegate is held weakly; if it is gone nothing is sent, yet the screen still closes.
    if (auto delegate = delegate_.lock())
        delegate->sendLocationLatitude(currentCoordinate_.latitude, currentCoordinate_.longitude, addressString_);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
