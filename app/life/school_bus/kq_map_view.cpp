/*
 * Wraps a map and a location service, passing each position the service reports on to the map's
 * state. The wrapper is the delegate of both, so they are set up after construction and detached
 * in the destructor. Location failures and the end of map loading are only logged.
 */
#include "app/life/school_bus/kq_map_view.h"

#include "platform/log/log.h"

std::shared_ptr<KQ_MapView> KQ_MapView::create(const ui::Rect& frame) {
    std::shared_ptr<KQ_MapView> view(new KQ_MapView(frame));
    // Loading can't move into the constructor: sharedAs() needs a shared_ptr that already owns the
    // object.
    view->KQ_MapViewLoad();
    return view;
}

void KQ_MapView::KQ_MapViewLoad() {
    mapView_ = std::make_shared<ui::MapView>(bounds());
    mapView_->setShowsUserLocation(false);
    mapView_->setUserTrackingMode(platform::MapUserTracking::Follow);
    mapView_->setShowsUserLocation(true);
    mapView_->setZoomLevel(16);
    mapView_->setDelegate(std::static_pointer_cast<platform::MapViewStateDelegate>(sharedAs<KQ_MapView>()));
    addSubview(mapView_);
    locService_ = platform::LocationService::create();
    // The delegate is set before start(), so that even the first update or failure has a receiver.
    locService_->setDelegate(std::static_pointer_cast<platform::LocationServiceDelegate>(sharedAs<KQ_MapView>()));
    locService_->start();
}

KQ_MapView::~KQ_MapView() {
    if (mapView_) mapView_->setDelegate({});
    if (locService_) {
        locService_->stop();
        locService_->setDelegate({});
    }
}

void KQ_MapView::removeAllOverlays() { mapView_->state()->removeAllOverlays(); }

void KQ_MapView::locationServiceDidUpdateLocation(platform::LocationService&, const platform::Location& location) {
    // Repeated on every update, so the accuracy circle stays hidden whenever a new position is
    // drawn.
    mapView_->state()->setAccuracyCircleShown(false);
    mapView_->state()->updateLocationData(location);
}

void KQ_MapView::locationServiceDidFail(platform::LocationService&, const platform::LocationError& error) {
    platform::logInfo("location error，error = " + error.description);
}

void KQ_MapView::mapViewDidFinishLoading(platform::MapViewState&) { platform::logInfo("\n地图初始化完成！\n"); }
