/*
 * Turns the centre of a map into a point and address the user can confirm. viewDidLoad wires the
 * geocoder, the map and the pin with its label, and viewWillAppear then puts the pin's foot on the
 * map's centre. From there each region change sends the centre to the geocoder, whose successful
 * answers overwrite the stored point, address and label text. didTapNaviRight reads that stored
 * answer and does not ask the map again.
 */
#include "app/news/kq_location_select_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "platform/log/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

KQ_LocationSelectViewController::KQ_LocationSelectViewController() = default;

// Both pointers are null when the view was never loaded. The map view and the geocoder are shared
// objects that may outlive the picker, so their delegates are cleared here and a pending search is
// cancelled.
KQ_LocationSelectViewController::~KQ_LocationSelectViewController() {
    if (mapView_) mapView_->setDelegate({});
    if (searcher_) {
        searcher_->setDelegate({});
        searcher_->cancel();
    }
}

void KQ_LocationSelectViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("选择位置");
    view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    auto self = sharedAs<KQ_LocationSelectViewController>();
    // The button handlers hold the picker weakly, so they do not keep it alive themselves, and a
    // tap after it is gone does nothing.
    std::weak_ptr<KQ_LocationSelectViewController> weak = self;
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto picker = weak.lock()) picker->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, self, [weak] {
        if (auto picker = weak.lock()) picker->didTapNaviRight();
    }, std::string("确定"));

    // Created before the map gets its delegate, so that a region change reported early already
    // finds a geocoder to ask.
    searcher_ = platform::ReverseGeocoder::create();
    searcher_->setDelegate(std::static_pointer_cast<platform::ReverseGeocoderDelegate>(self));

    mapView_ = std::make_shared<ui::MapView>(view()->frame());
    mapView_->setDelegate(std::static_pointer_cast<platform::MapViewStateDelegate>(self));
    mapView_->setZoomLevel(kZoomLevel);
    mapView_->setShowsUserLocation(true);
    mapView_->setUserTrackingMode(platform::MapUserTracking::Follow);
    view()->addSubview(mapView_);

    auto pin = ui::Image::named(kPinImage);
    annotationImageView_ = std::make_shared<ui::ImageView>(pin);
    // Without the image the pin has size 0 by 0, and the label is then centred on x = 0 of the
    // pin.
    const ui::Size pinSize = pin ? pin->size() : ui::Size{0, 0};
    annotationImageView_->setFrame({0, 0, pinSize.width, pinSize.height});
    view()->addSubview(annotationImageView_);

    locationLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 200, 40));
    locationLabel_->setNumberOfLines(0);
    locationLabel_->setFont(ui::Font::systemFont(12));
    locationLabel_->setTextAlignment(ui::TextAlignment::Center);
    locationLabel_->setBackgroundColor(ui::Color::white().withAlpha(0.8));
    locationLabel_->setText("location");
    // In the pin's own coordinates: a 40-point-high label centred at y = -20 spans -40 to 0 and so
    // rests on the pin's top edge. With a pin 30 wide the centre is x = 15, and the label reaches
    // from -85 to 115.
    locationLabel_->setCenter({pinSize.width / 2, -20});
    annotationImageView_->addSubview(locationLabel_);
}

void KQ_LocationSelectViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // The default 0, 0 fails this test and leaves the map following the user. The test runs on
    // every appearance, not just the first.
    if (locatedCoordinate_.latitude > 0) mapView_->setCenterCoordinate(locatedCoordinate_);
    const ui::Float W = ui::Screen::main().bounds().width();
    const ui::Rect map = mapView_->frame();
    const ui::Float y = map.origin.y + map.height() / 2;
    // Raised by half the pin's height so that its bottom edge, not its middle, marks the map's
    // centre. With the centre at y = 300 and a pin 40 high, the pin is centred at 280 and spans
    // 260 to 300.
    annotationImageView_->setCenter({W * 0.5, y - annotationImageView_->frame().height() * 0.5});
}

// Only starts the search; the answer comes through reverseGeocoderDidAnswer. Until then the stored
// point and address remain those of the previous answer.
void KQ_LocationSelectViewController::mapViewRegionDidChange(platform::MapViewState& map, bool) {
    const bool sent = searcher_ && searcher_->reverseGeocode(map.centerCoordinate());
    platform::logInfo(sent ? "反geo检索发送成功" : "反geo检索发送失败");
}

void KQ_LocationSelectViewController::reverseGeocoderDidAnswer(platform::ReverseGeocoder&,
                                                              const platform::ReverseGeocodeResult& result) {
    // A failed search returns before anything is written, so the point, the address and the label
    // still belong to the same earlier answer.
    if (result.errorCode != platform::kGeocodeSuccess) {
        platform::logInfo("抱歉，未找到结果");
        return;
    }
    locationCoordinate_ = result.location;
    address_ = result.address;
    locationLabel_->setText(result.address);
}

// The delegate is called before the pop and gets references to the picker's own members, so a
// receiver that needs the values later must copy them. If the delegate is gone, the page just
// pops.
void KQ_LocationSelectViewController::didTapNaviRight() {
    if (auto d = delegate()) d->locatioWithCoordinate(locationCoordinate_, address_);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
