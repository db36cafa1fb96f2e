/*
 * Runs map searches against a fake HTTP server owned by the test and records what the old search
 * wrapper reports. SetUp points the service address at that server before the search key is given,
 * so searches started later go there. A test registers a reply with answer, starts a search and
 * then turns the loop with waitFor until the reply has been handled. The recorder stores a
 * callback's payload in a list of its kind and a short tag in calls, so content and order across
 * kinds can be checked separately.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/maps/zk_old_map_search_object.h"
#include "framework/core/zk_pub_shared_service.h"
#include "platform/bundle/settings.h"
#include "platform/mapsearch/search_api.h"
#include "platform/text/percent_escape.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

// A fresh home on the virtual clock whose map service is a fake server of
// the test's own ("/map" below it), with the framework's map key given.
class FrameworkMapsTest : public MainLoopTest {
protected:
    static constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

    void SetUp() override {
        MainLoopTest::SetUp();
        home_ = std::make_unique<SandboxHome>();
        platform::Settings::shared().setOverride("mapServiceBase", platform::Value(mapServer.url("/map")));
        platform::mapsearch::SearchServices::reset();
        // The key lives in process-wide services, so the reset before it drops whatever an earlier
        // test left there.
        platform::mapsearch::SearchServices::setApiKey(kKey);
        ZKPubSharedService::setZKMapViewkey(std::string(kKey));
    }
    void TearDown() override {
        // Cancelling comes before draining: callbacks already queued still run while the home and
        // the search object exist, and none is left over for the next test.
        search->cancelAllRequests();
        runUntilIdle();
        platform::mapsearch::SearchServices::reset();
        home_.reset();
        MainLoopTest::TearDown();
    }

    // Every request to the map service under `path` gets `body`.
    void answer(const std::string& path, const std::string& body) {
        mapServer.route("GET", "/map" + path, FakeHttpReply::json(body));
    }
    // The decoded fields of a request's query ("+" a space).
    static std::map<std::string, std::string> queryFields(const std::string& query) {
        // For "a=1+2&b=%2B&c" this gives a as "1 2" and b as "+", while c is skipped because it
        // has no equals sign. A name that comes twice keeps its last value.
        std::map<std::string, std::string> result;
        std::size_t start = 0;
        while (start < query.size()) {
            // For the last pair find returns npos, which min turns into the query's size; start
            // then becomes size + 1 and ends the loop.
            const std::size_t end = std::min(query.find('&', start), query.size());
            std::string pair = query.substr(start, end - start);
            // Plus signs become spaces before the percent decoding, so an escaped plus (%2B) stays
            // a plus.
            for (char& c : pair)
                if (c == '+') c = ' ';
            const std::size_t equals = pair.find('=');
            if (equals != std::string::npos)
                result[platform::percentDecode(pair.substr(0, equals))] = platform::percentDecode(pair.substr(equals + 1));
            start = end + 1;
        }
        return result;
    }
    // Waits in real time for the map service's answers to arrive.
    bool waitFor(const std::function<bool()>& condition) { return runUntil(condition, 10.0); }

    FakeHttpServer mapServer;
    std::shared_ptr<platform::mapsearch::SearchAPI> search = platform::mapsearch::SearchAPI::create();

private:
    std::unique_ptr<SandboxHome> home_;
};

// What an older screen hears from its wrapper, in order.
class OldSearchRecorder : public ZKOldMapSearchObjectDelegate {
public:
    std::vector<ZKOldMapPointAttr> cities;
    std::vector<std::vector<ZKParkPointAttr>> parks;
    std::vector<std::vector<ZKOldCollectPointAttr>> byKeyword;
    std::vector<std::vector<ZKOldCollectPointAttr>> byCoord;
    std::vector<std::string> failures;
    // One tag per callback of any kind, in order of arrival; the lists above cannot show how
    // callbacks of different kinds interleave.
    std::vector<std::string> calls;

    void ZKOldMapSearchObject_didGPSCityInfo(const ZKOldMapPointAttr& city) override {
        cities.push_back(city);
        calls.push_back("city");
    }
    void ZKOldMapSearchObject_didParkSearchInfo(const std::vector<ZKParkPointAttr>& list) override {
        parks.push_back(list);
        calls.push_back("park");
    }
    void ZKOldMapSearchObject_didBuildSearchInfoByKeyword(const std::vector<ZKOldCollectPointAttr>& list) override {
        byKeyword.push_back(list);
        calls.push_back("keyword");
    }
    void ZKOldMapSearchObject_didBuildSearchInfoByCoord(const std::vector<ZKOldCollectPointAttr>& list) override {
        byCoord.push_back(list);
        calls.push_back("coord");
    }
    void ZKOldMapSearchObject_didSearchFailInfo(const std::string& text) override {
        failures.push_back(text);
        // The text is part of the tag, so a comparison of calls checks the failure's wording too.
        calls.push_back("fail: " + text);
    }
};
