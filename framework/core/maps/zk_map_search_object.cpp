/*
 * Turns plain request values into requests of the map-search client, and the client's answers back
 * into plain values for one weakly held delegate. A search checks its request, fills a client
 * request and hands it to send(), which makes this object the client's delegate just before
 * sending. Answers come in through onReverseGeocodeDone and onPoiSearchDone, which convert them
 * and call the delegate. Searching and answering release the mutex before calling out, so a
 * callback may search again or change the delegate without deadlock.
 */
#include "framework/core/maps/zk_map_search_object.h"

#include "framework/core/maps/search_centre.h"
#include "framework/core/zk_pub_shared_service.h"

using namespace platform::mapsearch;

const std::shared_ptr<ZKMapSearchObject>& ZKMapSearchObject::sharedSearch() {
    // A function-local static: made once, whichever threads come first.
    static const std::shared_ptr<ZKMapSearchObject> instance = [] {
        auto made = std::make_shared<ZKMapSearchObject>();
        // Runs before the static is set, so no caller gets the wrapper ahead of this step.
        made->initZKMapSearch();
        return made;
    }();
    return instance;
}

void ZKMapSearchObject::initZKMapSearch() {
    // Held over both the check and the creation, so two concurrent callers cannot each make a
    // client. An existing client stays, even one put in by setZkMapSearch.
    std::lock_guard lock(mutex_);
    if (zkMapSearch_) return;
    SearchServices::setApiKey(ZKPubSharedService::getZKMapViewKey().value_or(""));
    zkMapSearch_ = SearchAPI::create();
}

// Null is accepted: searches then return false until a client is set or initZKMapSearch makes one.
void ZKMapSearchObject::setZkMapSearch(std::shared_ptr<SearchAPI> search) {
    std::lock_guard lock(mutex_);
    zkMapSearch_ = std::move(search);
}

// Gives a strong reference that keeps the delegate alive while the caller uses it, or null once it
// has ended.
std::shared_ptr<ZKMapSearchObjectDelegate> ZKMapSearchObject::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void ZKMapSearchObject::setDelegate(std::weak_ptr<ZKMapSearchObjectDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// Models 0, 1 and those above 6 fall to the default list; model 6 is model 5's list plus three
// entries.
std::string ZKMapSearchObject::getSearchModelName(std::uint64_t model) {
    switch (model) {
        case 2: return "190300|190301|190302|190304|190305|190306|190307|190308|190309|190310";
        case 3: return "150903|150904|150905|150906";
        case 4: return "120300|120301|120302|120303|120304|100000";
        case 5:
            return "汽车服务|汽车销售|汽车维修|摩托车服务|餐饮服务|购物服务|生活服务|体育休闲服务|医疗保健服务|"
                   "住宿服务|商务住宅|政府机构及社会团体|科教文化服务|交通设施服务|金融保险服务|公司企业|道路附属设施";
        case 6:
            return "汽车服务|汽车销售|汽车维修|摩托车服务|餐饮服务|购物服务|生活服务|体育休闲服务|医疗保健服务|"
                   "住宿服务|风景名胜|商务住宅|政府机构及社会团体|科教文化服务|交通设施服务|金融保险服务|公司企业|"
                   "道路附属设施|地名地址信息|公共设施";
        default: return ZKMapSearchBaseObject::kDefaultTypes;
    }
}

// Only model 1 reads the request's own text. With model 3 the four codes of that model are sent,
// whatever `types` holds.
std::string ZKMapSearchObject::typesOf(const ZKMapSearchBaseObject& request) {
    return request.model == 1 ? request.types : getSearchModelName(request.model);
}

template <typename Send>
bool ZKMapSearchObject::send(Send send) {
    // A strong copy taken under the lock keeps the client alive through the call, even if
    // setZkMapSearch replaces it meanwhile.
    std::shared_ptr<SearchAPI> search;
    {
        std::lock_guard lock(mutex_);
        search = zkMapSearch_;
    }
    if (!search) return false;
    // The object is shared: take the delegate role back before every request.
    search->setDelegate(weak_from_this());
    return send(*search);
}

bool ZKMapSearchObject::searchReGeocode(const std::shared_ptr<const ZKMapReGeocodeObject>& request) {
    if (!request) return false;
    const auto centre = zk::searchCentre(request->centerLat, request->centerLon);
    if (!centre) return false;
    ReverseGeocodeRequest search;
    search.location = *centre;
    search.radius = request->radius;
    search.requireExtension = true;
    // Capturing by reference is enough, since send() runs the lambda before it returns.
    return send([&](SearchAPI& api) { return api.reverseGeocodeSearch(search); });
}

bool ZKMapSearchObject::searchPOIAround(const std::shared_ptr<const ZKMapPoiAroundObject>& request) {
    if (!request) return false;
    const auto centre = zk::searchCentre(request->centerLat, request->centerLon);
    // A latitude of 91 ends here, before the client or its delegate is touched.
    if (!centre) return false;
    AroundSearchRequest search;
    search.location = *centre;
    search.keywords = request->keyword;
    search.radius = request->radius;
    search.requireExtension = true;
    search.types = typesOf(*request);
    return send([&](SearchAPI& api) { return api.aroundSearch(search); });
}

// There is no centre to check, and the texts are not checked either: an empty keyword or city goes
// to the client as it is.
bool ZKMapSearchObject::searchPOIKeyword(const std::shared_ptr<const ZKMapPOIKeywordObject>& request) {
    if (!request) return false;
    KeywordSearchRequest search;
    search.keywords = request->keyword;
    search.city = request->cityName;
    search.requireExtension = true;
    search.sortrule = 0;
    search.types = typesOf(*request);
    return send([&](SearchAPI& api) { return api.keywordSearch(search); });
}

ZKMapPOIObject ZKMapSearchObject::poiObject(const Poi& poi) {
    ZKMapPOIObject object;
    object.name = poi.name;
    object.type = poi.type;
    object.lat = static_cast<float>(poi.location.latitude);
    object.lon = static_cast<float>(poi.location.longitude);
    object.address = poi.address;
    object.tel = poi.tel;
    object.distance = poi.distance;
    object.postcode = poi.postcode;
    object.province = poi.province;
    object.pcode = poi.pcode;
    object.cityName = poi.city;
    object.cityCode = poi.citycode;
    object.areaName = poi.district;
    object.areaCode = poi.adcode;
    return object;
}

namespace {

std::vector<ZKMapPOIObject> poiObjects(const std::vector<Poi>& pois) {
    std::vector<ZKMapPOIObject> objects;
    objects.reserve(pois.size());
    for (const auto& poi : pois) objects.push_back(ZKMapSearchObject::poiObject(poi));
    return objects;
}

// One non-empty text is enough, street and house number included; a street number's distance or
// location alone does not count.
bool hasAddress(const AddressComponent& a) {
    return !a.province.empty() || !a.city.empty() || !a.citycode.empty() || !a.district.empty() ||
           !a.adcode.empty() || !a.township.empty() || !a.neighborhood.empty() || !a.building.empty() ||
           !a.streetNumber.street.empty() || !a.streetNumber.number.empty();
}

}  // namespace

// An answer with two roads, no places and a city makes two calls: the roads, then the address.
void ZKMapSearchObject::onReverseGeocodeDone(const ReverseGeocodeRequest&, const ReverseGeocodeResponse& response) {
    // Each call asks for the delegate again: an earlier call may end it.
    if (!response.roads.empty()) {
        std::vector<ZKMapRoadObject> roads;
        roads.reserve(response.roads.size());
        for (const auto& road : response.roads)
            roads.push_back({road.id, road.name, road.distance, static_cast<float>(road.location.latitude),
                             static_cast<float>(road.location.longitude)});
        if (auto d = delegate()) d->ZKMapSearchObject_regeoZKMapRoad(roads);
    }
    if (!response.pois.empty()) {
        const auto pois = poiObjects(response.pois);
        if (auto d = delegate()) d->ZKMapSearchObject_regeoZKMapPOI(pois);
    }
    const auto& a = response.addressComponent;
    if (hasAddress(a)) {
        ZKMapAddressObject address;
        address.province = a.province;
        address.cityName = a.city;
        address.cityCode = a.citycode;
        address.areaName = a.district;
        address.areaCode = a.adcode;
        address.neighborhood = a.neighborhood;
        address.township = a.township;
        address.buildName = a.building;
        if (auto d = delegate()) d->ZKMapSearchObject_regeoAddress(address);
    }
}

// Serves both the around and the keyword search. An empty result still makes the call, with an
// empty list, unlike the parts of a reverse geocoding.
void ZKMapSearchObject::onPoiSearchDone(const SearchRequest&, const PoiSearchResponse& response) {
    const auto pois = poiObjects(response.pois);
    if (auto d = delegate()) d->ZKMapSearchObject_poiAround(pois);
}
