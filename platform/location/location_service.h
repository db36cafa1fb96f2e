#pragma once

#include <memory>
#include <optional>

#include "platform/location/location.h"

namespace platform {

class LocationService;

enum class LocationAuthorization { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

inline bool isAuthorized(LocationAuthorization status) {
    return status == LocationAuthorization::AuthorizedAlways || status == LocationAuthorization::AuthorizedWhenInUse;
}

class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    virtual void locationServiceDidUpdateLocation(LocationService&, const Location&) {}
    virtual void locationServiceDidFail(LocationService&, const LocationError&) {}
    virtual void locationServiceDidChangeAuthorization(LocationService&, LocationAuthorization) {}
    virtual void locationServiceDidUpdateHeading(LocationService&, double /*degreesFromNorth*/) {}
};

// The device's positioning: whether location services are on, what the user
// allowed, and where the device is. Tests and the device console set these;
// the application only reads them. Any thread; every effect on services is
// delivered on the main loop.
class LocationDevice {
public:
    static bool servicesEnabled();
    static void setServicesEnabled(bool enabled);

    static LocationAuthorization authorization();
    // As if the user changed the setting: every live service is told (and
    // running ones get the position when now allowed).
    static void setAuthorization(LocationAuthorization status);
    // What the user answers when asked while not determined (default
    // "when in use").
    static void setAuthorizationAnswer(LocationAuthorization status);

    // The device moves: running services get the position.
    static void setLocation(const Location& location);
    static void setCoordinate(const Coordinate& coordinate);
    static std::optional<Location> currentLocation();
    static void clearLocation();
    // Running services are told that positioning failed.
    static void fail(const LocationError& error);
    static void setHeading(double degreesFromNorth);

    // Services on, not determined, answer "when in use", no position.
    static void reset();
};

// A location service: start() and stop() updates to a delegate, on the main
// loop. An update is delivered only while the service runs (one that was
// queued when stop() came is dropped) and is at least distanceFilter()
// metres from the last one delivered. Starting while not determined asks the
// user first; while services are off or access is refused, start() reports
// LocationErrorCode::Denied. Main loop only.
class LocationService : public std::enable_shared_from_this<LocationService> {
public:
    static std::shared_ptr<LocationService> create();
    ~LocationService();

    void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) { delegate_ = std::move(delegate); }
    // Metres; 0 or less: every update.
    void setDistanceFilter(double meters) { distanceFilter_ = meters; }
    double distanceFilter() const { return distanceFilter_; }
    void setDesiredAccuracy(double meters) { desiredAccuracy_ = meters; }
    double desiredAccuracy() const { return desiredAccuracy_; }

    // Asks the user when the status is not determined; the delegate hears
    // the new status on the main loop. Otherwise nothing happens.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    void start();
    void stop();
    bool isRunning() const { return running_; }
    std::optional<Location> lastLocation() const { return last_; }

private:
    friend class LocationDevice;
    LocationService() = default;
    void deliverLocation(const Location& location);
    void deliverFailure(const LocationError& error);
    void deliverAuthorization(LocationAuthorization status);
    void deliverHeading(double heading);
    void request(LocationAuthorization wanted);

    std::weak_ptr<LocationServiceDelegate> delegate_;
    double distanceFilter_ = 0;
    double desiredAccuracy_ = 10;
    bool running_ = false;
    unsigned long long runId_ = 0;  // changes at every start and stop
    std::optional<Location> last_;
};

}  // namespace platform
