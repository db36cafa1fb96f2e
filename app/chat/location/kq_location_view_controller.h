#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/location/location.h"
#include "platform/location/location_service.h"
#include "platform/location/map_view_state.h"

class LocationViewDelegate;
namespace platform {
class ReverseGeocoder;
}
namespace ui {
class BarButtonItem;
class MapView;
}  // namespace ui

// A full-screen map in one of two modes. Send mode follows the user's
// position, names it by reverse geocoding and hands the position and its
// name to the delegate on "send", then closes. Show mode centres on a given
// coordinate with a pin and never geocodes. There is never more than one
// pin. Main thread only.
class KQ_LocationViewController : public KQ_BaseViewController,
                                  public platform::MapViewStateDelegate,
                                  public platform::LocationServiceDelegate {
public:
    static constexpr double kSpanDegrees = 0.01;
    static constexpr double kDistanceFilterMeters = 5;

    // initWithNibName:bundle: — send mode.
    KQ_LocationViewController();
    // initWithLocation: — show mode on that coordinate.
    static std::shared_ptr<KQ_LocationViewController> initWithLocation(const platform::Coordinate& coordinate);
    // One shared send-mode screen.
    static std::shared_ptr<KQ_LocationViewController> defaultLocation();
    ~KQ_LocationViewController() override;

    void setDelegate(std::weak_ptr<LocationViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isSendMode() const { return isSendMode_; }
    const std::string& addressString() const { return addressString_; }
    const platform::Coordinate& currentCoordinate() const { return currentCoordinate_; }
    const std::shared_ptr<ui::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<platform::PointAnnotation>& annotation() const { return annotation_; }
    std::shared_ptr<ui::BarButtonItem> sendItem() const;

    void viewDidLoad() override;
    void startLocation();
    void removeToLocation(const platform::Coordinate& coordinate);
    void sendLocation();

    void mapViewDidUpdateUserLocation(platform::MapViewState& map, const platform::Location& location) override;
    void mapViewDidFailToLocateUser(platform::MapViewState& map, const platform::LocationError& error) override;
    void locationServiceDidChangeAuthorization(platform::LocationService& service,
                                               platform::LocationAuthorization status) override;

private:
    void createAnnotationWithCoords(const platform::Coordinate& coordinate);

    bool isSendMode_ = true;
    platform::Coordinate currentCoordinate_{};
    std::string addressString_;
    std::weak_ptr<LocationViewDelegate> delegate_;
    std::shared_ptr<ui::MapView> mapView_;
    std::shared_ptr<platform::PointAnnotation> annotation_;
    std::shared_ptr<platform::LocationService> locationManager_;
    std::shared_ptr<platform::ReverseGeocoder> geocoder_;
};
