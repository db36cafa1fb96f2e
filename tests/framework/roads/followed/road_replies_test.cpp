// The readers of the road and video replies: what each shape accepts, leaves
// out or rejects whole.
#include <string>

#include <gtest/gtest.h>

#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/roads/followed/road_replies.h"
#include "framework/roads/followed/zk_old_road_models.h"
#include "platform/value/value.h"

namespace {

using platform::Value;
using zk::roads::RoadShape;

// EXPECT_TRUE records a mistyped literal and lets the test go on. ASSERT_TRUE can't be used here,
// because it returns without a value and so needs a void function.
Value json(const std::string& text) {
    auto value = Value::parseJSON(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : Value();
}

// Points are written longitude first. There is no end road name here, so records built from this
// direction come out with "endroadname":"".
const char* kGoodDirection =
    R"({"roadDirS":"120.15,30.27","roadDirE":"120.17,30.28","roadDir":"1","roadLen":"1200","roadDirSName":"人民路"})";

// `fields` is spliced in raw before "lstRoadDir", so it must be empty or end with a comma:
// "roadLen":"0", works, and without the comma the text no longer parses. `directions` replaces the
// whole list, brackets included.
std::string road(const std::string& fields, const std::string& directions = std::string("[") + kGoodDirection + "]") {
    return R"({"name":"文一路","code":"R1","dirAttr":"1","cityCode":"0571",)" + fields + R"("lstRoadDir":)" +
           directions + "}";
}

// The limits themselves count as in range: "-180,-90" passes, while a longitude of 181 or a
// latitude of 91 fails. Both halves must be numbers with nothing after them, so a third part is
// refused. The value must also be text, which rules out the number 15 and the JSON array
// [1.5,2.5].
TEST(RoadsFollowedReplies, UsablePointsAreTwoDecimalNumbersInRange) {
    const struct {
        Value text;
        bool usable;
    } cases[] = {
        {Value("1.5,2.5"), true},      {Value("120.155,30.274"), true}, {Value("-180,-90"), true},
        {Value("1.5"), false},         {Value("1.5,abc"), false},       {Value("abc,2.5"), false},
        {Value("1.5,"), false},        {Value(",2.5"), false},          {Value("181,30"), false},
        {Value("120,91"), false},      {Value("1.5,2.5,3"), false},     {Value("nan,inf"), false},
        {Value("(null)"), false},      {Value(), false},                {Value(15), false},
        {json("[1.5,2.5]"), false},
    };
    for (const auto& c : cases) {
        const auto point = zk::roads::usablePoint(c.text);
        EXPECT_EQ(point.has_value(), c.usable) << c.text.toJSON();
        // One row is enough to pin the order: the first half is the longitude, the second the
        // latitude. Both come back as text.
        if (point && c.text.text() == "1.5,2.5") {
            EXPECT_EQ((*point)["lon"].text(), "1.5");
            EXPECT_EQ((*point)["lat"].text(), "2.5");
        }
    }
}

// Seven elements go in and two roads come out. A bad element costs only itself here, unlike in the
// followed list, where one malformed road rejects the whole reply.
TEST(RoadsFollowedReplies, SimilarRoadsKeepWholeRoadsWithUsableDirectionsInOrder) {
    const auto roads = zk::roads::readRoadList(json(
        "[" + road(R"("roadLen":"3000","otherName":"上班路","favRoad":1,"fastSpeed":"0",)") + "," +
        // A length of 0, and a road without a usable direction, are left out.
        road(R"("roadLen":"0",)") + "," +
        road(R"("roadLen":"3000",)", R"([{"roadDirS":"120.1,30.2","roadDir":"1","roadLen":"10"}])") + "," +
        // No code.
        R"({"name":"x","dirAttr":"1","cityCode":"0571","roadLen":"5","lstRoadDir":[)" + kGoodDirection + "]}," +
        // A direction with "1.5,abc" and one of length 0 are left out; the third stays.
        road(R"("code2":"","roadLen":12,"limitSpeed":"70","lstVideoDto":[{"name":"v","videoUrl":"http://v/1.mp4","coor":"120.1,30.2"},{"name":"w","videoUrl":"u","coor":"1.5"}],)",
             R"([{"roadDirS":"1.5,abc","roadDirE":"120.1,30.2","roadDir":"1","roadLen":"5"},)"
             R"({"roadDirS":"120.1,30.2","roadDirE":"120.2,30.3","roadDir":"1","roadLen":"0"},)"
             R"({"roadDirS":"120.1,30.2","roadDirE":"120.2,30.3","roadDir":2,"roadLen":"9"}])") +
        ", 7, null]"));
    ASSERT_TRUE(roads);
    // The survivors are the first and the fifth element. This is an ASSERT because the lines below
    // index both of them.
    ASSERT_EQ(roads->items().size(), 2u) << roads->toJSON();
    // Comparing the whole record also catches an extra or a missing key. The number 1 in favRoad
    // turns into the text "1", the absent limitSpeed becomes "50", and a fastSpeed of "0" is
    // replaced by "30". Absent area fields become empty text.
    EXPECT_EQ(roads->items()[0].toJSON(),
              json(R"({"name":"文一路","code":"R1","dirattr":"1","othername":"上班路","citycode":"0571","islike":"1",)"
                   R"("areacode":"","areaname":"","length":"3000","limitspeed":"50","fastspeed":"30","dirlist":[)"
                   R"({"startlat":"30.27","startlon":"120.15","endlat":"30.28","endlon":"120.17","dircode":"1",)"
                   R"("length":"1200","startroadname":"人民路","endroadname":""}],"movielist":[]})")
                  .toJSON());
    // This road gives its length as the number 12 and still yields the text "12". Its own
    // limitSpeed of "70" wins over the default of "50".
    const auto& second = roads->items()[1];
    EXPECT_EQ(second["length"].text(), "12");
    EXPECT_EQ(second["limitspeed"].text(), "70");
    ASSERT_EQ(second["dirlist"].items().size(), 1u);
    // Code "2" belongs to the third direction alone, so it proves which of the three was kept, and
    // that a numeric roadDir is turned into text.
    EXPECT_EQ(second["dirlist"].items()[0]["dircode"].text(), "2");
    // Video "w" is gone because its point "1.5" has no second half. The point of "v",
    // "120.1,30.2", is split into lon "120.1" and lat "30.2".
    EXPECT_EQ(second["movielist"].toJSON(),
              json(R"([{"name":"v","url":"http://v/1.mp4","lat":"30.2","lon":"120.1"}])").toJSON());
}

// The same road with length "0" is read once in each shape: Detail keeps it, Similar refuses it.
// The shape passed in decides, not the data.
TEST(RoadsFollowedReplies, ADetailTakesASmallLengthAsZeroButNeedsADirection) {
    const auto detail = zk::roads::readRoad(json(road(R"("roadLen":"0",)")), RoadShape::Detail);
    ASSERT_TRUE(detail);
    EXPECT_EQ((*detail)["length"].text(), "0");
    EXPECT_FALSE(zk::roads::readRoad(json(road(R"("roadLen":"0",)")), RoadShape::Similar));
    // The single direction has no roadDirE, so no direction is left and the road is refused. The
    // missing roadLen is not the cause, since a detail without one reads as length "0".
    EXPECT_FALSE(zk::roads::readRoad(json(road("", R"([{"roadDirS":"120.1,30.2","roadDir":"1","roadLen":"10"}])")),
                                     RoadShape::Detail));
    // The direction is good this time; what is missing is dirAttr, which a detail can't do
    // without.
    EXPECT_FALSE(zk::roads::readRoad(json(R"({"name":"x","code":"c","cityCode":"0571","lstRoadDir":[)" +
                                          std::string(kGoodDirection) + "]}"),
                                     RoadShape::Detail));
    EXPECT_FALSE(zk::roads::readRoad(json(R"("text")"), RoadShape::Detail));
}

// Callers must be able to tell "no answer" from "an empty answer". For the two road lists, an
// object or a text is no answer, while an absent or null value is a list of no roads.
TEST(RoadsFollowedReplies, WrongShapesAreNotAnswersWhileMissingListsAreEmpty) {
    // The loop takes the addresses of both readers, so they must keep the same signature.
    for (auto* reader : {&zk::roads::readRoadList, &zk::roads::readRoadKeyList}) {
        EXPECT_FALSE((*reader)(json(R"({"a":1})")));
        EXPECT_FALSE((*reader)(json(R"("x")")));
        EXPECT_EQ((*reader)(Value())->items().size(), 0u);
        EXPECT_EQ((*reader)(Value::null())->items().size(), 0u);
    }
    EXPECT_FALSE(zk::roads::readVideoList(json(R"({"name":"v"})")));
    // Videos differ from the road lists here: an absent value is no answer, not an empty list.
    EXPECT_FALSE(zk::roads::readVideoList(Value()));
}

// Two of the five entries stay. The others lack an id, have an object as id, or carry the text
// "<null>" as name, which counts as no name.
TEST(RoadsFollowedReplies, RoadSearchNeedsNameIdAndCity) {
    const auto roads = zk::roads::readRoadKeyList(
        json(R"([{"name":"文一路","id":"R1","citycode":"0571","center":"120.1,30.2"},{"name":"x","citycode":"0571"},)"
             R"({"name":"y","id":{"a":1},"citycode":"0571"},{"name":"<null>","id":"R3","citycode":"0571"},{"name":"z","id":5,"citycode":571}])"));
    ASSERT_TRUE(roads);
    // The id comes out under "code", and the numbers 5 and 571 become text. The reply's "center"
    // is not carried over: centerlat and centerlon stay empty even for the first road, which has
    // one.
    EXPECT_EQ(roads->toJSON(),
              json(R"([{"name":"文一路","code":"R1","citycode":"0571","centerlat":"","centerlon":"","areaname":""},)"
                   R"({"name":"z","code":"5","citycode":"571","centerlat":"","centerlon":"","areaname":""}])")
                  .toJSON());
}

TEST(RoadsFollowedReplies, StatesNeedEveryDirectionWhole) {
    // The second segment has no m_Status and is left out of the result. An incomplete segment is
    // dropped quietly, while an incomplete direction rejects the reply.
    const std::string status1 =
        R"({"speed":"32","roadDir":"1","status":"1.46","delayTime":"0","lstNaviTrafficStatus":[{"m_Length":"300","m_Status":"1"},{"m_Length":"5"}]})";
    // There is no segment list at all here, which gives an empty list and not a rejection. The
    // status "N/A" passes through unchanged, so users of "states" can't assume a number.
    const std::string status2 = R"({"speed":18,"roadDir":"2","status":"N/A","delayTime":"3"})";
    auto states = [](const std::string& statuses) {
        return json(R"({"roadName":"文一路","roadCode":"R1","cityCode":"0571","length":"3000","lstMStatus":)" + statuses +
                    "}");
    };
    const auto record = zk::roads::readRoadStates(states("[" + status1 + "," + status2 + "]"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->toJSON(),
              json(R"({"name":"文一路","code":"R1","citycode":"0571","length":"3000","dirlist":[)"
                   R"({"speed":"32","dircode":"1","states":"1.46","delaytime":"0","navitrafficstateslist":[{"length":"300","states":"1"}]},)"
                   R"({"speed":"18","dircode":"2","states":"N/A","delaytime":"3","navitrafficstateslist":[]}])"
                   "}")
                  .toJSON());
    // In order: no length; a second direction without delayTime next to a whole one; no
    // directions; an object in place of the list; an array that merely holds the key names; a null
    // code.
    const Value rejected[] = {
        json(R"({"roadName":"文一路","roadCode":"R1","cityCode":"0571","lstMStatus":[)" + status1 + "]}"),
        states("[" + status1 + R"(,{"speed":"1","roadDir":"2","status":"1"}])"),
        states("[]"),
        states(R"({"a":1})"),
        json(R"(["roadName","roadCode","cityCode","length","lstMStatus"])"),
        json(R"({"roadName":"文一路","roadCode":null,"cityCode":"0571","length":"3000","lstMStatus":[)" + status1 + "]}"),
    };
    for (const auto& reply : rejected) EXPECT_FALSE(zk::roads::readRoadStates(reply)) << reply.toJSON();
}

// Two levels of strictness meet here. A missing or unusable point costs just that direction, but a
// missing required field or a wrong type rejects the reply, so a damaged list is not taken for the
// user's real one.
TEST(RoadsFollowedReplies, FollowedRoadsRejectWholeRepliesButDropBadPoints) {
    auto followed = [](const std::string& roads) {
        return json(R"({"cityCode":"0571","roadFav":)" + roads + "}");
    };
    const auto roads = zk::roads::readFollowedRoads(followed(
        R"([{"code":"R1","name":"文一路","favRoad":"1","otherName":"上班路","lstRoadDir":[)" + std::string(kGoodDirection) +
        R"(,{"roadDirS":"1.5","roadDirE":"120.1,30.2","roadDir":"2","roadLen":"0"}]},)"
        R"({"code":"R2","name":"天目山路","favRoad":"0","lstRoadDir":[{"roadDirE":"120.1,30.2","roadDir":"2","roadLen":"7"}]}])"));
    ASSERT_TRUE(roads);
    ASSERT_EQ(roads->items().size(), 2u);
    EXPECT_EQ(roads->items()[0]["othername"].text(), "上班路");
    EXPECT_EQ(roads->items()[0]["islike"].text(), "1");
    // The roads carry no city of their own; it is copied from the cityCode at the top of the
    // reply.
    EXPECT_EQ(roads->items()[0]["citycode"].text(), "0571");
    EXPECT_EQ(roads->items()[0]["dirlist"].items().size(), 1u);
    // The second road's one direction has no start point. The road stays with an empty dirlist,
    // though a reply whose lstRoadDir is empty to begin with is rejected below.
    EXPECT_TRUE(roads->items()[1]["dirlist"].items().empty());
    EXPECT_TRUE(roads->items()[1]["movielist"].isArray());

    // An empty list, a missing list and an absent value all mean that no roads are followed.
    EXPECT_TRUE(zk::roads::readFollowedRoads(followed("[]"))->items().empty());
    EXPECT_TRUE(zk::roads::readFollowedRoads(json(R"({"cityCode":"0571"})"))->items().empty());
    EXPECT_TRUE(zk::roads::readFollowedRoads(Value())->items().empty());
    // In order: no favRoad; no directions; a direction without roadDir, although both its points
    // are usable; an object as list; a number as road; no cityCode; an array as reply.
    const Value rejected[] = {
        followed(R"([{"code":"R1","name":"文一路","lstRoadDir":[)" + std::string(kGoodDirection) + "]}]"),
        followed(R"([{"code":"R1","name":"文一路","favRoad":"1","lstRoadDir":[]}])"),
        followed(R"([{"code":"R1","name":"文一路","favRoad":"1","lstRoadDir":[{"roadDirS":"1,2","roadDirE":"1,2","roadLen":"5"}]}])"),
        followed(R"({"code":"R1"})"),
        followed(R"([7])"),
        json(R"({"roadFav":[{"code":"R1","name":"文一路","favRoad":"1","lstRoadDir":[)" + std::string(kGoodDirection) + "]}]}"),
        json(R"(["cityCode"])"),
    };
    for (const auto& reply : rejected) EXPECT_FALSE(zk::roads::readFollowedRoads(reply)) << reply.toJSON();
}

// One of six entries stays. The others have half a point, no point, no name, a null address, or
// are not objects. The relative address is passed on as it came.
TEST(RoadsFollowedReplies, VideosNeedANameAnAddressAndAWholePoint) {
    const auto videos = zk::roads::readVideoList(
        json(R"([{"name":"v1","videoUrl":"/fw/zk-inf/files/a.mp4","coor":"1.5,2.5"},{"name":"v2","videoUrl":"u","coor":"1.5"},)"
             R"({"name":"v3","videoUrl":"u"},{"videoUrl":"u","coor":"1,2"},{"name":"v5","videoUrl":null,"coor":"1,2"},"x"])"));
    ASSERT_TRUE(videos);
    EXPECT_EQ(videos->toJSON(), json(R"([{"name":"v1","url":"/fw/zk-inf/files/a.mp4","lat":"2.5","lon":"1.5"}])").toJSON());
}

// Defaults of the entity differ from those of the readers: an absent speed limit is "0" here but
// "50" in a similar road.
TEST(RoadsFollowedReplies, TheFillerReachesEveryPropertyAndSkipsOthers) {
    ZKOldRoadAttr road;
    // The key "extra" has no matching property and must be skipped without harm to the rest.
    ZKInfSharedObject::dictionaryToEntity(
        json(R"({"name":"文一路","code":"R1","othername":"上班路","islike":"1","citycode":"0571","dirlist":[{"dircode":"2"}],"extra":"x"})"),
        &road);
    EXPECT_EQ(road.name, "文一路");
    EXPECT_EQ(road.othername, "上班路");
    EXPECT_EQ(road.dirlist.items().size(), 1u);
    // A followed-road record leaves the defaults of the keys it lacks.
    EXPECT_EQ(road.length, "0");
    EXPECT_EQ(road.limitspeed, "0");
    EXPECT_EQ(road.fastspeed, "0");
    EXPECT_EQ(road.areacode, "");
    EXPECT_EQ(road.dirattr, "0");
    // "dirAttr" reaches the same setter as "dirattr".
    ZKInfSharedObject::dictionaryToEntity(json(R"({"dirAttr":"2","movielist":"none"})"), &road);
    // The second fill runs on the same object, so it also shows a value being overwritten: dirattr
    // goes from "0" to "2". The text "none" must not replace the movielist, which remains a list
    // that can be walked.
    EXPECT_EQ(road.dirattr, "2");
    EXPECT_TRUE(road.movielist.isArray());

    ZKOldRoadDirAttr direction;
    // A new direction has no start road name at all, whereas its code already starts as "1".
    EXPECT_FALSE(direction.startroadname);
    EXPECT_EQ(direction.dircode, "1");
    ZKOldRoadStatesForView view;
    ZKInfSharedObject::dictionaryToEntity(json(R"({"name":"文一路","code":"R1","citycode":"0571"})"), &view);
    EXPECT_EQ(view.code, "R1");
    EXPECT_EQ(view.speed, "0");
}

}  // namespace
