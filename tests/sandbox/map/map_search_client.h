/*
 * Gives the map tests an in-process sandbox and turns the SDK's callback searches into plain
 * return values. The fixture points the settings at its server, sets the map key and makes a
 * recorder the client's delegate. A test sends through `ask` or `failure`, which clear the
 * recorder, run the main loop until the delegate has stored an answer and unpack it. Both share
 * the one recorder, so searches must be made one after another.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/bundle/settings.h"
#include "platform/mapsearch/search_api.h"
#include "sandbox/core/context.h"
#include "sandbox/sandbox.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

// Waits for the one answer of a search sent through the SDK's client: the
// response, or the failure the delegate heard.
class AnswerRecorder : public platform::mapsearch::SearchDelegate {
public:
    using Error = platform::mapsearch::SearchError;
    // Empty means that no answer has come yet, which is the condition the waits below poll.
    std::optional<std::variant<platform::mapsearch::ReverseGeocodeResponse, platform::mapsearch::PoiSearchResponse,
                               platform::mapsearch::RouteResponse, platform::mapsearch::TrafficResponse, Error>>
        answer;
    int answers = 0;

    void onReverseGeocodeDone(const platform::mapsearch::ReverseGeocodeRequest&,
                              const platform::mapsearch::ReverseGeocodeResponse& r) override { take(r); }
    void onPoiSearchDone(const platform::mapsearch::SearchRequest&, const platform::mapsearch::PoiSearchResponse& r) override {
        take(r);
    }
    void onRouteSearchDone(const platform::mapsearch::SearchRequest&, const platform::mapsearch::RouteResponse& r) override {
        take(r);
    }
    void onTrafficSearchDone(const platform::mapsearch::TrafficRectRequest&,
                             const platform::mapsearch::TrafficResponse& r) override {
        take(r);
    }
    void onSearchFailed(const platform::mapsearch::SearchRequest&, const Error& e) override { take(e); }

private:
    // Copies the value, since the delegate receives just a reference. The type of `value` picks
    // the variant's alternative, and a later answer replaces an earlier one.
    template <typename T>
    void take(const T& value) {
        answer = value;
        ++answers;
    }
};

// An in-process sandbox whose map service the SDK's client asks, with the
// deployment's map key.
class MapServiceTest : public MainLoopTest {
protected:
    // The settings are pointed at the server before the map key is read from them, and old service
    // state is reset before the key is set, so that this test's key is the one in force.
    void SetUp() override {
        MainLoopTest::SetUp();
        ASSERT_TRUE(server.started());
        server.pointSettingsHere();
        platform::mapsearch::SearchServices::reset();
        platform::mapsearch::SearchServices::setApiKey(platform::Settings::shared().string("frameworkMapKey"));
        api->setDelegate(recorder);
    }
    // The key is held statically and would otherwise stay set for the next test.
    void TearDown() override {
        platform::mapsearch::SearchServices::reset();
        MainLoopTest::TearDown();
    }

    // Sends with `send` and waits for the answer of type T (failing the test
    // on any other answer).
    template <typename T, typename Send>
    std::optional<T> ask(Send send) {
        // Cleared before sending: an old answer would end the wait at once, and clearing
        // afterwards could drop an answer that came during the call.
        recorder->answer.reset();
        send(*api);
        // An expectation, because googletest's fatal assertions cannot be used in a function that
        // returns a value; the next line handles the missing answer.
        EXPECT_TRUE(runUntil([&] { return recorder->answer.has_value(); }, 10.0)) << "no answer";
        if (!recorder->answer) return std::nullopt;
        // Returns a copy, so a reply stays valid when the next search clears the recorder. Tests
        // that compare two hours rely on this.
        if (auto* value = std::get_if<T>(&*recorder->answer)) return *value;
        if (auto* error = std::get_if<AnswerRecorder::Error>(&*recorder->answer))
            ADD_FAILURE() << "the search failed: " << error->info;
        else
            ADD_FAILURE() << "an answer of another kind";
        return std::nullopt;
    }
    // The reverse of `ask`: an error is the wanted answer, and a successful response of any type
    // fails the test.
    std::optional<AnswerRecorder::Error> failure(const std::function<void(platform::mapsearch::SearchAPI&)>& send) {
        recorder->answer.reset();
        send(*api);
        EXPECT_TRUE(runUntil([&] { return recorder->answer.has_value(); }, 10.0)) << "no answer";
        if (!recorder->answer) return std::nullopt;
        if (auto* error = std::get_if<AnswerRecorder::Error>(&*recorder->answer)) return *error;
        ADD_FAILURE() << "the search succeeded";
        return std::nullopt;
    }

    // Stores the minute of the day, so 8:15 becomes 8 * 60 + 15 = 495. It is written straight into
    // the running sandbox and holds for the searches that follow.
    void pinTraffic(int hours, int minutes) { server.sandbox().context().trafficMinute = hours * 60 + minutes; }

    // Members are built in this order and destroyed in reverse, so the home exists before the
    // server and outlives it.
    SandboxHome home;
    SandboxServer server;
    std::shared_ptr<platform::mapsearch::SearchAPI> api = platform::mapsearch::SearchAPI::create();
    std::shared_ptr<AnswerRecorder> recorder = std::make_shared<AnswerRecorder>();
};
