#include <gtest/gtest.h>

#include "platform/mapsearch/search_replies.h"

using namespace platform::mapsearch;

namespace {

template <typename T>
SearchErrorCode codeOf(const Read<T>& read) {
    const auto* error = std::get_if<SearchError>(&read);
    return error ? error->code : static_cast<SearchErrorCode>(-1);
}

TEST(MapSearchReplies, EveryWrongShapeIsABadReplyAndARefusalKeepsItsInfo) {
    struct Case {
        const char* body;
        SearchErrorCode code;
    };
    const Case cases[] = {
        {"<html>502</html>", SearchErrorCode::BadReply},
        {"[]", SearchErrorCode::BadReply},
        {R"({"info":"OK","pois":[]})", SearchErrorCode::BadReply},  // no status
        {R"({"status":"1","count":"1"})", SearchErrorCode::BadReply},  // no list
        {R"({"status":"1","pois":{}})", SearchErrorCode::BadReply},
        {R"({"status":"1","pois":[{"name":"甲","location":"120.1,nan"}]})", SearchErrorCode::BadReply},
        {R"({"status":"1","pois":[{"name":"甲","location":"120.1,inf"}]})", SearchErrorCode::BadReply},
        {R"({"status":"1","pois":[{"name":"甲","location":"120.1,91"}]})", SearchErrorCode::BadReply},
        {R"({"status":"1","pois":[{"name":"甲","location":"120.1"}]})", SearchErrorCode::BadReply},
        {R"({"status":"1","pois":[{"name":7,"location":"120.1,30.2"}]})", SearchErrorCode::BadReply},
        {R"({"status":"1","count":"many","pois":[]})", SearchErrorCode::BadReply},
        {R"({"status":"0","info":"INVALID_USER_KEY"})", SearchErrorCode::Refused},
    };
    for (const Case& c : cases) EXPECT_EQ(codeOf(readPoiSearchReply(c.body)), c.code) << c.body;
    const auto refusal = readPoiSearchReply(R"({"status":"0","info":"DAILY_QUERY_OVER_LIMIT"})");
    EXPECT_EQ(std::get<SearchError>(refusal).info, "DAILY_QUERY_OVER_LIMIT");
}

TEST(MapSearchReplies, ARouteWithOneBadPointOrStatusIsRefusedWhole) {
    const std::string good = R"({"status":"1","count":"1","route":{"origin":"120.15,30.27","destination":"120.16,30.28",
        "paths":[{"distance":"100","duration":"20","steps":[{"road":"文三路","distance":"100","duration":"20",
        "polyline":"120.15,30.27;120.16,30.28","tmcs":[{"distance":"100","status":"2"}]}]}]}})";
    const auto read = readRouteReply(good);
    ASSERT_TRUE(std::holds_alternative<RouteResponse>(read));
    const auto& step = std::get<RouteResponse>(read).paths.at(0).steps.at(0);
    ASSERT_EQ(step.points.size(), 2u);
    EXPECT_DOUBLE_EQ(step.points[1].latitude, 30.28);
    EXPECT_EQ(step.tmcs.at(0).status, 2);

    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"120.16,30.28\"", "120.16,1e999\""},        // an infinite latitude
             {"120.15,30.27;", "120.15,30.27;;"},       // an empty point
             {"\"status\":\"2\"", "\"status\":\"9\""},  // a traffic state that is none
             {"\"origin\":\"120.15,30.27\"", "\"origin\":\"\""}}) {
        std::string bad = good;
        const auto at = bad.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bad.replace(at, from.size(), to);
        EXPECT_EQ(codeOf(readRouteReply(bad)), SearchErrorCode::BadReply) << to;
    }
}

TEST(MapSearchReplies, AnAddressOutsideTheServiceAreaReadsEmpty) {
    const auto read = readReverseGeocodeReply(
        R"({"status":"1","regeocode":{"formatted_address":[],"addressComponent":{"province":[],"city":[],"streetNumber":{"street":"","number":"","location":"","distance":""}}}})");
    ASSERT_TRUE(std::holds_alternative<ReverseGeocodeResponse>(read));
    const auto& reply = std::get<ReverseGeocodeResponse>(read);
    EXPECT_EQ(reply.formattedAddress, "");
    EXPECT_FALSE(reply.addressComponent.streetNumber.location);
    EXPECT_EQ(codeOf(readReverseGeocodeReply(R"({"status":"1"})")), SearchErrorCode::BadReply);
}

TEST(MapSearchReplies, TrafficRoadsNeedADirectionAStateAndALine) {
    const std::string good = R"({"status":"1","trafficinfo":{"roads":[{"id":"3","name":"文三路","direction":"backward",
        "status":"3","polyline":"120.15,30.27;120.16,30.27"}]}})";
    const auto read = readTrafficReply(good);
    ASSERT_TRUE(std::holds_alternative<TrafficResponse>(read));
    const auto& road = std::get<TrafficResponse>(read).roads.at(0);
    EXPECT_FALSE(road.forward);
    EXPECT_EQ(road.status, 3);
    EXPECT_EQ(road.points.size(), 2u);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\"backward\"", "\"up\""},                               // no such direction
             {"\"status\":\"3\"", "\"status\":\"5\""},                // no such state
             {";120.16,30.27\"", "\""},                                  // a line of one point
             {"120.16,30.27", "120.16,nan"}}) {                        // not a position
        std::string bad = good;
        const auto at = bad.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bad.replace(at, from.size(), to);
        EXPECT_EQ(codeOf(readTrafficReply(bad)), SearchErrorCode::BadReply) << to;
    }
    EXPECT_EQ(codeOf(readTrafficReply(R"({"status":"1","trafficinfo":{}})")), SearchErrorCode::BadReply);
}

}  // namespace
