#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/location/location.h"
#include "platform/runtime/clock.h"

namespace platform {

class ReverseGeocoder;

inline constexpr int kGeocodeSuccess = 0;
inline constexpr int kGeocodeNoResult = 1;   // nothing known at that point
inline constexpr int kGeocodeNetworkError = 2;  // the map service did not answer

struct AddressComponents {
    std::string province;
    std::string city;
    std::string district;
    std::string street;
    std::string streetNumber;
};

struct ReverseGeocodeResult {
    int errorCode = kGeocodeNoResult;
    Coordinate location;      // the point asked about
    std::string address;      // the full address text
    std::string name;         // short name of the place; the address when none was given
    AddressComponents components;
};

class ReverseGeocoderDelegate {
public:
    virtual ~ReverseGeocoderDelegate() = default;
    virtual void reverseGeocoderDidAnswer(ReverseGeocoder&, const ReverseGeocodeResult&) = 0;
};

// Turns a point into an address: first from a table that tests and the
// device console fill (answer(); the nearest entry within that entry's
// radius), then, once the search service has its key, from the map
// service's reverse geocoding (outside its districts: kGeocodeNoResult; no
// answer: kGeocodeNetworkError). Without a key or an entry every point
// answers kGeocodeNoResult. Answers come on a later turn of the main loop (after
// answerDelay()), in the order asked; each request gets exactly one answer
// unless cancel() dropped it. Main loop only, except the table setters.
class ReverseGeocoder : public std::enable_shared_from_this<ReverseGeocoder> {
public:
    using Completion = std::function<void(const ReverseGeocodeResult&)>;

    static std::shared_ptr<ReverseGeocoder> create();

    void setDelegate(std::weak_ptr<ReverseGeocoderDelegate> delegate) { delegate_ = std::move(delegate); }
    // Answers through the delegate. False (nothing will come) for a point
    // that is not a valid coordinate.
    bool reverseGeocode(const Coordinate& point);
    // Answers through `completion` instead.
    bool reverseGeocode(const Coordinate& point, Completion completion);
    // Drops the answers still to come.
    void cancel();
    bool isGeocoding() const { return pending_ > 0; }

    // --- the table ---
    static void answer(const Coordinate& point, ReverseGeocodeResult result, double radiusMeters = 50);
    // Adds the entries of a JSON table: an array of objects with "lat",
    // "lon" (numbers), "address" (text) and an optional "radius" in metres;
    // an entry without a valid point or an address is skipped. The number
    // of entries added (0 for a missing or malformed file).
    static int loadAnswers(const std::string& jsonPath);
    static void clearAnswers();
    static void setAnswerDelay(TimeInterval seconds);
    static ReverseGeocodeResult lookUp(const Coordinate& point);

private:
    ReverseGeocoder() = default;
    bool ask(const Coordinate& point, Completion completion);

    std::weak_ptr<ReverseGeocoderDelegate> delegate_;
    unsigned long long generation_ = 0;
    int pending_ = 0;
};

}  // namespace platform
