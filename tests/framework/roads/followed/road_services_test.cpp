// The road and video services against a fake framework API server, and the
// caches they and the screens keep.
#include <string>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/zk_old_movie_local_object.h"
#include "framework/roads/followed/zk_old_movie_server_object.h"
#include "framework/roads/followed/zk_old_road_for_local_object.h"
#include "framework/roads/followed/zk_old_road_for_server_object.h"
#include "framework/roads/followed/zk_old_road_states_for_local_object.h"
#include "platform/store/user_defaults.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::Value;

// A broken literal is reported with its text, and the test carries on with an empty value.
Value parsed(const std::string& text) {
    auto value = Value::parseJSON(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : Value();
}

// Wraps `data` in the envelope of a successful reply. It is spliced in raw, so it must be JSON
// itself: "[]" and "null" are fine, a bare word is not.
std::string answered(const std::string& data) { return R"({"resultCode":"000000","data":)" + data + "}"; }

// One usable direction gets the road accepted, and one usable video gives the services something
// to store for R1.
const char* kRoadR1 =
    R"({"name":"文一路","code":"R1","dirAttr":"1","cityCode":"0571","roadLen":"3000","lstRoadDir":[)"
    R"({"roadDirS":"120.15,30.27","roadDirE":"120.17,30.28","roadDir":"1","roadLen":"1200"}],)"
    R"("lstVideoDto":[{"name":"v","videoUrl":"/fw/zk-inf/files/a.mp4","coor":"120.1,30.2"}]})";

// The account type, user name and city set here come back in the expected texts below: in the
// upload as "utype":"3", userName and cityCode, and in the cache keys as "0571" and the user name.
// Changing one means changing those too.
class RoadsFollowedServices : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ZKOldUserInfoObject::setUserAccountType(3);
        ZKOldUserInfoObject::setUserName(std::string("13800000001"));
        platform::UserDefaults::standard().setString("vimboLoginAccount", "13800000001");
        ZKOldCountryLocalObject::setLastLocCityCode(std::string("0571"));
    }

    // The text "none" stands for "nothing stored", which keeps it apart from a stored empty list,
    // "[]".
    static Value videos(const std::string& code) {
        return ZKOldMovieLocalObject::getMovieListByRoadID(code).value_or(Value("none"));
    }
};

// Reserved characters in a value must not change the request's structure. A raw "&" would start a
// new field, a raw "#" would end the query, and a raw "/" would split the city code into two path
// segments. Escaping twice would show as well, since one decoding would then leave escapes behind.
TEST_F(RoadsFollowedServices, EveryValueIsEscapedOnceAndCityCodesAreOnePathSegment) {
    server.route("GET", "/zk-vimbo/road/gdroads", FakeHttpReply::json(answered("[]")));
    server.route("GET", "/zk-vimbo/road/roadinter", FakeHttpReply::json(answered("null")));
    server.route("GET", "/zk-vimbo/road/alias/05%2F71", FakeHttpReply::json(answered("[]")));
    ASSERT_TRUE(ZKOldRoadForServerObject::getRoadKeyAttrList("文&a=1#x %41", "0571"));
    // The null answer makes this call return nothing, but its request has been sent and can still
    // be examined below.
    EXPECT_FALSE(ZKOldRoadForServerObject::getRoadAttr("a&roadcode=evil", "R=1", "0571"));
    ASSERT_TRUE(ZKOldRoadForServerObject::getLikeRoadList("05/71"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    auto search = fields(requests[0].query);
    // The "%41" must arrive as these three characters and not as "A", which is what it would
    // become if the percent sign were sent unescaped.
    EXPECT_EQ(search.at("keywords"), "文&a=1#x %41");
    EXPECT_EQ(search.at("citycode"), "0571");
    // No field "a" exists, so "&a=1" stayed inside the keyword.
    EXPECT_FALSE(search.contains("a"));
    auto detail = fields(requests[1].query);
    EXPECT_EQ(detail.at("roadname"), "a&roadcode=evil");
    EXPECT_EQ(detail.at("roadcode"), "R=1");
    EXPECT_EQ(requests[2].path, "/zk-vimbo/road/alias/05%2F71");
}

TEST_F(RoadsFollowedServices, OnlyAnswersCountAndAcceptedRoadsStoreTheirVideos) {
    // Four ways to have no answer: an error code, a body that is not JSON, a dropped connection,
    // and a success code around data of the wrong shape. Both list calls must treat them alike.
    const FakeHttpReply failures[] = {
        FakeHttpReply::json(R"({"resultCode":"900003","data":null})"),
        FakeHttpReply::text(200, "<html>"),
        FakeHttpReply::drop(),
        FakeHttpReply::json(answered(R"({"not":"a list"})")),
    };
    for (const auto& reply : failures) {
        server.route("GET", "/zk-vimbo/road/alias/0571", reply);
        server.route("GET", "/zk-vimbo/road/gdroads", reply);
        EXPECT_FALSE(ZKOldRoadForServerObject::getLikeRoadList("0571")) << reply.body;
        EXPECT_FALSE(ZKOldRoadForServerObject::getRoadKeyAttrList("文", "0571")) << reply.body;
    }
    // Registering a path again replaces its reply, as the loop above relies on too. An empty list
    // is a real answer, unlike the failures.
    server.route("GET", "/zk-vimbo/road/alias/0571", FakeHttpReply::json(answered("[]")));
    EXPECT_EQ(ZKOldRoadForServerObject::getLikeRoadList("0571")->toJSON(), "[]");

    server.route("GET", "/zk-vimbo/road/alias/0571", FakeHttpReply::json(answered(std::string("[") + kRoadR1 + "]")));
    const auto roads = ZKOldRoadForServerObject::getLikeRoadList("0571");
    ASSERT_TRUE(roads);
    ASSERT_EQ(roads->items().size(), 1u);
    // Storing the videos is a side effect of reading the road: nothing here calls the video cache
    // to write.
    EXPECT_EQ(videos("R1").items().size(), 1u);

    // This detail has neither a length nor videos. The first reads as "0"; the second matters for
    // the cache, which already holds one video for R1.
    server.route("GET", "/zk-vimbo/road/roadinter",
                 FakeHttpReply::json(answered(R"({"name":"文一路","code":"R1","dirAttr":"1","cityCode":"0571",)"
                                              R"("lstRoadDir":[{"roadDirS":"120.15,30.27","roadDirE":"120.17,30.28","roadDir":"1","roadLen":"5"}]})")));
    const auto detail = ZKOldRoadForServerObject::getRoadAttr("文一路", "R1", "0571");
    ASSERT_TRUE(detail);
    EXPECT_EQ((*detail)["length"].text(), "0");
    // The accepted detail has overwritten the earlier video with an empty list. The result is "[]"
    // and not "none", so the entry was replaced, not removed.
    EXPECT_EQ(videos("R1").toJSON(), "[]");
}

TEST_F(RoadsFollowedServices, FollowedRoadsFetchEachRoadsVideosAndKeepTheListWhenUnanswered) {
    // Followed roads arrive without videos, so each road costs one more request. R2's direction
    // has no points, which empties its dirlist but keeps the road.
    server.route("GET", "/zk-vimbo/user/favroad/0571",
                 FakeHttpReply::json(answered(
                     R"({"cityCode":"0571","roadFav":[{"code":"R1","name":"文一路","favRoad":"1","otherName":"上班路","lstRoadDir":[)"
                     R"({"roadDirS":"120.15,30.27","roadDirE":"120.17,30.28","roadDir":"1","roadLen":"1200"}]},)"
                     R"({"code":"R2","name":"天目山路","favRoad":"1","lstRoadDir":[{"roadDir":"2","roadLen":"7"}]}]})")));
    // Seeds an older list for R2, whose fetch fails below, to show whether a failure wipes it.
    ZKOldMovieLocalObject::setMovieListByRoadID("R2", parsed(R"([{"name":"old","url":"u","lat":"1","lon":"2"}])"));
    server.route("GET", "/zk-inf/video/one", [](const FakeHttpRequest& request) {
        if (request.query.find("roadcode=R1") != std::string::npos)
            return FakeHttpReply::json(answered(R"([{"name":"v","videoUrl":"/fw/zk-inf/files/a.mp4","coor":"120.1,30.2"}])"));
        // Reached for R2: a result code other than "000000" counts as no answer.
        return FakeHttpReply::json(R"({"resultCode":"000010","data":null})");
    });
    const auto roads = ZKOldRoadForServerObject::getUserCollectRoadList("0571");
    ASSERT_TRUE(roads);
    ASSERT_EQ(roads->items().size(), 2u);
    EXPECT_EQ(roads->items()[0]["movielist"].items().size(), 1u);
    EXPECT_EQ(videos("R1").items().size(), 1u);
    // No answer for R2's videos: its stored list stays.
    EXPECT_TRUE(roads->items()[1]["movielist"].items().empty());
    // The returned road and the cache differ on purpose: the record has an empty movielist, while
    // the stored one still holds the old video.
    EXPECT_EQ(videos("R2").items().size(), 1u);
    // One request for the list and one for the videos of each of the two roads.
    EXPECT_EQ(server.requests().size(), 3u);

    // A rejected or unanswered list fetches no videos and is none.
    server.clearRequests();
    // The road lacks favRoad and has no directions, so the reply is rejected before a video is
    // asked for.
    server.route("GET", "/zk-vimbo/user/favroad/0571",
                 FakeHttpReply::json(answered(R"({"cityCode":"0571","roadFav":[{"code":"R1","name":"x","lstRoadDir":[]}]})")));
    EXPECT_FALSE(ZKOldRoadForServerObject::getUserCollectRoadList("0571"));
    server.route("GET", "/zk-vimbo/user/favroad/0571", FakeHttpReply::json(R"({"resultCode":"900002","data":null})"));
    EXPECT_FALSE(ZKOldRoadForServerObject::getUserCollectRoadList("0571"));
    // Two list calls, two requests: neither failure led to a video fetch, though the route for
    // videos still exists.
    EXPECT_EQ(server.requests().size(), 2u);
    server.route("GET", "/zk-vimbo/user/favroad/0571",
                 FakeHttpReply::json(answered(R"({"cityCode":"0571","roadFav":[]})")));
    EXPECT_EQ(ZKOldRoadForServerObject::getUserCollectRoadList("0571")->toJSON(), "[]");
}

// An empty list may replace stored videos, while no answer must leave them alone, so the two have
// to stay distinct. Null data counts as no answer here, although the road lists read null as
// empty.
TEST_F(RoadsFollowedServices, VideoFetchesTellNoAnswerFromNoVideos) {
    const struct {
        FakeHttpReply reply;
        bool answered;
    } cases[] = {
        {FakeHttpReply::json(answered("[]")), true},
        {FakeHttpReply::json(R"({"resultCode":"000010","data":null})"), false},
        {FakeHttpReply::json(answered("null")), false},
        {FakeHttpReply::json(answered(R"({"a":1})")), false},
        {FakeHttpReply::drop(), false},
    };
    for (const auto& c : cases) {
        server.route("GET", "/zk-inf/video/one", c.reply);
        EXPECT_EQ(ZKOldMovieServerObject::getMovielistByRoadID(std::string("R1")).has_value(), c.answered) << c.reply.body;
    }
    // Clearing the log first lets the count of 0 below prove that an empty or absent road code is
    // refused without a request.
    server.clearRequests();
    EXPECT_FALSE(ZKOldMovieServerObject::getMovielistByRoadID(std::string("")));
    EXPECT_FALSE(ZKOldMovieServerObject::getMovielistByRoadID(std::nullopt));
    EXPECT_EQ(server.requestCount(), 0u);
}

// The level "1.44" is kept as text under "states", neither rounded nor converted. The query is
// checked as well, since lnglattype is sent without the caller passing it.
TEST_F(RoadsFollowedServices, StatesAreRead) {
    server.route("GET", "/zk-vimbo/road/roadstatusset",
                 FakeHttpReply::json(answered(R"({"roadName":"文一路","roadCode":"R1","cityCode":"0571","length":"3000",)"
                                              R"("lstMStatus":[{"speed":"32","roadDir":"1","status":"1.44","delayTime":"0"}]})")));
    const auto states = ZKOldRoadForServerObject::getRoadStates("R1");
    ASSERT_TRUE(states);
    EXPECT_EQ((*states)["dirlist"].items()[0]["states"].text(), "1.44");
    const auto query = fields(server.requests().back().query);
    EXPECT_EQ(query.at("lnglattype"), "0");
    EXPECT_EQ(query.at("roadcode"), "R1");
}

TEST_F(RoadsFollowedServices, TheUploadSendsTheWholeListAndReadsTheAnswer) {
    // The record has the cached form, with separate latitudes and longitudes, and no length of its
    // own.
    const Value list = parsed(
        R"([{"name":"文一路","code":"R1","othername":"上班路","islike":"1","citycode":"0571","dirlist":[)"
        R"({"startlat":"30.27","startlon":"120.15","endlat":"30.28","endlon":"120.17","dircode":"1","length":"1200","startroadname":"人民路","endroadname":""}],"movielist":[]}])");
    const auto body = ZKOldRoadForServerObject::followedRoadsBody(list);
    ASSERT_TRUE(body);
    // Building the body reverses the reading: startlon "120.15" and startlat "30.27" are joined
    // again as "120.15,30.27". User, type and city come from the stored login and location, not
    // from the list. The road's missing length is sent as "0", and roadDirPoints as empty text.
    EXPECT_EQ(body->toJSON(),
              parsed(R"({"data":{"userName":"13800000001","utype":"3","cityCode":"0571","roadFav":[{"code":"R1","name":"文一路",)"
                     R"("otherName":"上班路","cityCode":"0571","favRoad":"1","lstRoadDir":[{"roadDirPoints":"","roadDirS":"120.15,30.27",)"
                     R"("roadDirE":"120.17,30.28","roadDir":"1","roadLen":"1200","roadDirSName":"人民路","roadDirEName":""}],"roadLen":"0"}]}})")
                  .toJSON());
    // An empty list still gives a body, so a list with its last road removed can be uploaded too.
    EXPECT_EQ((*ZKOldRoadForServerObject::followedRoadsBody(Value::array()))["data"]["roadFav"].toJSON(), "[]");

    // Null data is fine for an upload: the result code decides alone, unlike in the fetches that
    // need data.
    server.route("POST", "/zk-vimbo/user/favroad", FakeHttpReply::json(R"({"resultCode":"000000","data":null})"));
    EXPECT_TRUE(ZKOldRoadForServerObject::setUserCollectRoadList(*body));
    // The body goes out as built; the sender adds and drops nothing.
    EXPECT_EQ(parsed(server.requests().back().body).toJSON(), body->toJSON());
    server.route("POST", "/zk-vimbo/user/favroad", FakeHttpReply::json(R"({"resultCode":"900003","data":null})"));
    EXPECT_FALSE(ZKOldRoadForServerObject::setUserCollectRoadList(*body));
    server.route("POST", "/zk-vimbo/user/favroad", FakeHttpReply::drop());
    EXPECT_FALSE(ZKOldRoadForServerObject::setUserCollectRoadList(*body));

    server.clearRequests();
    // Empty input is turned down locally. The two calls report it differently, one with false and
    // one with an errCode of "000001", and neither sends a request.
    EXPECT_FALSE(ZKOldRoadForServerObject::setUserCollectRoadList(Value::object()));
    EXPECT_EQ(ZKOldRoadForServerObject::setRoadStates(Value())["errCode"].text(), "000001");
    EXPECT_EQ(server.requestCount(), 0u);

    // Without a located city there is nothing to file the list under, so no body is built, even
    // from a good list.
    ZKOldCountryLocalObject::setLastLocCityCode(std::string(""));
    EXPECT_FALSE(ZKOldRoadForServerObject::followedRoadsBody(list));
}

// User and city are part of the keys, so switching either one reads a different entry instead of
// someone else's.
TEST_F(RoadsFollowedServices, CacheKeysFollowTheUserTheCityAndTheLoginState) {
    ZKOldUserInfoObject::setUserName(std::nullopt);
    // With no user name the key ends in the literal text "(null)". Entries stored under such a key
    // would be lost if this spelling changed.
    EXPECT_EQ(ZKOldRoadForLocalObject::collectKey("0571"), "localUserCollectRoadListBycitycode_0571_(null)");
    // A followed list that was never stored is none, whereas a missing similar list reads as
    // empty. Callers can thus tell "not loaded yet" from "follows nothing" for the first but not
    // for the second.
    EXPECT_FALSE(ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode("0571"));
    EXPECT_TRUE(ZKOldRoadForLocalObject::getLikeRoadListByCitycode("0571").items().empty());
    ZKOldUserInfoObject::setUserName(std::string("13800000001"));
    // The flag picks the Login or the Logout key; the city comes from the last location.
    EXPECT_EQ(ZKOldRoadStatesForLocalObject::statesKey(true), "roadStatesLoginContent_0571_13800000001");
    EXPECT_EQ(ZKOldRoadStatesForLocalObject::timeKey(false), "roadStatesLogoutUpdateTime_0571_13800000001");

    ZKOldRoadStatesForLocalObject::setRoadStates(parsed(R"([{"code":"R1"}])"), false);
    // States stored while logged out must not turn up for the logged-in state, even for the same
    // user and city.
    EXPECT_TRUE(ZKOldRoadStatesForLocalObject::getRoadStates(true).items().empty());
    EXPECT_EQ(ZKOldRoadStatesForLocalObject::getRoadStates(false).items().size(), 1u);
}

// Two lists share one video cache, so a road's videos may go only when neither list holds the road
// any longer.
TEST_F(RoadsFollowedServices, ReplacingAListDropsTheVideosOfRoadsNoListHolds) {
    const Value r1r2 = parsed(R"([{"code":"R1"},{"code":"R2"}])");
    ZKOldRoadForLocalObject::setLikeRoadListByCitycode("0571", r1r2);
    ZKOldRoadForLocalObject::setUserCollectRoadListByCitycode("0571", parsed(R"([{"code":"R3"}])"));
    // Even an empty list counts as stored, so the checks below test whether an entry exists, not
    // what it holds.
    for (const char* code : {"R1", "R2", "R3"}) ZKOldMovieLocalObject::setMovieListByRoadID(code, Value::array());

    // R1 is now in neither list and loses its entry; R2 is still in the new one.
    ZKOldRoadForLocalObject::setLikeRoadListByCitycode("0571", parsed(R"([{"code":"R2"}])"));
    EXPECT_FALSE(ZKOldMovieLocalObject::getMovieListByRoadID("R1"));
    EXPECT_TRUE(ZKOldMovieLocalObject::getMovieListByRoadID("R2"));
    // R2 leaves the similar list but stays followed.
    ZKOldRoadForLocalObject::setUserCollectRoadListByCitycode("0571", parsed(R"([{"code":"R2"}])"));
    ZKOldRoadForLocalObject::setLikeRoadListByCitycode("0571", Value::array());
    EXPECT_TRUE(ZKOldMovieLocalObject::getMovieListByRoadID("R2"));
    EXPECT_FALSE(ZKOldMovieLocalObject::getMovieListByRoadID("R3"));
    // Passing nothing removes the list itself, so reading it gives none rather than an empty list.
    // R2 has now lost its last holder.
    ZKOldRoadForLocalObject::setUserCollectRoadListByCitycode("0571", std::nullopt);
    EXPECT_FALSE(ZKOldMovieLocalObject::getMovieListByRoadID("R2"));
    EXPECT_FALSE(ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode("0571"));
}

TEST_F(RoadsFollowedServices, StatesAreFreshForSixMinutesAndNeverFromTheFuture) {
    const double sixMinutes = 360;
    // With no update time stored, the states are not fresh.
    EXPECT_FALSE(ZKOldRoadStatesForLocalObject::areRoadStatesFresh(true, sixMinutes));
    ZKOldRoadStatesForLocalObject::setRoadStatesUpdateTime(zk::timeText(ZKOldRoadStatesForLocalObject::kTimeFormat),
                                                            true);
    EXPECT_TRUE(ZKOldRoadStatesForLocalObject::areRoadStatesFresh(true, sixMinutes));
    // Login and logout keep separate times, so updating one leaves the other stale.
    EXPECT_FALSE(ZKOldRoadStatesForLocalObject::areRoadStatesFresh(false, sixMinutes));
    // The clock steps add up: 359 seconds is under the limit of 360, and two more make 361, which
    // is over it.
    advance(359);
    EXPECT_TRUE(ZKOldRoadStatesForLocalObject::areRoadStatesFresh(true, sixMinutes));
    advance(2);
    EXPECT_FALSE(ZKOldRoadStatesForLocalObject::areRoadStatesFresh(true, sixMinutes));
    // Written by a clock that was ahead.
    ZKOldRoadStatesForLocalObject::setRoadStatesUpdateTime(
        zk::timeText(ZKOldRoadStatesForLocalObject::kTimeFormat, 3600), true);
    EXPECT_FALSE(ZKOldRoadStatesForLocalObject::areRoadStatesFresh(true, sixMinutes));
    // A time that can't be read in the expected format counts as stale and causes no error.
    ZKOldRoadStatesForLocalObject::setRoadStatesUpdateTime(std::string("yesterday"), true);
    EXPECT_FALSE(ZKOldRoadStatesForLocalObject::areRoadStatesFresh(true, sixMinutes));
}

}  // namespace
