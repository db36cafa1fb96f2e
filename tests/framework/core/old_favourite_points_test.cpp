// The older user's favourite points of a city on the framework API server.
#include <string>

#include "framework/core/users/zk_old_user_server_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/store/user_defaults.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::Value;

// These tests drive userCollectPoint, whose second argument chooses the action: 0 loads the city's
// points and 1 posts the given body. Its optional result has two kinds of nothing: no value when
// the arguments are refused, and an empty list when a request fails or there is nothing to return.
// The fixture stores a login account first, because the call takes none and the load's query has
// to name one.
class FrameworkOldFavouritePoints : public FrameworkTest {
protected:
    void SetUp() override {
        // This override replaces the base set-up, which therefore has to be called by hand.
        FrameworkTest::SetUp();
        platform::UserDefaults::standard().setString("vimboLoginAccount", "13800000001");
    }
    // The argument is spliced in as raw JSON, so it must be valid by itself: a string needs its
    // own quotes, as in R"("none")". The parse result is dereferenced unchecked.
    static Value favourites(const std::string& fav) {
        return *Value::parseJSON(R"({"resultCode":"000000","data":{"userName":"13800000001","utype":"3",)"
                                 R"("cityCode":"0571","fav":)" + fav + "}}");
    }
};

TEST_F(FrameworkOldFavouritePoints, LoadingKeepsWholePointsOnEarthInTheServersOrder) {
    // Eight points go in and two come out. A missing or null title, a missing type, a latitude of
    // 95 (beyond 90), a coordinate that is no number and 1e999, which overflows to infinity, each
    // drop their point. A missing snippet does not: it becomes an empty address.
    server.route("GET", "/zk-vimbo/user/favpoint/0571",
                 FakeHttpReply::json(favourites(
                     R"([{"title":"阳光花园","snippet":"文三路 88 号","lat":"30.274100","lon":"120.155100","type":"1"},)"
                     R"({"title":"望舒科技园","lat":30.2864,"lon":120.1602,"type":2},)"
                     R"({"snippet":"没有名字","lat":"30.1","lon":"120.1","type":"1"},)"
                     R"({"title":null,"lat":"30.1","lon":"120.1","type":"1"},)"
                     R"({"title":"无类型","lat":"30.1","lon":"120.1"},)"
                     R"({"title":"远方","lat":"95","lon":"120.1","type":"1"},)"
                     R"({"title":"不是数","lat":"north","lon":"120.1","type":"1"},)"
                     R"({"title":"无穷","lat":"30.1","lon":"1e999","type":"1"}])")
                                         .toJSON()));
    const auto points = ZKOldUserServerObject::userCollectPoint(3, 0, std::string("0571"), Value());
    ASSERT_TRUE(points);
    // The server's title and snippet come back as build and address. Coordinates are text:
    // "30.274100" keeps its trailing zeros, and the number 30.2864 becomes "30.2864".
    EXPECT_EQ(points->toJSON(),
              Value::parseJSON(R"([{"build":"阳光花园","address":"文三路 88 号","lat":"30.274100","lon":"120.155100","type":"1"},)"
                               R"({"build":"望舒科技园","address":"","lat":"30.2864","lon":"120.1602","type":"2"}])")
                  ->toJSON());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto query = fields(requests.front().query);
    // The city code travels twice, in the path and in the query.
    EXPECT_EQ(query.at("citycode"), "0571");
    EXPECT_EQ(query.at("username"), "13800000001");
    EXPECT_EQ(query.at("utype"), "3");
}

TEST_F(FrameworkOldFavouritePoints, AFailedLoadIsAnEmptyList) {
    // The first reply succeeds, but its only point has no title, so a list emptied by filtering
    // looks the same as a failed load. The others break off one level earlier each time: the fav,
    // the data, the resultCode, the JSON and the connection.
    const FakeHttpReply replies[] = {
        FakeHttpReply::json(favourites(R"([{"snippet":"x","lat":"30.1","lon":"120.1","type":"1"}])").toJSON()),
        FakeHttpReply::json(favourites(R"("none")").toJSON()),
        FakeHttpReply::json(R"({"resultCode":"000000","data":"text"})"),
        FakeHttpReply::json(R"({"resultCode":"000000","data":null})"),
        FakeHttpReply::json(R"({"resultCode":"900002"})"),
        FakeHttpReply::text(200, "<html>"),
        FakeHttpReply::drop(),
    };
    for (const auto& reply : replies) {
        server.route("GET", "/zk-vimbo/user/favpoint/0571", reply);
        const auto points = ZKOldUserServerObject::userCollectPoint(3, 0, std::string("0571"), Value());
        ASSERT_TRUE(points) << reply.body;
        // The type is checked as well, so that an absent value cannot pass for an empty list.
        EXPECT_TRUE(points->isArray() && points->items().empty()) << reply.body;
    }
    // A dead server.
    platform::Settings::shared().setOverride("frameworkApiHost",
                                             Value("127.0.0.1:" + std::to_string(closedLoopbackPort())));
    // The API host now names a port where nobody listens, so the connection itself fails. This
    // stands after the loop because the override would lead the loop's requests away from the fake
    // server.
    const auto points = ZKOldUserServerObject::userCollectPoint(3, 0, std::string("0571"), Value());
    ASSERT_TRUE(points);
    EXPECT_TRUE(points->items().empty());
}

TEST_F(FrameworkOldFavouritePoints, SavingPostsTheBodyAndOtherControlsSendNothing) {
    // The code is not a success, yet the save below returns the same empty list, so callers cannot
    // learn from the result whether the points were stored.
    server.route("POST", "/zk-vimbo/user/favpoint", FakeHttpReply::json(R"({"resultCode":"999998"})"));
    const Value body = *Value::parseJSON(
        R"({"data":{"userName":"13800000001","utype":"3","cityCode":"0571","fav":[{"title":"阳光花园","lat":"30.2741","lon":"120.1551","snippet":"","type":"1"}]}})");
    const auto saved = ZKOldUserServerObject::userCollectPoint(3, 1, std::string("0571"), body);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->items().empty()) << "the reply is not read";
    auto posts = server.requests();
    ASSERT_FALSE(posts.empty());
    // Only the last request is looked at, so one sent ahead of the post would not disturb the
    // test.
    EXPECT_EQ(posts.back().method, "POST");
    EXPECT_EQ(Value::parseJSON(posts.back().body)->toJSON(), body.toJSON());

    // From here on nothing may reach the server; the count at the end covers both the unknown
    // control and the refused arguments.
    server.clearRequests();
    const auto other = ZKOldUserServerObject::userCollectPoint(3, 2, std::string("0571"), body);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->items().empty());
    // An empty, "(null)" or absent city and a negative type or control give no value at all,
    // unlike control 2 above, which gives an empty list. The optional is spelled out in each tuple
    // because the list needs one common type.
    for (auto [type, control, city] : {std::tuple{3, 0, std::optional<std::string>("")},
                                       std::tuple{3, 0, std::optional<std::string>("(null)")},
                                       std::tuple{3, 0, std::optional<std::string>()},
                                       std::tuple{-1, 0, std::optional<std::string>("0571")},
                                       std::tuple{3, -1, std::optional<std::string>("0571")}})
        EXPECT_FALSE(ZKOldUserServerObject::userCollectPoint(type, control, city, body));
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
