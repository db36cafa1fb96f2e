/*
 * Sends searches through a search object that others may also use, and picks out the answers that
 * are its own. A search checks its input, stamps a fresh mark on the request, records mark and
 * pending type, makes this wrapper the search object's delegate and then sends. The answer
 * callbacks compare marks, drop what does not match, and pass the converted result or a failure
 * text to the weakly held delegate. City and building lookups by point share one mark and one
 * type; parking and keyword searches have a mark each but share one type.
 */
#include "framework/core/maps/zk_old_map_search_object.h"

#include <atomic>

#include "framework/core/maps/search_centre.h"

using namespace platform::mapsearch;

namespace {

// Marks are unique in the process, so no wrapper takes another's answer.
unsigned long long nextTag() {
    // Incrementing first makes the first mark 1, which leaves 0 free to mean that nothing is
    // waiting.
    static std::atomic<unsigned long long> counter{0};
    return ++counter;
}

constexpr int kSortByWeight = 1;

ZKOldMapSearchObjectDelegate::Search searchOf(ZKOldMapSearchObject::PlaceSearchType kind) {
    return kind == ZKOldMapSearchObject::kPlacePark ? ZKOldMapSearchObjectDelegate::Search::Park
                                                    : ZKOldMapSearchObjectDelegate::Search::Keyword;
}

// The centre of a point search: none for a missing request or a latitude or
// longitude of 0 or not on the globe.
std::optional<platform::Coordinate> pointOf(const std::shared_ptr<const ZKOldMapSearchAttr>& request) {
    if (!request || request->lat == 0 || request->lon == 0) return std::nullopt;
    return zk::searchCentre(request->lat, request->lon);
}

// An absent text is not an empty one: nullopt passes this test, and an absent keyword is then sent
// as empty text.
bool isEmptyText(const std::optional<std::string>& text) { return text && text->empty(); }

// Leaves distance at 0 for the fill step, because it holds metres for buildings but a pin number
// for parking places.
void fillRegion(ZKOldMapPointAttr& point, const Poi& poi) {
    point.province = poi.province;
    point.provincode = poi.pcode;
    point.cityname = poi.city;
    point.citycode = poi.citycode;
    point.areaname = poi.district;
    point.areacode = poi.adcode;
    point.lat = static_cast<float>(poi.location.latitude);
    point.lon = static_cast<float>(poi.location.longitude);
}

// Places without a usable location are left out.
template <typename Point, typename Fill>
std::vector<Point> pointsOf(const std::vector<Poi>& pois, Fill fill) {
    std::vector<Point> points;
    points.reserve(pois.size());
    for (const auto& poi : pois) {
        if (!poi.location.isValid()) continue;
        Point point;
        fillRegion(point, poi);
        // The number counts kept places from 1: with the second of three places skipped, the
        // others get 1 and 2.
        fill(point, poi, points.size() + 1);
        points.push_back(std::move(point));
    }
    return points;
}

// A keyword search has no centre to measure from, so its buildings keep distance 0.
std::vector<ZKOldCollectPointAttr> buildingsOf(const std::vector<Poi>& pois, bool withDistance) {
    return pointsOf<ZKOldCollectPointAttr>(pois, [withDistance](ZKOldCollectPointAttr& point, const Poi& poi, size_t) {
        point.buildname = poi.name;
        point.address = poi.address;
        if (withDistance) point.distance = poi.distance;
    });
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. Shared ownership is needed for
// weak_from_this to give the search object a live link.
std::shared_ptr<ZKOldMapSearchObject> ZKOldMapSearchObject::create() {
    return std::shared_ptr<ZKOldMapSearchObject>(new ZKOldMapSearchObject());
}

ZKOldMapSearchObject::~ZKOldMapSearchObject() {
    // Our own link in the search object is dead by now; clear it unless
    // another user took the object meanwhile.
    if (zkSearch_ && !zkSearch_->delegate()) zkSearch_->setDelegate({});
}

void ZKOldMapSearchObject::initZKSearch(const std::shared_ptr<SearchAPI>& search) {
    if (!search) return;
    zkSearch_ = search;
    zkSearch_->setDelegate(weak_from_this());
}

void ZKOldMapSearchObject::clearZKSearch() {
    if (!zkSearch_) return;
    if (zkSearch_->delegate().get() == static_cast<SearchDelegate*>(this)) zkSearch_->setDelegate({});
    zkSearch_.reset();
}

// The common end of both lookups by point. The caller must already have checked pointOf(request)
// and zkSearch_, as both are dereferenced here without a test.
std::uint64_t ZKOldMapSearchObject::sendReGeocode(const std::shared_ptr<const ZKOldMapSearchAttr>& request,
                                                  RegeoSearchType type) {
    ReverseGeocodeRequest search;
    search.location = *pointOf(request);
    search.radius = request->radius;
    search.requireExtension = true;
    search.tag = nextTag();
    gpsReGeo_ = search;
    regeoSearchType_ = type;
    // Mark and type are in place before the send, so even an answer arriving during the call would
    // match.
    regeoWaiting_ = search.tag;
    zkSearch_->setDelegate(weak_from_this());
    zkSearch_->reverseGeocodeSearch(search);
    return kSent;
}

// A refused request leaves a pending lookup alone; a valid one ends it, even when there turns out
// to be no search object.
std::uint64_t ZKOldMapSearchObject::searchGPSCityNameByCoord(const std::shared_ptr<const ZKOldMapSearchAttr>& request) {
    if (!pointOf(request)) return kRejected;
    // The pending one is abandoned: its answer no longer counts.
    regeoSearchType_ = kRegeoNone;
    regeoWaiting_ = 0;
    if (!zkSearch_) return kNoSearch;
    return sendReGeocode(request, kRegeoCity);
}

// Gives way to a pending lookup of either kind: with a city lookup waiting this returns 3 and
// changes nothing.
std::uint64_t ZKOldMapSearchObject::searchBuildInfoByCoord(const std::shared_ptr<const ZKOldMapSearchAttr>& request) {
    if (!pointOf(request)) return kRejected;
    if (regeoSearchType_ != kRegeoNone) return kBusy;
    if (!zkSearch_) return kNoSearch;
    return sendReGeocode(request, kRegeoBuilding);
}

std::uint64_t ZKOldMapSearchObject::searchParkInfo(const std::shared_ptr<const ZKOldMapSearchAttr>& request) {
    const auto centre = pointOf(request);
    if (!centre || isEmptyText(request->cityName) || isEmptyText(request->keyWord)) return kRejected;
    // Reset after the refusals, so a rejected request keeps the former pending type, while
    // kNoSearch leaves none.
    placeSearchType_ = kPlaceNone;
    if (!zkSearch_) return kNoSearch;
    AroundSearchRequest search;
    search.location = *centre;
    search.radius = request->radius;
    search.keywords = request->keyWord.value_or("");
    search.sortrule = kSortByWeight;
    search.requireExtension = true;
    search.tag = nextTag();
    poiAroudSearch_ = search;
    placeSearchType_ = kPlacePark;
    // Overwriting the mark drops the answer to an earlier parking search; a waiting keyword search
    // has its own mark and is still answered.
    parkWaiting_ = search.tag;
    zkSearch_->setDelegate(weak_from_this());
    zkSearch_->aroundSearch(search);
    return kSent;
}

std::uint64_t ZKOldMapSearchObject::searchBuildInfoByKeyword(const std::shared_ptr<const ZKOldMapSearchAttr>& request) {
    if (!request || isEmptyText(request->cityName) || isEmptyText(request->keyWord)) return kRejected;
    placeSearchType_ = kPlaceNone;
    if (!zkSearch_) return kNoSearch;
    KeywordSearchRequest search;
    search.keywords = request->keyWord.value_or("");
    search.city = request->cityName.value_or("");
    search.sortrule = kSortByWeight;
    search.requireExtension = true;
    search.tag = nextTag();
    poiKeywordSearch_ = search;
    placeSearchType_ = kPlaceBuilding;
    keywordWaiting_ = search.tag;
    zkSearch_->setDelegate(weak_from_this());
    zkSearch_->keywordSearch(search);
    return kSent;
}

// The kind comes from the request, not from placeSearchType_, which follows the latest place
// search: parking then keyword leaves 2 there, yet the parking answer is still read as parking.
std::optional<ZKOldMapSearchObject::PlaceSearchType> ZKOldMapSearchObject::takePlaceAnswer(
    const SearchRequest& request) {
    const auto take = [&request](unsigned long long& waiting) {
        // The test for 0 keeps a request tagged 0 from matching when nothing waits. Clearing the
        // mark below makes a second answer to the same request fail.
        if (waiting == 0 || request.tag != waiting) return false;
        waiting = 0;
        return true;
    };
    if (request.kind() == SearchKind::Around && take(parkWaiting_)) return kPlacePark;
    if (request.kind() == SearchKind::Keyword && take(keywordWaiting_)) return kPlaceBuilding;
    return std::nullopt;
}

// Clears the mark but leaves regeoSearchType_ to the caller, which may still need to read which
// lookup was answered.
bool ZKOldMapSearchObject::takeReGeocodeAnswer(const SearchRequest& request) {
    if (request.kind() != SearchKind::ReverseGeocode || regeoWaiting_ == 0 || request.tag != regeoWaiting_)
        return false;
    regeoWaiting_ = 0;
    return true;
}

// Resets its own kind alone: if a keyword search followed a parking search, the parking answer
// leaves the type at 2 for the later search.
void ZKOldMapSearchObject::endPlace(PlaceSearchType kind) {
    if (placeSearchType_ == kind) placeSearchType_ = kPlaceNone;
}

void ZKOldMapSearchObject::fail(const std::string& text, ZKOldMapSearchObjectDelegate::Search search) const {
    if (auto d = delegate()) d->ZKOldMapSearchObject_didSearchFailInfoOfSearch(text, search);
}

void ZKOldMapSearchObject::onReverseGeocodeDone(const ReverseGeocodeRequest& request,
                                                const ReverseGeocodeResponse& response) {
    if (!takeReGeocodeAnswer(request)) return;
    const auto type = regeoSearchType_;
    // Reset before the delegate is called, so a callback that starts a building lookup is not
    // refused with kBusy. It comes before the delegate test so that the lookup also ends when
    // nobody listens.
    regeoSearchType_ = kRegeoNone;
    auto d = delegate();
    if (!d) return;
    if (type == kRegeoBuilding) {
        d->ZKOldMapSearchObject_didBuildSearchInfoByCoord(buildingsOf(response.pois, true));
    } else if (type == kRegeoCity) {
        const auto& a = response.addressComponent;
        ZKOldMapPointAttr city;
        city.province = a.province;
        city.cityname = a.city;
        city.citycode = a.citycode;
        city.areaname = a.district;
        city.areacode = a.adcode;
        city.township = a.township;
        city.street = a.streetNumber.street;
        city.housenumber = a.streetNumber.number;
        // Without this location lat and lon stay 0, which the point searches refuse as a centre.
        if (a.streetNumber.location) {
            city.lat = static_cast<float>(a.streetNumber.location->latitude);
            city.lon = static_cast<float>(a.streetNumber.location->longitude);
        }
        city.distance = a.streetNumber.distance;
        d->ZKOldMapSearchObject_didGPSCityInfo(city);
    }
}

void ZKOldMapSearchObject::onPoiSearchDone(const SearchRequest& request, const PoiSearchResponse& response) {
    const auto kind = takePlaceAnswer(request);
    if (!kind) return;
    auto d = delegate();
    if (!d) return endPlace(*kind);
    // An empty answer leaves the pending type as it was.
    if (response.pois.empty())
        return d->ZKOldMapSearchObject_didSearchFailInfoOfSearch("搜索结果为空", searchOf(*kind));
    // Done before the delegate call, so a search of the same kind started in the callback does not
    // have its type wiped afterwards.
    endPlace(*kind);
    if (*kind == kPlaceBuilding) return d->ZKOldMapSearchObject_didBuildSearchInfoByKeyword(buildingsOf(response.pois, false));
    d->ZKOldMapSearchObject_didParkSearchInfo(
        pointsOf<ZKParkPointAttr>(response.pois, [](ZKParkPointAttr& park, const Poi& poi, size_t number) {
            park.parkname = poi.name;
            park.address = poi.address;
            // The place's position in the list, not the metres the service reports.
            park.distance = static_cast<std::int64_t>(number);
            park.state = "未知";
            park.empty = "0";
            park.price = "未知";
        }));
}

void ZKOldMapSearchObject::onSearchFailed(const SearchRequest& request, const SearchError&) {
    // Both take functions check the request's kind, so at most one claims the failure. The failure
    // of a superseded search matches neither and is ignored.
    if (takeReGeocodeAnswer(request)) {
        regeoSearchType_ = kRegeoNone;
        return fail("搜索失败", ZKOldMapSearchObjectDelegate::Search::ReGeocode);
    }
    const auto kind = takePlaceAnswer(request);
    if (!kind) return;
    endPlace(*kind);
    fail(*kind == kPlacePark ? "停车位搜索失败" : "建筑信息搜索失败", searchOf(*kind));
}
