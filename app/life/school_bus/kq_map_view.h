#pragma once

#include <memory>

#include "platform/location/location_service.h"
#include "platform/location/map_view_state.h"
#include "platform/ui/map_view.h"

// The school bus's map: a map following the user's position at zoom 16,
// fed by a location service of its own that runs while the wrapper lives.
class KQ_MapView : public ui::View,
                   public platform::MapViewStateDelegate,
                   public platform::LocationServiceDelegate {
public:
    // Made through create(): the map and the service hold the wrapper as their delegate.
    static std::shared_ptr<KQ_MapView> create(const ui::Rect& frame);
    ~KQ_MapView() override;

    const std::shared_ptr<ui::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<platform::LocationService>& locService() const { return locService_; }

    void removeAllOverlays();

    void locationServiceDidUpdateLocation(platform::LocationService&, const platform::Location& location) override;
    void locationServiceDidFail(platform::LocationService&, const platform::LocationError& error) override;
    void mapViewDidFinishLoading(platform::MapViewState&) override;

private:
    explicit KQ_MapView(const ui::Rect& frame) : ui::View(frame) {}
    void KQ_MapViewLoad();

    std::shared_ptr<ui::MapView> mapView_;
    std::shared_ptr<platform::LocationService> locService_;
};
