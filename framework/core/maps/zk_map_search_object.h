#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/maps/zk_map_search_models.h"
#include "platform/mapsearch/search_api.h"

// What the typed searches of ZKMapSearchObject answer; every call optional.
// A reverse geocoding answers roads, then places, then the address, each only
// when the answer holds it; a place search answers poiAround.
class ZKMapSearchObjectDelegate {
public:
    virtual ~ZKMapSearchObjectDelegate() = default;
    virtual void ZKMapSearchObject_regeoZKMapRoad(const std::vector<ZKMapRoadObject>& /*roads*/) {}
    virtual void ZKMapSearchObject_regeoZKMapPOI(const std::vector<ZKMapPOIObject>& /*pois*/) {}
    virtual void ZKMapSearchObject_regeoAddress(const ZKMapAddressObject& /*address*/) {}
    virtual void ZKMapSearchObject_poiAround(const std::vector<ZKMapPOIObject>& /*pois*/) {}
};

// The framework's one search object of the map-search client, given the
// framework's map key when it is made, and three typed searches over it.
// The search object is shared: every map screen and the older wrapper make
// themselves its delegate before they search, and so does each typed search
// here. Searches may be sent from any thread; the delegate (held weakly)
// hears the answers on the main loop. Failures give no call.
class ZKMapSearchObject : public platform::mapsearch::SearchDelegate,
                          public std::enable_shared_from_this<ZKMapSearchObject> {
public:
    // The one wrapper, made (with its search object) at the first call from
    // whatever thread.
    static const std::shared_ptr<ZKMapSearchObject>& sharedSearch();

    // Makes the search object, giving the client the map key first, when
    // there is none yet.
    void initZKMapSearch();
    const std::shared_ptr<platform::mapsearch::SearchAPI>& zkMapSearch() const { return zkMapSearch_; }
    void setZkMapSearch(std::shared_ptr<platform::mapsearch::SearchAPI> search);

    std::shared_ptr<ZKMapSearchObjectDelegate> delegate() const;
    void setDelegate(std::weak_ptr<ZKMapSearchObjectDelegate> delegate);

    // The category text of a model (model 1 sends the request's own types).
    static std::string getSearchModelName(std::uint64_t model);

    // False, sending nothing, without a request, without a search object, or
    // for a centre that is not finite or not on the globe.
    bool searchReGeocode(const std::shared_ptr<const ZKMapReGeocodeObject>& request);
    bool searchPOIAround(const std::shared_ptr<const ZKMapPoiAroundObject>& request);
    bool searchPOIKeyword(const std::shared_ptr<const ZKMapPOIKeywordObject>& request);

    static std::string zkSearchVersion() { return "1.0.1"; }

    // The answers' readings (public for scripted answers in tests).
    static ZKMapPOIObject poiObject(const platform::mapsearch::Poi& poi);
    void onReverseGeocodeDone(const platform::mapsearch::ReverseGeocodeRequest& request,
                              const platform::mapsearch::ReverseGeocodeResponse& response) override;
    void onPoiSearchDone(const platform::mapsearch::SearchRequest& request,
                         const platform::mapsearch::PoiSearchResponse& response) override;

private:
    template <typename Send>
    bool send(Send send);
    static std::string typesOf(const ZKMapSearchBaseObject& request);

    mutable std::mutex mutex_;
    std::shared_ptr<platform::mapsearch::SearchAPI> zkMapSearch_;
    std::weak_ptr<ZKMapSearchObjectDelegate> delegate_;
};
