/*
 * Keeps one process-wide device state behind a mutex and passes its changes to the live services,
 * which hand them to their delegates on the main loop. A broadcast runs with the lock released: it
 * goes to the main loop and calls a deliver method on each live service. That method posts a
 * second step, which looks again at the service before it calls the delegate. start() feeds the
 * same path with what is already known, and an undetermined authorization goes through request()
 * and comes back as a broadcast.
 */
#include "platform/location/location_service.h"

#include <mutex>
#include <vector>

#include "platform/runtime/run_loop.h"

namespace platform {

namespace {

struct DeviceState {
    bool enabled = true;
    LocationAuthorization status = LocationAuthorization::NotDetermined;
    LocationAuthorization answer = LocationAuthorization::AuthorizedWhenInUse;
    std::optional<Location> location;
    std::optional<double> heading;
    std::vector<std::weak_ptr<LocationService>> services;  // every live one
};

// Guards g_state. It is not recursive, so nobody may call a LocationDevice function or a delegate
// while holding it.
std::mutex g_mutex;
DeviceState g_state;

// Drops expired entries and returns strong references, so callers can walk the services without
// the lock and none is destroyed halfway through.
std::vector<std::shared_ptr<LocationService>> liveServices() {
    std::lock_guard lock(g_mutex);
    std::vector<std::shared_ptr<LocationService>> live;
    std::erase_if(g_state.services, [&](const std::weak_ptr<LocationService>& w) {
        auto s = w.lock();
        if (!s) return true;
        live.push_back(std::move(s));
        return false;
    });
    return live;
}

// NotDetermined does not count as refused here, which is why deliverLocation() asks isAuthorized()
// as well.
bool accessRefused() {
    std::lock_guard lock(g_mutex);
    return !g_state.enabled || g_state.status == LocationAuthorization::Denied ||
           g_state.status == LocationAuthorization::Restricted;
}

// The services' state belongs to the main loop; broadcasts from other
// threads go there first.
void onMain(Block block) {
    // On the main loop the block runs before the setter returns, so the deliver methods capture
    // runId_ at the moment of the change. From another thread they capture it when the posted
    // block runs.
    if (RunLoop::main().isLoopThread())
        block();
    else
        RunLoop::main().post(std::move(block));
}

}  // namespace

// ---- LocationDevice ----

bool LocationDevice::servicesEnabled() {
    std::lock_guard lock(g_mutex);
    return g_state.enabled;
}

void LocationDevice::setServicesEnabled(bool enabled) {
    {
        std::lock_guard lock(g_mutex);
        g_state.enabled = enabled;
    }
    // Only switching off is broadcast; switching on just changes what later checks see.
    if (!enabled)
        onMain([] {
            for (auto& s : liveServices()) s->deliverFailure(LocationError::make(LocationErrorCode::Denied));
        });
}

LocationAuthorization LocationDevice::authorization() {
    std::lock_guard lock(g_mutex);
    return g_state.status;
}

void LocationDevice::setAuthorization(LocationAuthorization status) {
    {
        std::lock_guard lock(g_mutex);
        g_state.status = status;
    }
    onMain([status] {
        for (auto& s : liveServices()) s->deliverAuthorization(status);
    });
}

void LocationDevice::setAuthorizationAnswer(LocationAuthorization status) {
    std::lock_guard lock(g_mutex);
    g_state.answer = status;
}

void LocationDevice::setLocation(const Location& location) {
    Location l = location;
    // A timestamp of 0 means not set, so a position made by setCoordinate() gets its time here.
    if (l.timestamp == 0) l.timestamp = now();
    {
        std::lock_guard lock(g_mutex);
        g_state.location = l;
    }
    onMain([l] {
        for (auto& s : liveServices()) s->deliverLocation(l);
    });
}

void LocationDevice::setCoordinate(const Coordinate& coordinate) {
    Location l;
    l.coordinate = coordinate;
    setLocation(l);
}

std::optional<Location> LocationDevice::currentLocation() {
    std::lock_guard lock(g_mutex);
    return g_state.location;
}

void LocationDevice::clearLocation() {
    std::lock_guard lock(g_mutex);
    g_state.location.reset();
}

void LocationDevice::fail(const LocationError& error) {
    onMain([error] {
        for (auto& s : liveServices()) s->deliverFailure(error);
    });
}

void LocationDevice::setHeading(double degreesFromNorth) {
    {
        std::lock_guard lock(g_mutex);
        g_state.heading = degreesFromNorth;
    }
    onMain([degreesFromNorth] {
        for (auto& s : liveServices()) s->deliverHeading(degreesFromNorth);
    });
}

void LocationDevice::reset() {
    std::lock_guard lock(g_mutex);
    // The list is carried over the reset, so services that already exist still hear later
    // broadcasts. The reset itself tells nobody.
    auto services = std::move(g_state.services);
    g_state = DeviceState{};
    g_state.services = std::move(services);
}

// ---- LocationService ----

std::shared_ptr<LocationService> LocationService::create() {
    std::shared_ptr<LocationService> service(new LocationService());
    std::lock_guard lock(g_mutex);
    // Kept as a weak_ptr, so being listed does not keep a service alive.
    g_state.services.push_back(service);
    return service;
}

LocationService::~LocationService() = default;

// Each delivery is posted and checked again when it runs: a service that
// stopped (or restarted) in between, or was released, hears nothing.
void LocationService::deliverLocation(const Location& location) {
    std::weak_ptr<LocationService> weak = weak_from_this();
    // running_ alone could not tell a restart. If this is queued in run 1, stop() makes the number
    // 2 and start() makes it 3, so the block finds 3 and drops the old position.
    const unsigned long long run = runId_;
    RunLoop::main().post([weak, run, location] {
        auto self = weak.lock();
        if (!self || !self->running_ || self->runId_ != run) return;
        // Access may have been withdrawn between the post and this turn, so it is read afresh.
        if (accessRefused() || !isAuthorized(LocationDevice::authorization())) return;
        // last_ outlives stop(), so the filter also applies across a restart. With a filter of
        // 100, a move of 60 m is dropped and leaves last_ alone; 60 m more in the same direction
        // measures 120 and passes.
        if (self->last_ && self->distanceFilter_ > 0 &&
            distanceBetween(self->last_->coordinate, location.coordinate) < self->distanceFilter_)
            return;
        self->last_ = location;
        if (auto d = self->delegate_.lock()) d->locationServiceDidUpdateLocation(*self, location);
    });
}

void LocationService::deliverFailure(const LocationError& error) {
    std::weak_ptr<LocationService> weak = weak_from_this();
    const unsigned long long run = runId_;
    RunLoop::main().post([weak, run, error] {
        auto self = weak.lock();
        if (!self || !self->running_ || self->runId_ != run) return;
        if (auto d = self->delegate_.lock()) d->locationServiceDidFail(*self, error);
    });
}

void LocationService::deliverHeading(double heading) {
    std::weak_ptr<LocationService> weak = weak_from_this();
    const unsigned long long run = runId_;
    RunLoop::main().post([weak, run, heading] {
        auto self = weak.lock();
        if (!self || !self->running_ || self->runId_ != run) return;
        if (auto d = self->delegate_.lock()) d->locationServiceDidUpdateHeading(*self, heading);
    });
}

// Stopped services hear the new status too, so the posted block checks no run. Only running ones
// go on to the known position or a Denied failure, queued after the status; NotDetermined brings
// neither.
void LocationService::deliverAuthorization(LocationAuthorization status) {
    std::weak_ptr<LocationService> weak = weak_from_this();
    RunLoop::main().post([weak, status] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate_.lock()) d->locationServiceDidChangeAuthorization(*self, status);
    });
    if (!running_) return;
    if (isAuthorized(status)) {
        if (auto l = LocationDevice::currentLocation()) deliverLocation(*l);
    } else if (status != LocationAuthorization::NotDetermined) {
        deliverFailure(LocationError::make(LocationErrorCode::Denied));
    }
}

void LocationService::request(LocationAuthorization wanted) {
    LocationAuthorization decided;
    {
        std::lock_guard lock(g_mutex);
        if (g_state.status != LocationAuthorization::NotDetermined) return;
        decided = g_state.answer;
        // Asking for "when in use" can never give more.
        if (decided == LocationAuthorization::AuthorizedAlways && wanted == LocationAuthorization::AuthorizedWhenInUse)
            decided = LocationAuthorization::AuthorizedWhenInUse;
    }
    // setAuthorization() locks g_mutex itself, so the scope above has to end before this call.
    LocationDevice::setAuthorization(decided);
}

void LocationService::requestWhenInUseAuthorization() { request(LocationAuthorization::AuthorizedWhenInUse); }

void LocationService::requestAlwaysAuthorization() { request(LocationAuthorization::AuthorizedAlways); }

void LocationService::start() {
    if (running_) return;
    running_ = true;
    // Must come before any deliver call below, since those capture the number.
    ++runId_;
    if (!LocationDevice::servicesEnabled()) {
        // The service stays running after a refusal, so a later grant or position can reach it
        // without another start().
        deliverFailure(LocationError::make(LocationErrorCode::Denied));
        return;
    }
    const LocationAuthorization status = LocationDevice::authorization();
    if (status == LocationAuthorization::NotDetermined) {
        requestWhenInUseAuthorization();  // the answer brings the position, if any
        return;
    }
    if (!isAuthorized(status)) {
        deliverFailure(LocationError::make(LocationErrorCode::Denied));
        return;
    }
    if (auto l = LocationDevice::currentLocation()) deliverLocation(*l);
}

void LocationService::stop() {
    if (!running_) return;
    running_ = false;
    ++runId_;
}

}  // namespace platform
