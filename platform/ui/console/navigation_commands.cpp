/*
 * Adds the navigate, walk and drive commands to the device console, all working on one shared
 * NavigationSession. navigate turns a point, or the first hit of a place search, into a request
 * for a route from the device's position; the manager's callbacks then print the result, put up
 * the navigation view and start guidance. walk and drive give the session's DeviceMover a line of
 * points, and its one-second timer writes a new location to the device at each tick. A route must
 * exist before walk route or drive route can follow it.
 */
#include "platform/ui/console/navigation_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/location.h"
#include "platform/location/location_service.h"
#include "platform/mapsearch/search_api.h"
#include "platform/navigation/navi_manager.h"
#include "platform/navigation/navi_route.h"
#include "platform/navigation/navi_view_controller.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/timer.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/ui/console/console.h"
#include "platform/ui/driver/view_finder.h"
#include "platform/ui/map_view.h"
#include "platform/ui/screen.h"

namespace ui {

namespace {

using platform::Coordinate;
namespace nav = platform::navigation;

// Speeds in km/h for a command that names none; both lie inside the range move() accepts.
constexpr double kWalkKmh = 5;
constexpr double kDriveKmh = 40;

// Takes the text only if strtod consumes it to the end: "12.5" gives 12.5, "12km" and the empty
// string give nullopt. strtod also reads "inf" and "nan", which the isfinite test refuses.
std::optional<double> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "LAT LON" of a command line: nullopt when either is no number, a
// coordinate (maybe off the globe) otherwise.
std::optional<Coordinate> coordinateOf(const std::string& lat, const std::string& lon) {
    const auto latitude = number(lat), longitude = number(lon);
    if (!latitude || !longitude) return std::nullopt;
    return Coordinate{*latitude, *longitude};
}

// Five decimals place a point to about a metre, as 0.00001° of latitude is some 1.1 m.
std::string position(const Coordinate& point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f %.5f", point.latitude, point.longitude);
    return text;
}

// Moves the device along a line, a fix a second.
class DeviceMover {
public:
    using Output = std::function<void(const std::string&)>;

    // Replaces any move under way: the old timer is stopped first, so two timers cannot push the
    // device along different lines. along_ is measured from line_ after the move, since the
    // parameter is empty by then. The first fix comes a second later, one step into the line.
    void start(std::vector<Coordinate> line, double metresPerSecond, std::string name, Output output) {
        stop();
        line_ = std::move(line);
        along_ = nav::distancesAlong(line_);
        at_ = 0;
        speed_ = metresPerSecond;
        name_ = std::move(name);
        output_ = std::move(output);
        timer_ = platform::Timer::scheduled(1, true, [this](platform::Timer&) { step(); });
    }
    void stop() {
        if (timer_) timer_->invalidate();
        timer_.reset();
    }
    // The timer's callback holds a bare this, so the timer must be invalidated before the mover
    // goes.
    ~DeviceMover() { stop(); }

private:
    void step() {
        const double length = along_.empty() ? 0 : along_.back();
        // Each tick stands for one second, so metres per second can be added as metres. The cap
        // makes the last fix land on the end of the line: at 95 of 100 m with 11 m/s, the next is
        // 100, not 106.
        at_ = std::min(length, at_ + speed_);
        platform::Location fix;
        fix.coordinate = nav::pointAlong(line_, at_);
        fix.speed = speed_;
        fix.timestamp = platform::now();
        // The heading is taken from a point one metre further on. If that equals the fix, there is
        // no direction to compute and course keeps its default.
        const Coordinate ahead = nav::pointAlong(line_, at_ + 1);
        if (!(ahead == fix.coordinate)) {
            constexpr double kDegree = 3.14159265358979323846 / 180;
            // A degree of longitude shrinks with the cosine of the latitude: at 60° north, 0.002°
            // of longitude counts as 0.001°. Without this, courses would lean towards east and
            // west.
            const double east = (ahead.longitude - fix.coordinate.longitude) * std::cos(fix.coordinate.latitude * kDegree);
            const double north = ahead.latitude - fix.coordinate.latitude;
            // atan2(east, north) measures clockwise from north in -180 to 180 degrees; adding 360
            // and taking the remainder gives 0 to below 360. Due west is -90, which becomes 270.
            fix.course = std::fmod(std::atan2(east, north) / kDegree + 360, 360);
        }
        platform::LocationDevice::setLocation(fix);
        // Stops before reporting, so the arrival is printed once.
        if (at_ >= length) {
            stop();
            if (output_) output_(name_ + ": reached " + position(fix.coordinate));
        }
    }

    std::vector<Coordinate> line_;
    std::vector<double> along_;
    double at_ = 0;
    double speed_ = 1;
    std::string name_;
    Output output_;
    std::shared_ptr<platform::Timer> timer_;
};

// The console as the screen that navigates: it plans, shows the navigation
// view over the map on screen and speaks what the manager prompts.
class NavigationSession : public nav::NaviManagerDelegate,
                          public nav::NaviViewControllerDelegate,
                          public platform::mapsearch::SearchDelegate,
                          public std::enable_shared_from_this<NavigationSession> {
public:
    explicit NavigationSession(Console& console) : console_(console) {}

    DeviceMover mover;

    // Needs a device position as the start. Success here means only that the route was asked for;
    // the outcome arrives in the calculate-route callbacks.
    void navigate(bool drive, const Coordinate& destination) {
        auto here = platform::LocationDevice::currentLocation();
        if (!here) return console_.error("no position: give one with location LAT LON");
        drive_ = drive;
        // Set at each request and not in the constructor, where weak_from_this() is still empty
        // because no shared_ptr owns the session yet.
        manager_->setDelegate(weak_from_this());
        const bool taken = drive ? manager_->calculateDriveRoute({here->coordinate}, {destination}, {}, 0)
                                 : manager_->calculateWalkRoute({here->coordinate}, {destination});
        if (!taken) return console_.error("the route cannot be asked for");
        console_.print(std::string(drive ? "drive" : "walk") + " route to " + position(destination) + " asked for");
    }

    // Needs no position yet: navigate() asks for it when the search has answered. The mode is kept
    // in drive_ until then.
    void navigateToPlace(bool drive, const std::string& place) {
        drive_ = drive;
        search_->setDelegate(weak_from_this());
        platform::mapsearch::KeywordSearchRequest request;
        request.keywords = place;
        request.sortrule = 1;
        request.offset = 1;
        if (!search_->keywordSearch(request)) return console_.error("the place cannot be searched for");
        console_.print("looking for " + place);
    }

    // --- the place search ---
    void onPoiSearchDone(const platform::mapsearch::SearchRequest& request,
                         const platform::mapsearch::PoiSearchResponse& response) override {
        // The downcast holds because this session sends its search_ nothing but keyword requests.
        const auto& keywords = static_cast<const platform::mapsearch::KeywordSearchRequest&>(request).keywords;
        if (response.pois.empty()) return console_.print("navigation: no place called " + keywords);
        const auto& poi = response.pois.front();
        console_.print("navigation: " + poi.name + " " + poi.address);
        navigate(drive_, poi.location);
    }
    void onSearchFailed(const platform::mapsearch::SearchRequest&, const platform::mapsearch::SearchError& error) override {
        console_.print("navigation: the place search failed (" + error.info + ")");
    }

    // --- the manager ---
    void naviManagerOnCalculateRouteSuccess(nav::NaviManager& manager) override {
        const auto& route = *manager.naviRoute();
        console_.print("navigation: route of " + std::to_string(route.routeLength) + " m, " +
                       std::to_string(route.routeGuides.size()) + " steps");
        // With a navigation view already up, a further route only prints its summary; presenting
        // happens once until the view is closed.
        if (view_) return;
        auto map = ViewFinder().byClass<MapView>();
        if (!map) map = std::make_shared<MapView>(Screen::main().bounds());
        view_ = std::make_shared<nav::NaviViewController>(map, weak_from_this());
        view_->setShowMode(nav::NaviShowMode::CarPositionLocked);
        // If presenting fails, view_ is cleared so that the next successful route tries again
        // instead of taking the early return above.
        if (!manager.presentNaviViewController(view_, false)) {
            view_.reset();
            console_.print("navigation: the navigation view cannot be shown here");
        }
    }
    void naviManagerOnCalculateRouteFailure(nav::NaviManager&, const nav::NaviError& error) override {
        console_.print("navigation: no route (" + error.info + ")");
    }
    void naviManagerDidRecalculateRoute(nav::NaviManager& manager) override {
        console_.print("navigation: re-planned from " + position(manager.naviRoute()->start) + ", " +
                       std::to_string(manager.naviRoute()->routeLength) + " m");
    }
    // Guidance starts here, once the view is up, and not when the route arrives.
    void naviManagerDidPresentNaviViewController(nav::NaviManager& manager, nav::NaviViewController&) override {
        manager.setDetectedMode(drive_ ? 3 : 0);
        manager.startGPSNavi();
    }
    void naviManagerPlayNaviSound(nav::NaviManager&, const std::string& text, nav::PromptKind) override {
        platform::speech::SpeechSynthesizer::sharedInstance()->startSpeaking(text);
    }
    void naviManagerOnArrivedDestination(nav::NaviManager&) override {
        console_.print("navigation: arrived");
        // Whatever is being spoken is cut off so the arrival message, "you have arrived at your
        // destination" in Chinese, is heard at once.
        auto speech = platform::speech::SpeechSynthesizer::sharedInstance();
        speech->stopSpeaking();
        speech->startSpeaking("您已到达目的地");
    }
    void naviManagerOnError(nav::NaviManager&, const nav::NaviError& error) override {
        console_.print("navigation: " + error.info);
    }

    // --- the view ---
    void naviViewControllerCloseButtonClicked(nav::NaviViewController&) override {
        // Closing ends everything the session runs: speech, guidance, the view and the moving
        // device. Clearing view_ lets the next route present a new one.
        auto speech = platform::speech::SpeechSynthesizer::sharedInstance();
        speech->stopSpeaking();
        speech->startSpeaking("导航结束，感谢您的使用");
        manager_->stopNavi();
        manager_->setDetectedMode(0);
        manager_->dismissNaviViewController(false);
        view_.reset();
        mover.stop();
        console_.print("navigation: closed");
    }

private:
    // Held by reference, so the console must outlive the session.
    Console& console_;
    // Mode of the latest request, read later by the search and presentation callbacks.
    bool drive_ = false;
    std::shared_ptr<nav::NaviManager> manager_ = nav::NaviManager::create();
    std::shared_ptr<platform::mapsearch::SearchAPI> search_ = platform::mapsearch::SearchAPI::create();
    std::shared_ptr<nav::NaviViewController> view_;
};

// "walk route [KMH]", "walk LAT LON [KMH]", "walk stop".
void move(Console& c, const ConsoleCommandLine& line, NavigationSession& session, bool drive) {
    const std::string name = drive ? "drive" : "walk";
    const std::string usage = "usage: " + name + " route [KMH] | " + name + " LAT LON [KMH] | " + name + " stop";
    if (line.args.empty()) return c.error(usage);
    // Both names stop the same mover, so "walk stop" also ends a drive.
    if (line.args[0] == "stop") {
        session.mover.stop();
        return c.print(name + " stopped");
    }
    const bool route = line.args[0] == "route";
    // Index of the optional speed: 1 after "route", 2 after LAT LON. Exactly that many arguments,
    // or one more, are accepted.
    const std::size_t speedAt = route ? 1 : 2;
    if (line.args.size() < speedAt || line.args.size() > speedAt + 1) return c.error(usage);
    const auto kmh = line.args.size() > speedAt ? number(line.args[speedAt]) : std::optional<double>(drive ? kDriveKmh : kWalkKmh);
    // The defaults pass this test, so the message reads args[speedAt] only when that argument was
    // given.
    if (!kmh || *kmh <= 0 || *kmh > 1000) return c.error("not a speed: " + line.args[speedAt]);
    auto here = platform::LocationDevice::currentLocation();
    std::vector<Coordinate> path;
    if (route) {
        auto manager = nav::NaviManager::latest();
        if (!manager || !manager->naviRoute()) return c.error("no route: navigate first");
        const auto& coordinates = manager->naviRoute()->routeCoordinates;
        if (coordinates.empty()) return c.error("the route has no way to go");
        // From the point of the route nearest the device on.
        const double from = here ? nav::projectOnto(coordinates, here->coordinate).along : 0;
        // With corners at 0, 100 and 250 m and the device nearest to 120 m, the path is the point
        // at 120 m and then the corner at 250 m. The strict comparison keeps a corner lying
        // exactly at the start from being added twice.
        const auto along = nav::distancesAlong(coordinates);
        path.push_back(nav::pointAlong(coordinates, from));
        for (std::size_t i = 0; i < coordinates.size(); ++i)
            if (along[i] > from) path.push_back(coordinates[i]);
    } else {
        const auto to = coordinateOf(line.args[0], line.args[1]);
        if (!to || !to->isValid()) return c.error("not a position: " + line.args[0] + " " + line.args[1]);
        if (!here) return c.error("no position: give one with location LAT LON");
        path = {here->coordinate, *to};
    }
    Console* console = &c;
    // km/h divided by 3.6 gives metres per second: 5 becomes about 1.39, 40 about 11.1. The
    // callback runs on later ticks, long after this call, so it holds a pointer to the console.
    session.mover.start(std::move(path), *kmh / 3.6, name, [console](const std::string& text) { console->print(text); });
    c.print(name + (route ? " along the route" : " to " + line.args[0] + " " + line.args[1]) + " at " + std::to_string(static_cast<int>(std::lround(*kmh))) + " km/h");
}

}  // namespace

// The command lambdas share ownership of the session, which keeps it alive after this function
// returns. It has to be made by make_shared for weak_from_this() to work.
void registerNavigationCommands(Console& console) {
    auto session = std::make_shared<NavigationSession>(console);
    console.addCommand("navigate", "navigate walk|drive PLACE|LAT LON",
                       "plan a route from the device's position, show the navigation view and guide along it",
                       [session](Console& c, const ConsoleCommandLine& line) {
                           if (line.args.size() < 2 || (line.args[0] != "walk" && line.args[0] != "drive"))
                               return c.error("usage: navigate walk|drive PLACE|LAT LON");
                           const bool drive = line.args[0] == "drive";
                           // Three arguments may be a point or a two-word place: "walk 31.2 121.5"
                           // is a point, "walk Central Park" falls through to the search. Two
                           // numbers off the globe are an error, not a place name.
                           if (line.args.size() == 3) {
                               if (const auto to = coordinateOf(line.args[1], line.args[2])) {
                                   if (!to->isValid()) return c.error("not a position: " + line.restAfter(1));
                                   return session->navigate(drive, *to);
                               }
                           }
                           session->navigateToPlace(drive, line.restAfter(1));
                       });
    // drive is captured by value, as the lambda runs after the loop has ended.
    for (const bool drive : {false, true}) {
        const std::string name = drive ? "drive" : "walk";
        console.addCommand(name, name + " route [KMH] | " + name + " LAT LON [KMH] | " + name + " stop",
                           std::string("move the device along the latest route, or straight to a point, a fix a second") +
                               (drive ? " (40 km/h)" : " (5 km/h)"),
                           [session, drive](Console& c, const ConsoleCommandLine& line) { move(c, line, *session, drive); });
    }
}

}  // namespace ui
