/*
 * Covers the reading of a group's details from a server reply, first on plain texts and then
 * through a request to a fake city server. A reply yields a model only when its result is zero;
 * otherwise the caller gets an empty optional.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/contacts/groups/group_model.h"
#include "tests/app/contacts/lists/lists_fixture.h"

namespace {

TEST(GroupModelTest, EveryFieldComesFromItsModelKeyAndOthersAreIgnored) {
    // The number 77 must arrive as the text "77", and the bare "group_name" must not replace the
    // value under its "model." key.
    const auto model = readGroupInfo(R"({"result":"0","message":"ok","model.group_code":"g1","model.group_name":"邻居",
        "model.group_pic":"/p.png","model.group_qr":"/qr/g1.png","model.group_sign":"楼里的人","model.user_id":77,
        "model.max_count":"200","model.type_id":"1","model.create_time":"2026-12-17 07:00:00","group_name":"x"})");
    ASSERT_TRUE(model);
    EXPECT_EQ(*model, (GroupModel{.group_code = "g1", .group_name = "邻居", .group_pic = "/p.png",
                                  .group_qr = "/qr/g1.png", .group_sign = "楼里的人", .user_id = "77",
                                  .max_count = "200", .type_id = "1", .create_time = "2026-12-17 07:00:00"}));
    // A reply without the QR path, and "NULL" texts, read as empty.
    const auto bare = readGroupInfo(R"({"result":0,"model.group_code":"g2","model.group_name":"NULL"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->group_code, "g2");
    EXPECT_TRUE(bare->group_qr.empty());
    EXPECT_TRUE(bare->group_name.empty());
    // An array in place of a dictionary gives a model with all fields empty, not an error.
    EXPECT_EQ(GroupModel::initWithDataDict(platform::Value::array()), GroupModel{});
    // A missing result is refused like a non-zero one, and "ok" must not pass as zero just because
    // it holds no digits.
    for (const char* refused : {R"({"result":"1","model.group_code":"g1"})", R"({"model.group_code":"g1"})",
                                R"({"result":"ok"})", "<html>502</html>", "", "[]"})
        EXPECT_FALSE(readGroupInfo(refused)) << refused;
}

using GroupInfoRequestTest = ListsTest;

TEST_F(GroupInfoRequestTest, TheRequestNamesTheGroupAndAnUnknownOneGivesNothing) {
    city.route("POST", "/city/city/group.cw", [](const FakeHttpRequest& r) {
        return r.formField("model.group_code") == "g1"
                   ? FakeHttpReply::json(R"({"result":"0","model.group_code":"g1","model.group_name":"邻居"})")
                   : FakeHttpReply::json(R"({"result":"1","message":"群组不存在"})");
    });
    // The outer optional tells whether the callback ran, the inner one whether it brought a model.
    // Without both layers, an unknown group would look like an answer still pending.
    std::optional<std::optional<GroupModel>> known, unknown;
    requestGroupInfo("g1", [&](std::optional<GroupModel> m) { known = m; });
    requestGroupInfo("nope", [&](std::optional<GroupModel> m) { unknown = m; });
    runUntil([&] { return known && unknown; }, 10);
    ASSERT_TRUE(known && *known);
    EXPECT_EQ((*known)->group_name, "邻居");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(*unknown);
    const auto sent = city.requests().front();
    EXPECT_EQ(sent.query, "operate=getgroupinfo");
    // A missing session field becomes an empty text of size 0, so it fails this check too.
    EXPECT_EQ(sent.formField("model.sessionid").value_or("").size(), 36u);
}

}  // namespace
