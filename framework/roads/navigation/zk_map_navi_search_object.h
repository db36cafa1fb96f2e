#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/roads/navigation/traffic_lines.h"
#include "platform/location/location.h"
#include "platform/map/overlay.h"

namespace platform::navigation {
class NaviManager;
class NaviViewController;
}  // namespace platform::navigation
namespace platform::speech {
class SpeechSynthesizer;
}
namespace ui {
class MapView;
}

// A calculated route as the route service hands it over.
struct ZKMapNaviRouteResult {
    std::int64_t length = 0;  // metres
    std::int64_t time = 0;    // seconds
    std::int64_t trafficLightCount = 0;
    std::uint64_t strategy = 0;  // left 0 by the route service
    // The route in lines of one traffic status each; trafficStates[n] is
    // the status of trafficLines[n].
    std::vector<std::shared_ptr<platform::map::Polyline>> trafficLines;
    std::map<int, int> trafficStates;
    // One line through all of the route's coordinates.
    std::vector<std::shared_ptr<platform::map::Polyline>> polylines;
};

// What the route service reports, on the main loop.
class ZKMapNaviSearchObjectDelegate {
public:
    virtual ~ZKMapNaviSearchObjectDelegate() = default;
    // A display route (modes 2 and 3).
    virtual void ZKMapNaviSearchObject_naviRouteSuccess(const ZKMapNaviRouteResult&) {}
    virtual void ZKMapNaviSearchObject_error(const std::string& /*text*/) {}
    virtual void ZKMapNaviSearchObject_didCloseNaviView() {}
    // Guidance ended: arrival, the end of an emulated drive, or the close button.
    virtual void ZKMapNaviSearchObject_naviArraviedDestination() {}
};

// The framework's one navigation manager, which every screen that plans or
// guides takes (`zkNaviManager()`), makes itself the delegate of while it
// shows and lets go when it leaves; and a route service over it for
// screens that would rather not talk to the manager.
//
// The route service numbers its requests: a new one supersedes the one
// pending, and an answer is acted on only for the latest, in the mode that
// request was made in. Prompts go to the speech synthesizer's ordered
// queue; the closing and arrival texts stop what is being said first.
// Main loop only.
class ZKMapNaviSearchObject {
public:
    // Modes of a route request.
    enum Mode : unsigned { DriveNavigate = 1, DriveDisplay = 2, WalkDisplay = 3, WalkNavigate = 4 };

    static constexpr const char* kCloseText = "导航结束，感谢您的使用!";
    static constexpr const char* kArrivalText = "您已到达目的地,导航结束,感谢您的使用!";
    static constexpr const char* kBackgroundText = "Lumetra将为你持续导航!";
    static constexpr const char* kEnterBackNotification = "zkNaviViewEnterBackNotify";
    static constexpr const char* kEnterForeNotification = "zkNaviViewEnterForeNotify";
    static constexpr const char* kRotateKey = "zkMapNaviViewIsRotate";

    // Made at the first call, with the manager.
    static ZKMapNaviSearchObject& shared();

    // Makes the manager when there is none, after handing the navigation
    // services the framework's map key.
    void initZKMapNaviManager();
    const std::shared_ptr<platform::navigation::NaviManager>& zkNaviManager() const { return zkNaviManager_; }
    void setZkNaviManager(std::shared_ptr<platform::navigation::NaviManager> manager) {
        zkNaviManager_ = std::move(manager);
    }

    void setDelegate(std::weak_ptr<ZKMapNaviSearchObjectDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ZKMapNaviSearchObjectDelegate> delegate() const { return delegate_.lock(); }

    static std::string getZKMapNaviVersion() { return "1.0.1"; }

    // Asks the manager for a drive (modes 1, 2) or walk route (3, 4) and
    // makes the service its delegate. A coordinate of 1 or less (no
    // position), one that is no number, or no map view asks nothing and
    // reports "导航路线规划失败". Always false, as it always was.
    bool naviSearchDriveStraegy(std::uint64_t strategy, std::shared_ptr<ui::MapView> mapView, std::uint64_t naviModel,
                                float startLat, float startLon, float endLat, float endLon);

    // The mode of the last route request (0 before any).
    static std::uint64_t zkNaviModel();
    // The traffic lines of the last route analysed.
    const zk::TrafficLines& lastTrafficLines() const { return traffic_; }
    const std::shared_ptr<ui::MapView>& naviMapView() const { return naviMapView_; }
    const std::shared_ptr<platform::navigation::NaviViewController>& naviViewController() const {
        return naviViewController_;
    }
    // One line through the coordinates; none for none.
    static std::shared_ptr<platform::map::Polyline> drawLine(const std::vector<platform::Coordinate>* coordinates);
    static bool getMapNaviViewIsRoatate();

private:
    class Listener;
    ZKMapNaviSearchObject() = default;

    void routeCalculated(const Listener& request);
    void startNavigation();
    void report(void (ZKMapNaviSearchObjectDelegate::*call)());
    void error(const std::string& text);
    void speak(const std::string& text, bool stopFirst);
    void zkNaviArrivedDestination();
    void clearNaviViewController();
    static void setMapNaviViewIsRotate(bool rotate);

    std::shared_ptr<platform::navigation::NaviManager> zkNaviManager_;
    std::weak_ptr<ZKMapNaviSearchObjectDelegate> delegate_;
    std::shared_ptr<ui::MapView> naviMapView_;
    std::shared_ptr<platform::navigation::NaviViewController> naviViewController_;
    std::shared_ptr<platform::speech::SpeechSynthesizer> speechSynthesizer_;
    std::shared_ptr<Listener> listener_;  // the latest request's
    std::uint64_t requests_ = 0;
    zk::TrafficLines traffic_;
    bool observing_ = false;
};
