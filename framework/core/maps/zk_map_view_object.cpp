#include "framework/core/maps/zk_map_view_object.h"

#include "framework/core/shared/framework_settings.h"
#include "framework/core/zk_pub_shared_service.h"
#include "platform/mapsearch/search_api.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/screen.h"

ZKMapViewObject& ZKMapViewObject::shared() {
    static ZKMapViewObject* const instance = [] {
        auto* made = new ZKMapViewObject();  // lives as long as the process
        auto& loop = platform::RunLoop::main();
        if (loop.isLoopThread()) made->initZKMapView();
        else loop.post([made] { made->initZKMapView(); });
        return made;
    }();
    return *instance;
}

void ZKMapViewObject::initZKMapView() {
    if (zkMapView_) return;
    // The map client's one key: the search service's.
    platform::mapsearch::SearchServices::setApiKey(ZKPubSharedService::getZKMapViewKey().value_or(""));
    const ui::Rect screen = ui::Screen::main().bounds();
    auto view = std::make_shared<ui::MapView>(ui::Rect(0, 0, screen.width(), screen.height() + 20));
    view->setZoomLevel(kInitialZoom);
    view->state()->setShowsCompass(false);
    view->state()->setShowsScale(true);
    // After the zoom: the rectangle decides what shows until a screen sets its own.
    view->state()->setVisibleMapRect(zk::settings::mapVisibleRect());
    zkMapView_ = std::move(view);
}
