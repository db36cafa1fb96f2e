// The readers of the school server's and the web server's replies, the
// school lists' pages, the request bodies and the addresses the pages load.
#include <gtest/gtest.h>

#include "app/life/child_data_model.h"
#include "app/life/discover/activity_replies.h"
#include "app/life/school/school_pages.h"
#include "app/life/school/school_replies.h"
#include "app/life/school/school_server.h"
#include "app/life/school/zvq_detail_vc2.h"
#include "platform/log/redactor.h"

namespace {

TEST(LifeSchoolReplies, FlagIsOneAsNumberOrTextOnly) {
    struct Case {
        const char* body;
        bool succeeded;
    };
    for (const Case& c : {Case{R"({"flag":1,"data":""})", true}, Case{R"({"flag":"1","data":""})", true},
                          Case{R"({"flag":0,"data":"x"})", false}, Case{R"({"data":[]})", false},
                          Case{R"({"flag":true})", false}, Case{R"({"flag":1.5})", false},
                          Case{"<html><body>502 Bad Gateway</body></html>", false}, Case{R"([{"flag":1}])", false},
                          Case{"", false}})
        EXPECT_EQ(SchoolReply::parse(c.body).succeeded(), c.succeeded) << c.body;
}

TEST(LifeSchoolReplies, ChildRecordsSkipWhatIsNoChild) {
    const auto reply = SchoolReply::parse(
        R"({"flag":1,"data":[{"pkid":"7","stu_name":"林小满"},"text",{"stu_name":"无编号"},{"pkid":8,"stu_name":["x"]}]})");
    const auto records = readChildRecords(reply.data());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(ChildDataModel::initWithDictionary(records[0]).stu_name, "林小满");
    // A number reads as its text, a field of another type as empty.
    EXPECT_EQ(ChildDataModel::initWithDictionary(records[1]).pkid, "8");
    EXPECT_EQ(ChildDataModel::initWithDictionary(records[1]).stu_name, "");
    // "data" as an empty text or an object: no records.
    EXPECT_TRUE(readChildRecords(SchoolReply::parse(R"({"flag":1,"data":""})").data()).empty());
    EXPECT_TRUE(readChildRecords(SchoolReply::parse(R"({"flag":1,"data":{"pkid":"1"}})").data()).empty());
}

TEST(LifeSchoolReplies, GradesKeepEmptyGradesAndDropClassesWithoutId) {
    const auto grades = readGrades(SchoolReply::parse(R"({"flag":1,"data":[
        {"grade_name":"三年级","classes":[{"class_name":"1班","pkid":"131"},{"class_name":"无编号"},7,{"class_name":"2班","pkid":132}]},
        {"grade_name":"六年级","classes":[]}, {"grade_name":"七年级","classes":"none"}, "x"]})")
                                       .data());
    ASSERT_EQ(grades.size(), 3u);
    ASSERT_EQ(grades[0].classes.size(), 2u);
    EXPECT_EQ(grades[0].classes[1].pkid, "132");
    EXPECT_TRUE(grades[1].classes.empty());
    EXPECT_TRUE(grades[2].classes.empty());
    // The text a class hands back: grade and class with one space.
    EXPECT_EQ(ZVQ_detailVc2::classText(grades[0], grades[0].classes[1]), "三年级 2班");
}

TEST(LifeSchoolReplies, OnlyWebAddressesLoad) {
    struct Case {
        const char* address;
        bool loads;
    };
    for (const Case& c : {Case{"http://127.0.0.1:9/school/site/1.html", true}, Case{"https://school.example/a", true},
                          Case{"HTTP://school.example/a", true}, Case{"javascript:alert(document.cookie)", false},
                          Case{"file:///etc/passwd", false}, Case{"data:text/html,<b>x</b>", false},
                          Case{"school.example/a", false}, Case{"", false}})
        EXPECT_EQ(loadableAddress(c.address).has_value(), c.loads) << c.address;
}

// Paging: the number advances when a page arrives, a failed page is asked
// for again, an empty page ends the list, and a new search drops the pages
// of the old one, including its late replies.
TEST(LifeSchoolPages, AdvanceOnArrivalAndDropOlderSearches) {
    auto page = [](const char* first, const char* second) {
        return *platform::Value::parseJSON(std::string(R"([{"pkid":")") + first + R"(","school_name":"A"},{"pkid":")" +
                                           second + R"(","school_name":"B"}])");
    };
    SchoolPages pages;
    auto first = pages.next();
    EXPECT_EQ(first.page, 1);
    EXPECT_TRUE(pages.arrived(first, page("1", "2")));
    const auto second = pages.next();
    EXPECT_EQ(second.page, 2);
    // Page 2 failed (no reply): the next pull-up asks for page 2 again.
    EXPECT_EQ(pages.next().page, 2);
    EXPECT_TRUE(pages.arrived(second, page("3", "4")));
    // The same page's late second reply adds nothing twice.
    EXPECT_TRUE(pages.arrived(second, page("3", "4")));
    EXPECT_EQ(pages.records().size(), 4u);
    const auto third = pages.next();
    EXPECT_FALSE(pages.isNull());
    EXPECT_TRUE(pages.arrived(third, platform::Value("")));
    EXPECT_TRUE(pages.isNull());

    // A new search: page 1 with its text; the old search's page is dropped.
    const auto stale = pages.next();
    const auto search = pages.newSearch("文三");
    EXPECT_EQ(search.page, 1);
    EXPECT_EQ(search.keyName, "文三");
    EXPECT_FALSE(pages.isNull());
    EXPECT_FALSE(pages.arrived(stale, page("9", "10")));
    EXPECT_EQ(pages.records().size(), 4u);  // until the search's first page comes
    EXPECT_TRUE(pages.arrived(search, page("1", "17")));
    ASSERT_EQ(pages.records().size(), 2u);
    EXPECT_EQ(pages.records()[1].pkid, "17");
    EXPECT_EQ(pages.next().keyName, "文三");
    EXPECT_EQ(pages.next().page, 2);
    // A search without a match empties the list.
    const auto none = pages.newSearch("没有");
    EXPECT_TRUE(pages.arrived(none, platform::Value("")));
    EXPECT_TRUE(pages.records().empty());
}

TEST(LifeSchoolServer, BodyValuesAreEscapedOnceAndSecretsNeverLogged) {
    SchoolServer::Body body;
    body.add("stuName", "林&classId=9").add("page", 2).addSecret("guardianPhones", "13912345678");
    EXPECT_EQ(body.text(), "stuName=%E6%9E%97%26classId%3D9&page=2&guardianPhones=13912345678");
    const std::string logged = platform::redactSecrets("url-->x,params--->" + body.text());
    EXPECT_EQ(logged.find("13912345678"), std::string::npos) << logged;
    EXPECT_EQ(platform::redactSecrets("13912345678 called"), "*** called");
    platform::unregisterSecret("13912345678");
}

TEST(LifeChildModel, OneReadingOfTheSexForEveryState) {
    struct Case {
        const char* state;
        const char* sex;
        std::optional<std::string> picture;
    };
    for (const Case& c : {Case{"0", "0", "zvq_user_ing_male.png"}, Case{"0", "1", "zvq_user_ing_female.png"},
                          Case{"1", "0", "verify_boy.png"}, Case{"1", "2", "verify_girl.png"},
                          Case{"2", "1", "zvq_user_cry.png"}, Case{"5", "0", std::nullopt}}) {
        ChildDataModel child;
        child.approve_state = c.state;
        child.stu_sex = c.sex;
        EXPECT_EQ(child.statePictureName(), c.picture) << c.state << "/" << c.sex;
    }
}

TEST(LifeActivityReplies, SumAndList) {
    EXPECT_EQ(ActivityReplies::readSum(R"({"data":{"sum":3}})"), 3);
    EXPECT_EQ(ActivityReplies::readSum(R"({"data":{"sum":"12"}})"), 12);
    EXPECT_EQ(ActivityReplies::readSum(R"({"data":{}})"), 0);
    EXPECT_EQ(ActivityReplies::readSum(R"({"data":{"sum":"many"}})"), 0);
    EXPECT_EQ(ActivityReplies::readSum("<html>"), std::nullopt);

    const auto list = ActivityReplies::readList(R"({"data":[{"pkid":"1","name":"阅读月","stime":"2026.12.01起"},3]})");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].stime, "2026.12.01起");
    EXPECT_TRUE(ActivityReplies::readList(R"({"data":{"pkid":"1"}})")->empty());
    EXPECT_TRUE(ActivityReplies::readList(R"({"flag":1})")->empty());
    EXPECT_FALSE(ActivityReplies::readList("not json"));
}

// The token joins only a page of the web server's own origin; each value is
// escaped once.
TEST(LifeActivityReplies, PageAddress) {
    const std::string base = "http://127.0.0.1:8123/www";
    ActivityReplies::ActivityRecord activity{"4&x=1", "n", "s", "", "http://127.0.0.1:8123/www/web/activity/4.html"};
    EXPECT_EQ(ActivityReplies::pageAddress(activity, "a+b&c", base),
              "http://127.0.0.1:8123/www/web/activity/4.html?userToken=a%2Bb%26c&pkid=4%26x%3D1");
    activity.url = "http://elsewhere.example/page?s=1";
    EXPECT_EQ(ActivityReplies::pageAddress(activity, "tok", base), "http://elsewhere.example/page?s=1&pkid=4%26x%3D1");
    activity.url = "javascript:alert(1)";
    EXPECT_EQ(ActivityReplies::pageAddress(activity, "tok", base), std::nullopt);
}

}  // namespace
