#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/location/location.h"
#include "platform/location/map_view_state.h"
#include "platform/location/reverse_geocoder.h"

namespace ui {
class ImageView;
class Label;
class MapView;
}  // namespace ui

// What the position picker hands back on "确定": the point of its last
// answered reverse geocoding (0, 0 before any) and that answer's address
// (none before any).
class KQ_LocationSelectViewControllerDelegate {
public:
    virtual ~KQ_LocationSelectViewControllerDelegate() = default;
    virtual void locatioWithCoordinate(const platform::Coordinate& coordinate,
                                       const std::optional<std::string>& address) {
        (void)coordinate, (void)address;
    }
};

// The position picker "选择位置": a map under a fixed pin; after every move
// of the map the point under the pin is turned into an address, shown in a
// label above the pin. "确定" hands the last answered point and address to
// the delegate and pops; back pops without telling it. Opened with a
// latitude above 0, the map starts there; otherwise it follows the user's
// position. Main thread.
class KQ_LocationSelectViewController : public KQ_BaseViewController,
                                        public platform::MapViewStateDelegate,
                                        public platform::ReverseGeocoderDelegate {
public:
    static constexpr double kZoomLevel = 13;
    static constexpr const char* kPinImage = "icon_redPin_lift.png";

    KQ_LocationSelectViewController();
    ~KQ_LocationSelectViewController() override;

    void setDelegate(std::weak_ptr<KQ_LocationSelectViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<KQ_LocationSelectViewControllerDelegate> delegate() const { return delegate_.lock(); }
    const platform::Coordinate& locatedCoordinate() const { return locatedCoordinate_; }
    void setLocatedCoordinate(const platform::Coordinate& coordinate) { locatedCoordinate_ = coordinate; }
    const platform::Coordinate& locationCoordinate() const { return locationCoordinate_; }
    const std::optional<std::string>& address() const { return address_; }
    const std::shared_ptr<ui::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<ui::ImageView>& annotationImageView() const { return annotationImageView_; }
    const std::shared_ptr<ui::Label>& locationLabel() const { return locationLabel_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // "确定".
    void didTapNaviRight();

    // The map and the geocoder.
    void mapViewRegionDidChange(platform::MapViewState& map, bool animated) override;
    void reverseGeocoderDidAnswer(platform::ReverseGeocoder& geocoder,
                                  const platform::ReverseGeocodeResult& result) override;

private:
    std::weak_ptr<KQ_LocationSelectViewControllerDelegate> delegate_;
    platform::Coordinate locatedCoordinate_{0, 0};
    platform::Coordinate locationCoordinate_{0, 0};
    std::optional<std::string> address_;
    std::shared_ptr<ui::MapView> mapView_;
    std::shared_ptr<ui::ImageView> annotationImageView_;
    std::shared_ptr<ui::Label> locationLabel_;
    std::shared_ptr<platform::ReverseGeocoder> searcher_;
};
