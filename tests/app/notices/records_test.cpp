/*
 * Turns small JSON objects into the community, notice, child and convenient-number records and
 * compares the resulting fields with literal text. Fields come out as strings: a JSON number
 * becomes its digits, and a missing key or the word null in the tested spellings becomes empty
 * text. A value that is not an object gives a record equal to a default-built one.
 */
#include <gtest/gtest.h>

#include "app/life/child_data_model.h"
#include "app/notices/community_model.h"
#include "app/notices/convenient_model.h"
#include "app/notices/notice_model.h"

namespace {

platform::Value json(std::string_view text) { return platform::Value::parseJSON(text).value(); }

// The input carries a thirteenth key, model.phone, so the empty phone shows that this factory
// skips it rather than that the data lacked it.
TEST(CommunityModelTest, ListRecordsReadTwelveKeysAndNeverThePhone) {
    const auto m = CommunityModel::initWithDataDict(json(R"({
        "model.pkid":"p","model.community_address":"路1号","model.community_building_no":"3",
        "model.community_default":"1","model.community_distance":"1.2km","model.community_house_id":"h",
        "model.community_id":"c","model.community_lat":"30.1","model.community_lng":"120.2",
        "model.community_name":"阳光","model.community_room_no":"101","model.community_unit_no":"NULL",
        "model.phone":"138"})"));
    EXPECT_EQ(m.pkid, "p");
    EXPECT_EQ(m.community_name, "阳光");
    EXPECT_EQ(m.community_lng, "120.2");
    EXPECT_EQ(m.community_unit_no, "");
    EXPECT_EQ(m.phone, "");
    EXPECT_TRUE(m.isDefault());
    // Just the exact text "1" marks the default: "01" fails although it equals 1 as a number, and
    // so does "true".
    for (const char* notDefault : {"true", "01", "null", "0"}) {
        const auto other = CommunityModel::initWithDataDict(
            platform::Value::object({{"model.community_default", platform::Value(notDefault)}}));
        EXPECT_FALSE(other.isDefault()) << notDefault;
    }
    EXPECT_EQ(CommunityModel::initWithDataDict(platform::Value("x")), CommunityModel{});
}

TEST(CommunityModelTest, SelectRecordsReadFiveKeys) {
    // The id and name are supplied on purpose; their empty fields prove that this factory leaves
    // them out, while phone, skipped by the list factory, is read here.
    const auto m = CommunityModel::initWithSelectDataDict(json(R"({
        "model.community_building_no":"3","model.community_room_no":"101","model.community_unit_no":"2",
        "model.community_house_id":"h","model.phone":"138","model.community_id":"c","model.community_name":"n"})"));
    EXPECT_EQ(m.community_room_no, "101");
    EXPECT_EQ(m.phone, "138");
    EXPECT_EQ(m.community_id, "");
    EXPECT_EQ(m.community_name, "");
}

TEST(NoticeModelTest, MissingAndNullWordsReadEmpty) {
    const auto n = NoticeModel::initWithDataDict(
        json(R"({"model.pkid":5,"model.subject":"null","model.content":"NULL","model.htmlFlag":"/n/5.html"})"));
    EXPECT_EQ(n.pkid, "5");
    EXPECT_EQ(n.subject, "");
    EXPECT_EQ(n.content, "");
    EXPECT_EQ(n.noticetime, "");
    EXPECT_EQ(n.htmlFlag, "/n/5.html");
    EXPECT_EQ(NoticeModel::initWithDataDict(json("[1]")), NoticeModel{});
}

TEST(ChildDataModelTest, CopiesNineKeysAndLeavesTheClassName) {
    // These keys have no "model." prefix. The class name is present in the input and still has to
    // stay empty.
    const auto c = ChildDataModel::initWithDictionary(json(R"({"approve_state":1,"stu_name":"小明","stu_sex":"0",
        "school_name":"一小","class_name":"三班","stu_pic":"/p.png","pkid":"9"})"));
    EXPECT_EQ(c.approve_state, "1");
    EXPECT_EQ(c.stu_name, "小明");
    EXPECT_EQ(c.school_name, "一小");
    EXPECT_EQ(c.class_name, "");
    EXPECT_EQ(c.pkid, "9");
}

}  // namespace

namespace {

TEST(ConvenientModelTest, NameAndPhone) {
    const auto m = ConvenientModel::initWithDataDict(
        platform::Value::parseJSON(R"({"model.cname":"物业","model.phone":"0571-8888 1234"})").value());
    EXPECT_EQ(m.cname, "物业");
    EXPECT_EQ(m.phone, "0571-8888 1234");
    // One key is the word null and the other is absent; both must end as empty text for the
    // records to be equal.
    const auto empty = ConvenientModel::initWithDataDict(platform::Value::parseJSON(R"({"model.phone":"null"})").value());
    EXPECT_EQ(empty, ConvenientModel{});
}

}  // namespace
