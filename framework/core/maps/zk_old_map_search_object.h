#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/maps/zk_old_map_search_models.h"
#include "platform/mapsearch/search_api.h"

// What the older search wrapper answers; every call optional.
class ZKOldMapSearchObjectDelegate {
public:
    virtual ~ZKOldMapSearchObjectDelegate() = default;
    virtual void ZKOldMapSearchObject_didGPSCityInfo(const ZKOldMapPointAttr& /*city*/) {}
    virtual void ZKOldMapSearchObject_didParkSearchInfo(const std::vector<ZKParkPointAttr>& /*parks*/) {}
    virtual void ZKOldMapSearchObject_didBuildSearchInfoByKeyword(const std::vector<ZKOldCollectPointAttr>&) {}
    virtual void ZKOldMapSearchObject_didBuildSearchInfoByCoord(const std::vector<ZKOldCollectPointAttr>&) {}
    virtual void ZKOldMapSearchObject_didSearchFailInfo(const std::string& /*text*/) {}
    // The same failure with the search it ends, for a screen that answers
    // them apart (an empty parking result is not a keyword search without
    // matches); by default the text alone is reported.
    enum class Search { ReGeocode, Park, Keyword };
    virtual void ZKOldMapSearchObject_didSearchFailInfoOfSearch(const std::string& text, Search /*search*/) {
        ZKOldMapSearchObject_didSearchFailInfo(text);
    }
};

// The older map screens' search wrapper, one per screen, over the shared
// search object: the city of a point, buildings around a point, buildings by
// keyword in a city and parking places around a point, each answered as a
// list of the framework's points or a short failure text.
//
// It keeps the place search (parking or buildings by keyword) and the
// reverse geocoding (city or buildings around) it has pending. Each request
// carries a mark of its own, and an answer is handled as the kind of the
// request it answers, only for the latest request of that kind: a late
// answer to an earlier search is dropped, never read as a later search's
// kind. Every failure ends the pending type of its request. The delegate is
// held weakly, so a screen and its wrapper can keep each other. Main loop
// only; make it with create() (the search object holds it weakly too).
class ZKOldMapSearchObject : public platform::mapsearch::SearchDelegate,
                             public std::enable_shared_from_this<ZKOldMapSearchObject> {
public:
    // The searches' status: sent, request refused, no search object,
    // another reverse geocoding pending (buildings around a point only).
    enum Status : std::uint64_t { kSent = 0, kRejected = 1, kNoSearch = 2, kBusy = 3 };
    enum PlaceSearchType : std::uint64_t { kPlaceNone = 0, kPlacePark = 1, kPlaceBuilding = 2 };
    enum RegeoSearchType : std::uint64_t { kRegeoNone = 0, kRegeoCity = 1, kRegeoBuilding = 2 };

    static std::shared_ptr<ZKOldMapSearchObject> create();
    ~ZKOldMapSearchObject() override;

    // Attaches the search object (none changes nothing) and becomes its delegate.
    void initZKSearch(const std::shared_ptr<platform::mapsearch::SearchAPI>& search);
    // Detaches, clearing the search object's delegate while it is still this
    // wrapper.
    void clearZKSearch();
    const std::shared_ptr<platform::mapsearch::SearchAPI>& zkSearch() const { return zkSearch_; }

    std::shared_ptr<ZKOldMapSearchObjectDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZKOldMapSearchObjectDelegate> delegate) { delegate_ = std::move(delegate); }

    // A request with a latitude or longitude of 0 (or one not finite or out
    // of range) is refused by the three point searches.
    std::uint64_t searchGPSCityNameByCoord(const std::shared_ptr<const ZKOldMapSearchAttr>& request);
    std::uint64_t searchBuildInfoByCoord(const std::shared_ptr<const ZKOldMapSearchAttr>& request);
    std::uint64_t searchParkInfo(const std::shared_ptr<const ZKOldMapSearchAttr>& request);
    std::uint64_t searchBuildInfoByKeyword(const std::shared_ptr<const ZKOldMapSearchAttr>& request);

    std::uint64_t placeSearchType() const { return placeSearchType_; }
    std::uint64_t regeoSearchType() const { return regeoSearchType_; }

    // The requests last sent, each with the mark its answer carries.
    const std::optional<platform::mapsearch::ReverseGeocodeRequest>& gpsReGeo() const { return gpsReGeo_; }
    const std::optional<platform::mapsearch::AroundSearchRequest>& poiAroudSearch() const { return poiAroudSearch_; }
    const std::optional<platform::mapsearch::KeywordSearchRequest>& poiKeywordSearch() const {
        return poiKeywordSearch_;
    }

    // The search object's answers.
    void onReverseGeocodeDone(const platform::mapsearch::ReverseGeocodeRequest& request,
                              const platform::mapsearch::ReverseGeocodeResponse& response) override;
    void onPoiSearchDone(const platform::mapsearch::SearchRequest& request,
                         const platform::mapsearch::PoiSearchResponse& response) override;
    void onSearchFailed(const platform::mapsearch::SearchRequest& request,
                        const platform::mapsearch::SearchError& error) override;

private:
    ZKOldMapSearchObject() = default;
    std::uint64_t sendReGeocode(const std::shared_ptr<const ZKOldMapSearchAttr>& request, RegeoSearchType type);
    // The kind of a place answer that counts (the latest of its kind, still
    // unanswered), taking it as answered; none for any other.
    std::optional<PlaceSearchType> takePlaceAnswer(const platform::mapsearch::SearchRequest& request);
    bool takeReGeocodeAnswer(const platform::mapsearch::SearchRequest& request);
    void endPlace(PlaceSearchType kind);
    void fail(const std::string& text, ZKOldMapSearchObjectDelegate::Search search) const;

    std::shared_ptr<platform::mapsearch::SearchAPI> zkSearch_;
    std::weak_ptr<ZKOldMapSearchObjectDelegate> delegate_;
    std::optional<platform::mapsearch::ReverseGeocodeRequest> gpsReGeo_;
    std::optional<platform::mapsearch::AroundSearchRequest> poiAroudSearch_;
    std::optional<platform::mapsearch::KeywordSearchRequest> poiKeywordSearch_;
    std::uint64_t placeSearchType_ = kPlaceNone;
    std::uint64_t regeoSearchType_ = kRegeoNone;
    // The marks of the requests still waiting for their answer (0: none).
    unsigned long long regeoWaiting_ = 0;
    unsigned long long parkWaiting_ = 0;
    unsigned long long keywordWaiting_ = 0;
};
