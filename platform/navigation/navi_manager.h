#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/location.h"
#include "platform/navigation/navi_route.h"

namespace platform {
class LocationService;
class Timer;
namespace mapsearch {
class SearchAPI;
}
}  // namespace platform

namespace platform::navigation {

class NaviManager;
class NaviViewController;

enum class NaviType { GPS, Emulator };

// What a prompt is about.
enum class PromptKind { Start = 1, Guide = 2, Reroute = 3 };

enum class NaviErrorCode {
    RouteFailed,       // the service found no route (no road within 2 km, none between)
    ServiceFailed,     // the service could not be reached or answered wrongly
    RecalculateFailed  // a re-plan off the route found nothing; guidance goes on
};

struct NaviError {
    NaviErrorCode code = NaviErrorCode::RouteFailed;
    std::string info;
};

// Where guidance stands, after each fix.
struct NaviInfo {
    std::string action;    // the next manoeuvre
    std::string road;      // the road being followed
    std::string nextRoad;  // the road after the manoeuvre
    long long segmentRemainDistance = 0;  // metres to the manoeuvre
    long long routeRemainDistance = 0;    // metres to the destination
    long long routeRemainTime = 0;        // seconds
    Coordinate position;
};

// Everything comes on the main loop. A calculation's answer reaches only
// the delegate that was set when it was asked for: a screen that took the
// manager over meanwhile hears nothing of it.
class NaviManagerDelegate {
public:
    virtual ~NaviManagerDelegate() = default;
    virtual void naviManagerOnCalculateRouteSuccess(NaviManager&) {}
    virtual void naviManagerOnCalculateRouteFailure(NaviManager&, const NaviError&) {}
    // A fix left the route and a new one was planned from there (never a
    // "calculated" call).
    virtual void naviManagerDidRecalculateRoute(NaviManager&) {}
    virtual void naviManagerDidPresentNaviViewController(NaviManager&, NaviViewController&) {}
    virtual void naviManagerDidDismissNaviViewController(NaviManager&, NaviViewController&) {}
    // A text to be spoken; the manager does not speak itself.
    virtual void naviManagerPlayNaviSound(NaviManager&, const std::string& /*text*/, PromptKind) {}
    virtual void naviManagerDidUpdateNaviInfo(NaviManager&, const NaviInfo&) {}
    virtual void naviManagerOnArrivedDestination(NaviManager&) {}
    virtual void naviManagerDidEndEmulatorNavi(NaviManager&) {}
    virtual void naviManagerOnError(NaviManager&, const NaviError&) {}
};

// The navigation SDK's manager: plans drive and walk routes through the
// map service (platform/mapsearch), holds the route, presents its
// navigation view over the whole screen and guides along the route from
// the device's fixes (GPS) or an emulated drive.
//
// Guidance: a prompt before each manoeuvre; a fix more than 40 m off the
// route plans again from there; within 20 m (walking) or 40 m (driving) of
// the destination it has arrived (once). Without fixes it holds, silent.
// Main loop only.
class NaviManager : public std::enable_shared_from_this<NaviManager> {
public:
    static constexpr double kOffRouteMetres = 40;
    static constexpr double kWalkArrivalMetres = 20;
    static constexpr double kDriveArrivalMetres = 40;

    static std::shared_ptr<NaviManager> create();
    // The manager that calculated a route last (the console drives the
    // device along its route); none when it went away.
    static std::shared_ptr<NaviManager> latest();
    ~NaviManager();

    void setDelegate(std::weak_ptr<NaviManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<NaviManagerDelegate> delegate() const { return delegate_.lock(); }

    // True when the request was taken (the answer follows), false at once
    // for empty lists or a point that is not on the globe. The first start
    // and the first end are used; a new calculation replaces one on its way.
    bool calculateDriveRoute(const std::vector<Coordinate>& starts, const std::vector<Coordinate>& ends,
                             const std::vector<Coordinate>& wayPoints, int strategy);
    bool calculateWalkRoute(const std::vector<Coordinate>& starts, const std::vector<Coordinate>& ends);

    // The route of the last calculation (or re-plan), and every path the
    // service offered for it.
    const std::optional<NaviRoute>& naviRoute() const { return route_; }
    const std::vector<NaviRoute>& naviRoutes() const { return routes_; }

    // Over the whole screen (the screen below stays); the delegate hears
    // when it is up or gone.
    bool presentNaviViewController(const std::shared_ptr<NaviViewController>& controller, bool animated);
    void dismissNaviViewController(bool animated);
    std::shared_ptr<NaviViewController> naviViewController() const { return view_; }

    bool startGPSNavi();
    bool startEmulatorNavi();
    void setEmulatorNaviSpeed(double kilometresPerHour);
    void stopNavi();
    bool isNavigating() const { return navigating_.has_value(); }
    std::optional<NaviType> naviType() const { return navigating_; }

    // The SDK's detection of road cameras (0 off); kept for the screens.
    void setDetectedMode(int mode) { detectedMode_ = mode; }
    int detectedMode() const { return detectedMode_; }

    // A position of the guidance (GPS fixes come here; tests may call it).
    void takeFix(const Coordinate& position);

private:
    class SearchAnswer;
    class FixListener;
    NaviManager() = default;
    bool calculate(NaviKind kind, const Coordinate& start, const Coordinate& end,
                   const std::vector<Coordinate>& wayPoints, int strategy, bool replan);
    void routeAnswered(bool replan, std::vector<NaviRoute> routes, std::weak_ptr<NaviManagerDelegate> askedBy);
    void routeFailed(bool replan, const NaviError& error, std::weak_ptr<NaviManagerDelegate> askedBy);
    void useRoute(NaviRoute route);
    void beginGuidance(NaviType type);
    void prompt(const std::string& text, PromptKind kind);
    void emulatorStep();
    void arrive();

    std::weak_ptr<NaviManagerDelegate> delegate_;
    std::shared_ptr<mapsearch::SearchAPI> search_;
    std::shared_ptr<SearchAnswer> pending_;
    bool replanning_ = false;
    std::optional<NaviRoute> route_;
    std::vector<NaviRoute> routes_;
    std::vector<double> along_;        // distance along the route at each coordinate
    std::vector<bool> announced_;      // per guide
    std::shared_ptr<NaviViewController> view_;
    std::optional<NaviType> navigating_;
    bool arrived_ = false;
    int detectedMode_ = 0;
    double emulatorSpeed_ = 0;  // metres a second; 0: the kind's own
    double emulated_ = 0;       // metres along
    std::shared_ptr<LocationService> location_;
    std::shared_ptr<FixListener> listener_;
    std::shared_ptr<Timer> emulator_;
};

}  // namespace platform::navigation
