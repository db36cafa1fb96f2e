/*
 * Asks the map search for a walking or driving route, keeps the answer and guides along it, fed by
 * real location fixes or by a timer that moves a point along the route. A calculation runs from
 * calculate() through SearchAnswer to routeAnswered or routeFailed. Guidance needs a route first;
 * it runs from beginGuidance to one takeFix per position, whichever source the position came from.
 * A position off the route makes takeFix start a new calculation itself. Search answers, the fix
 * listener and the callbacks hold the manager weakly, so a late call finds it gone instead of
 * keeping it alive.
 */
#include "platform/navigation/navi_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/location/location_service.h"
#include "platform/log/log.h"
#include "platform/mapsearch/search_api.h"
#include "platform/navigation/navi_view_controller.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"

namespace platform::navigation {

namespace {

// Kilometres per hour over 3.6: about 1.4 m/s on foot and 11.1 m/s by car, used by the emulator
// when no speed is set.
constexpr double kWalkMetresPerSecond = 5.0 / 3.6;
constexpr double kDriveMetresPerSecond = 40.0 / 3.6;
// How far ahead of a manoeuvre it is announced.
constexpr double kWalkLeadMetres = 30;
constexpr double kDriveLeadMetres = 150;

// The manager that last took a route or began guidance. Being weak, it makes latest() return null
// once that manager is gone.
std::weak_ptr<NaviManager> g_latest;

// Negative distances count as 0. For example, 147 becomes lround(14.7) = 15 and so 150, while 4
// becomes 0.
long long roundTo10(double metres) { return static_cast<long long>(std::lround(std::max(0.0, metres) / 10)) * 10; }

std::string summaryText(const NaviRoute& route) {
    return "全程" + distanceText(route.routeLength) + "，大约需要" + durationText(route.routeTime);
}

// `index` must be a valid guide. The action happens at that guide's end, so the road being entered
// is the one of the guide after it. With 147 metres ahead and no action given, the text starts
// "前方150米直行".
std::string guideText(const NaviRoute& route, std::size_t index, double metresAhead) {
    const NaviGuide& guide = route.routeGuides[index];
    const std::string action = guide.action.empty() ? std::string("直行") : guide.action;
    std::string text = "前方" + std::to_string(roundTo10(metresAhead)) + "米" + action;
    if (index + 1 < route.routeGuides.size() && !route.routeGuides[index + 1].road.empty())
        text += "，进入" + route.routeGuides[index + 1].road;
    return text;
}

}  // namespace

// The answer of one calculation, set as the search client's delegate when
// it was sent. A later calculation replaces it, so an earlier answer finds
// nobody.
class NaviManager::SearchAnswer : public mapsearch::SearchDelegate {
public:
    SearchAnswer(std::weak_ptr<NaviManager> manager, NaviKind kind, int strategy, bool replan,
                 std::weak_ptr<NaviManagerDelegate> askedBy)
        : manager_(std::move(manager)), kind_(kind), strategy_(strategy), replan_(replan), askedBy_(std::move(askedBy)) {}

    void onRouteSearchDone(const mapsearch::SearchRequest& request, const mapsearch::RouteResponse& response) override {
        auto manager = manager_.lock();
        if (!manager) return;
        Coordinate start = response.origin, end = response.destination;
        // The ends that were asked for take precedence; those in the response serve for other
        // types of request.
        if (const auto* walk = dynamic_cast<const mapsearch::WalkingRouteRequest*>(&request)) {
            start = walk->origin;
            end = walk->destination;
        } else if (const auto* drive = dynamic_cast<const mapsearch::DrivingRouteRequest*>(&request)) {
            start = drive->origin;
            end = drive->destination;
        }
        std::vector<NaviRoute> routes;
        for (const auto& path : response.paths) routes.push_back(routeFromPath(path, start, end, kind_, strategy_));
        if (routes.empty())
            return manager->routeFailed(replan_, {NaviErrorCode::RouteFailed, "no route"}, askedBy_);
        manager->routeAnswered(replan_, std::move(routes), askedBy_);
    }
    void onSearchFailed(const mapsearch::SearchRequest&, const mapsearch::SearchError& error) override {
        auto manager = manager_.lock();
        if (!manager) return;
        // A refusal means no route could be given; other errors are reported as trouble with the
        // service.
        const bool refused = error.code == mapsearch::SearchErrorCode::Refused;
        manager->routeFailed(replan_, {refused ? NaviErrorCode::RouteFailed : NaviErrorCode::ServiceFailed, error.info},
                             askedBy_);
    }

private:
    std::weak_ptr<NaviManager> manager_;
    NaviKind kind_;
    int strategy_;
    bool replan_;
    // The delegate at the time of asking, compared with the current one when the answer comes.
    std::weak_ptr<NaviManagerDelegate> askedBy_;
};

class NaviManager::FixListener : public LocationServiceDelegate {
public:
    explicit FixListener(std::weak_ptr<NaviManager> manager) : manager_(std::move(manager)) {}
    void locationServiceDidUpdateLocation(LocationService&, const Location& location) override {
        // A fix with negative accuracy is dropped here, before it could move the guidance or set
        // off a new route.
        if (location.horizontalAccuracy < 0) return;
        if (auto manager = manager_.lock()) manager->takeFix(location.coordinate);
    }

private:
    std::weak_ptr<NaviManager> manager_;
};

std::shared_ptr<NaviManager> NaviManager::create() {
    auto manager = std::shared_ptr<NaviManager>(new NaviManager());
    // calculate() uses search_ without a check, so it has to be set before the manager is handed
    // out.
    manager->search_ = mapsearch::SearchAPI::create();
    return manager;
}

std::shared_ptr<NaviManager> NaviManager::latest() { return g_latest.lock(); }

NaviManager::~NaviManager() {
    // The manager may go away in the middle of guidance, so both position sources are ended here
    // too.
    if (location_) location_->stop();
    if (emulator_) emulator_->invalidate();
}

bool NaviManager::calculateDriveRoute(const std::vector<Coordinate>& starts, const std::vector<Coordinate>& ends,
                                      const std::vector<Coordinate>& wayPoints, int strategy) {
    // Further starts and ends are accepted but unused: the route runs from the first start to the
    // first end.
    if (starts.empty() || ends.empty()) return false;
    return calculate(NaviKind::Drive, starts.front(), ends.front(), wayPoints, strategy, false);
}

bool NaviManager::calculateWalkRoute(const std::vector<Coordinate>& starts, const std::vector<Coordinate>& ends) {
    if (starts.empty() || ends.empty()) return false;
    return calculate(NaviKind::Walk, starts.front(), ends.front(), {}, 0, false);
}

bool NaviManager::calculate(NaviKind kind, const Coordinate& start, const Coordinate& end,
                            const std::vector<Coordinate>& wayPoints, int strategy, bool replan) {
    // Bad points return before anything is changed, so a calculation already under way can still
    // answer. Past these checks the new request displaces the earlier one, even if it is then
    // refused.
    if (!start.isValid() || !end.isValid()) return false;
    for (const auto& point : wayPoints)
        if (!point.isValid()) return false;
    // Remembers the delegate of this moment, which lets the answer be dropped if another one has
    // taken over by then.
    auto answer = std::make_shared<SearchAnswer>(weak_from_this(), kind, strategy, replan, delegate_);
    search_->setDelegate(answer);
    bool sent = false;
    if (kind == NaviKind::Drive) {
        mapsearch::DrivingRouteRequest request;
        request.origin = start;
        request.destination = end;
        request.waypoints = wayPoints;
        request.strategy = strategy;
        request.requireExtension = true;  // traffic of every stretch
        sent = search_->drivingRouteSearch(request);
    } else {
        mapsearch::WalkingRouteRequest request;
        request.origin = start;
        request.destination = end;
        sent = search_->walkingRouteSearch(request);
    }
    // A refused request's own failure call goes to an answer nobody holds.
    pending_ = sent ? answer : nullptr;
    // While this is set, takeFix ignores positions off the route, so one departure does not send a
    // request per fix. A new calculation that is not a replan clears it.
    replanning_ = sent && replan;
    return sent;
}

void NaviManager::routeAnswered(bool replan, std::vector<NaviRoute> routes, std::weak_ptr<NaviManagerDelegate> askedBy) {
    // Cleared before the delegate check, so that an answer nobody wants still lets a later
    // departure from the route be replanned.
    pending_.reset();
    replanning_ = false;
    auto delegate = delegate_.lock();
    // A screen that took the manager over after the request hears nothing.
    if (delegate != askedBy.lock()) return;
    routes_ = std::move(routes);
    // The new route is in place before the delegate is called, so the delegate sees it when it
    // asks. With no delegate, either then or now, the route is still kept, just not reported.
    useRoute(routes_.front());
    g_latest = weak_from_this();
    if (!delegate) return;
    if (replan) {
        delegate->naviManagerDidRecalculateRoute(*this);
        // Read after the delegate call, which may have stopped the guidance.
        if (navigating_) prompt("路线已重新规划，" + summaryText(*route_), PromptKind::Reroute);
    } else {
        delegate->naviManagerOnCalculateRouteSuccess(*this);
    }
}

void NaviManager::routeFailed(bool replan, const NaviError& error, std::weak_ptr<NaviManagerDelegate> askedBy) {
    pending_.reset();
    replanning_ = false;
    auto delegate = delegate_.lock();
    // There is nothing to store on failure, so a missing delegate ends it here. After a failed
    // replan the old route stays in use, and the next fix off the route tries again.
    if (!delegate || delegate != askedBy.lock()) return;
    logWarning("navigation: no route (" + error.info + ")");
    if (replan) return delegate->naviManagerOnError(*this, {NaviErrorCode::RecalculateFailed, error.info});
    delegate->naviManagerOnCalculateRouteFailure(*this, error);
}

// Sets everything that depends on the route together: along_ has the metres from the start to each
// route coordinate, and announced_ one flag per guide. takeFix indexes both from route_, so none
// of them may be replaced alone. The emulator goes back to the start of the new route.
void NaviManager::useRoute(NaviRoute route) {
    route_ = std::move(route);
    along_ = distancesAlong(route_->routeCoordinates);
    announced_.assign(route_->routeGuides.size(), false);
    arrived_ = false;
    emulated_ = 0;
    if (view_) view_->showRoute(*route_);
}

bool NaviManager::presentNaviViewController(const std::shared_ptr<NaviViewController>& controller, bool animated) {
    // One view at a time: while view_ is set, another controller is refused.
    if (!controller || view_) return false;
    auto window = ui::Application::shared().keyWindow();
    auto top = window ? ui::Application::topViewController(*window) : nullptr;
    if (!top) return false;
    // Set before presenting, because the completion compares it with its own controller and stays
    // silent if the view was dismissed or replaced meanwhile.
    view_ = controller;
    if (route_) controller->showRoute(*route_);
    std::weak_ptr<NaviManager> weak = weak_from_this();
    top->presentViewController(controller, animated, [weak, controller] {
        auto self = weak.lock();
        if (!self || self->view_ != controller) return;
        if (auto delegate = self->delegate()) delegate->naviManagerDidPresentNaviViewController(*self, *controller);
    });
    // No presenter after the call means the presentation was not accepted, so view_ is freed for
    // another try.
    if (!controller->presentingViewController()) {
        view_.reset();
        return false;
    }
    return true;
}

void NaviManager::dismissNaviViewController(bool animated) {
    // The move leaves view_ empty at once, so takeFix sends no more information to a closing view
    // and a second call does nothing. A controller that is no longer presented is let go without a
    // delegate call.
    auto controller = std::move(view_);
    if (!controller || !controller->presentingViewController()) return;
    std::weak_ptr<NaviManager> weak = weak_from_this();
    controller->dismissViewController(animated, [weak, controller] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->delegate()) delegate->naviManagerDidDismissNaviViewController(*self, *controller);
    });
}

bool NaviManager::startGPSNavi() {
    if (!route_) return false;
    // Has to come first: it runs stopNavi, which would clear the listener and the location service
    // set up below.
    beginGuidance(NaviType::GPS);
    listener_ = std::make_shared<FixListener>(weak_from_this());
    location_ = LocationService::create();
    location_->setDelegate(listener_);
    location_->start();
    return true;
}

bool NaviManager::startEmulatorNavi() {
    if (!route_) return false;
    beginGuidance(NaviType::Emulator);
    std::weak_ptr<NaviManager> weak = weak_from_this();
    // One step a second, so the metres added by each step equal the speed in metres per second.
    emulator_ = Timer::scheduled(1, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->emulatorStep();
    });
    return true;
}

void NaviManager::setEmulatorNaviSpeed(double kilometresPerHour) {
    // Stored in metres per second: 72 becomes 20. Zero, negative, infinite and NaN values become
    // 0, which selects the default speed for the kind of route.
    emulatorSpeed_ = kilometresPerHour > 0 && std::isfinite(kilometresPerHour) ? kilometresPerHour / 3.6 : 0;
}

// Needs route_, which both callers check. Stopping first ends an earlier source, so two cannot
// feed takeFix together, and clearing the flags lets a second run over the same route speak its
// prompts again.
void NaviManager::beginGuidance(NaviType type) {
    stopNavi();
    navigating_ = type;
    announced_.assign(route_->routeGuides.size(), false);
    arrived_ = false;
    emulated_ = 0;
    g_latest = weak_from_this();
    prompt("开始导航，" + summaryText(*route_), PromptKind::Start);
    // Ends too close for a route: there already.
    if (route_->routeGuides.empty() || route_->routeLength == 0) {
        std::weak_ptr<NaviManager> weak = weak_from_this();
        // Posted so that the start call returns before the delegate hears of the arrival;
        // navigating_ is checked again because guidance may have been stopped by then.
        RunLoop::main().post([weak] {
            if (auto self = weak.lock(); self && self->navigating_) self->arrive();
        });
    }
}

// Can be called when nothing is running. The route is kept, so guidance can start again without a
// new calculation.
void NaviManager::stopNavi() {
    navigating_.reset();
    if (location_) location_->stop();
    location_.reset();
    listener_.reset();
    if (emulator_) emulator_->invalidate();
    emulator_.reset();
}

void NaviManager::prompt(const std::string& text, PromptKind kind) {
    if (auto delegate = delegate_.lock()) delegate->naviManagerPlayNaviSound(*this, text, kind);
}

// Reports once until a new route or a new start resets arrived_. It does not end the guidance: GPS
// fixes go on updating the information until stopNavi, though no longer causing a replan.
void NaviManager::arrive() {
    if (arrived_) return;
    arrived_ = true;
    if (auto delegate = delegate_.lock()) delegate->naviManagerOnArrivedDestination(*this);
}

void NaviManager::emulatorStep() {
    if (navigating_ != NaviType::Emulator || !route_) return;
    const double speed = emulatorSpeed_ > 0 ? emulatorSpeed_
                         : route_->kind == NaviKind::Walk ? kWalkMetresPerSecond
                                                          : kDriveMetresPerSecond;
    const double length = along_.empty() ? 0 : along_.back();
    // Clamped to the end of the route: at 20 m/s, a route of 105 metres gives 20, 40, 60, 80, 100
    // and then 105.
    emulated_ = std::min(length, emulated_ + speed);
    takeFix(route_->routeCoordinates.empty() ? route_->destination : pointAlong(route_->routeCoordinates, emulated_));
    // takeFix calls the delegate, which may have stopped or switched the guidance, hence the
    // second look at navigating_. arrive() does nothing if takeFix already reported the arrival.
    // Stopping before the last call means a new start made by the delegate from there is not
    // undone.
    if (emulated_ >= length && navigating_ == NaviType::Emulator) {
        arrive();
        stopNavi();
        if (auto delegate = delegate_.lock()) delegate->naviManagerDidEndEmulatorNavi(*this);
    }
}

void NaviManager::takeFix(const Coordinate& position) {
    if (!navigating_ || !route_ || !position.isValid()) return;
    const NaviRoute& route = *route_;
    const auto where = projectOnto(route.routeCoordinates, position);
    // After arrival, moving away from the line is no reason for a new route.
    if (!route.routeCoordinates.empty() && where.offDistance > kOffRouteMetres && !arrived_) {
        if (replanning_) return;
        prompt("您已偏离路线，正在重新规划", PromptKind::Reroute);
        // Keeps the kind, destination and strategy, but not the waypoints. If the request is not
        // sent, replanning_ stays false and the next fix off the route prompts and asks again.
        calculate(route.kind, position, route.destination, {}, route.strategy, true);
        return;
    }
    const double length = along_.empty() ? 0 : along_.back();
    const double arrival = route.kind == NaviKind::Walk ? kWalkArrivalMetres : kDriveArrivalMetres;
    const double remain = std::max(0.0, length - where.along);

    // The next manoeuvre ahead, announced once when it is near; of several
    // passed at once (a fast or sparse fix), only the nearest is spoken.
    const double lead = route.kind == NaviKind::Walk ? kWalkLeadMetres : kDriveLeadMetres;
    // Finds the first guide that ends more than half a metre ahead, or else the last one. With
    // ends at 100, 250 and 400 metres and a position at 120, guide 0 is marked as announced and
    // guide 1 is next. Its end is 130 metres ahead, within the 150 of a drive, so it is spoken
    // now. Marking the passed ones keeps a position that jumps back from speaking them.
    std::size_t next = route.routeGuides.size();
    for (std::size_t i = 0; i < route.routeGuides.size(); ++i) {
        const double end = along_.empty() ? 0 : along_[std::min(route.routeGuides[i].lastCoordinate, along_.size() - 1)];
        if (end > where.along + 0.5 || i + 1 == route.routeGuides.size()) {
            next = i;
            break;
        }
        announced_[i] = true;
    }
    NaviInfo info;
    info.position = position;
    info.routeRemainDistance = std::lround(remain);
    // The route's time scaled by the distance left: 600 seconds over 1000 metres with 250 left
    // gives 150. A route without length gives 0 instead of dividing by it.
    info.routeRemainTime = length > 0 ? std::lround(static_cast<double>(route.routeTime) * remain / length) : 0;
    if (next < route.routeGuides.size()) {
        const NaviGuide& guide = route.routeGuides[next];
        const double end = along_.empty() ? 0 : along_[std::min(guide.lastCoordinate, along_.size() - 1)];
        const double ahead = std::max(0.0, end - where.along);
        info.action = guide.action.empty() ? "直行" : guide.action;
        info.road = guide.road;
        if (next + 1 < route.routeGuides.size()) info.nextRoad = route.routeGuides[next + 1].road;
        info.segmentRemainDistance = std::lround(ahead);
        // The last guide ends at the destination, which arrive() reports, so it gets no prompt of
        // its own.
        const bool last = next + 1 == route.routeGuides.size();
        if (!announced_[next] && ahead <= lead && !last) {
            announced_[next] = true;
            prompt(guideText(route, next, ahead), PromptKind::Guide);
        }
    }
    if (view_) view_->showInfo(info);
    if (auto delegate = delegate_.lock()) delegate->naviManagerDidUpdateNaviInfo(*this, info);
    // Either close to the destination in a straight line, or near the end of the route line and
    // close to that line. The second test covers a line that stops short of the destination, such
    // as one ending at the nearest road.
    if (distanceBetween(position, route.destination) <= arrival || (length > 0 && remain <= arrival && where.offDistance <= arrival))
        arrive();
}

}  // namespace platform::navigation
