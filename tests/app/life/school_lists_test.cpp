// The school lists on screen: pages asked for on pull-up (a failed one
// again), a new search in the picker, the end of the list, and the rows.
#include <gtest/gtest.h>

#include "app/life/school/school_list_table.h"
#include "app/life/school/zvq_detail_vc.h"
#include "app/life/school/zvq_detail_vc2.h"
#include "app/life/school/zvq_detail_vc_cell.h"
#include "app/life/school/zvq_school_vc.h"
#include "app/life/school/picker_delegates.h"
#include "platform/ui/label.h"
#include "tests/app/life/school_fixture.h"

namespace {

// Builds a successful reply with count schools whose ids run on from first, so schoolsPage(9, 4)
// gives schools 9 to 12. The number also stands in the name and the address, which ties a row on
// screen to its record. The logo is a script address in each record.
std::string schoolsPage(int first, int count) {
    std::string data;
    for (int i = first; i < first + count; ++i)
        data += std::string(data.empty() ? "" : ",") + R"({"pkid":")" + std::to_string(i) + R"(","school_name":"学校)" +
                std::to_string(i) + R"(","school_addr":"路)" + std::to_string(i) +
                R"(号","school_phone":"0571-1","school_logo":"javascript:x","school_website":""})";
    return R"({"flag":1,"data":[)" + data + "]}";
}

// Takes the answers of both pickers. Text and id are joined with "/", so a single comparison
// covers both values.
struct Chosen : ChuanZhiDelegate, ZVQ_detailVc2Delegate {
    void ChuanZhi(const std::string& name, const std::string& id) override { school = name + "/" + id; }
    void ClassName(const std::string& text, const std::string& id) override { schoolClass = text + "/" + id; }
    std::string school, schoolClass;
};

class LifeSchoolLists : public SchoolScreenTest {};

TEST_F(LifeSchoolLists, PullUpAsksAgainForAFailedPageAndEndsAfterAnEmptyOne) {
    int calls = 0;
    // Call 1 brings page 1, calls 2 and 3 fail whatever page they ask for, call 4 brings page 2,
    // and call 5 gets an empty text as "data", which ends the list.
    route("Home/School/getSchByPage", [&](const FakeHttpRequest& request) {
        ++calls;
        if (calls == 2) return FakeHttpReply::text(502, "<html>Bad Gateway</html>");
        if (calls == 3) return FakeHttpReply::drop();
        const auto page = request.formField("page").value_or("");
        return FakeHttpReply::json(page == "1" ? schoolsPage(1, 8) : page == "2" ? schoolsPage(9, 4)
                                                                                 : R"({"flag":1,"data":""})");
    });
    auto list = std::make_shared<ZVQ_SchoolVC>();
    host(list);
    settle();
    auto& table = *list->list();
    EXPECT_EQ(table.pages().records().size(), 8u);
    table.pullUp();  // HTML: nothing changes
    settle();
    table.pullUp();  // no reply
    settle();
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络不太给力哦~~"});
    table.pullUp();
    settle();
    // Eight from page 1 and four from the third try at page 2; the failed tries added nothing.
    EXPECT_EQ(table.pages().records().size(), 12u);
    table.pullUp();  // page 3 is empty
    settle();
    // Clears what is still on screen, so that the next comparison sees the end-of-list toast
    // alone.
    ui::Toast::hideAll();
    table.pullUp();  // the end: no request
    settle();
    EXPECT_EQ(toasts(), std::vector<std::string>{"再也没有更多啦~~"});
    // The first load and five pull-ups make five requests, since the last pull-up sends none. Page
    // 2 is asked for three times because the number advances on arrival only.
    EXPECT_EQ(bodies("Home/School/getSchByPage"),
              (std::vector<std::string>{"page=1&keyName=", "page=2&keyName=", "page=2&keyName=", "page=2&keyName=",
                                        "page=3&keyName="}));
    // The row: name, address, phone; no logo from a script address.
    auto cell = std::dynamic_pointer_cast<ZVQ_detailVcCell>(
        table.tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel1()->text(), "学校1");
    EXPECT_EQ(cell->titleLabel2()->text(), "地址:路1号");
    EXPECT_EQ(cell->titleLabel3()->text(), "电话:0571-1");
    EXPECT_FALSE(cell->schoolImage()->image());
}

TEST_F(LifeSchoolLists, PickerSearchStartsAgainAndHandsTheSchoolBack) {
    route("Home/School/getSchByPage", [&](const FakeHttpRequest& request) {
        const auto key = request.formField("keyName").value_or("");
        if (key == "没有") return FakeHttpReply::json(R"({"flag":1,"data":""})");
        // The answer depends on the search text and not on the page: no text gives eight schools,
        // this test's text gives school 17 alone.
        return FakeHttpReply::json(key.empty() ? schoolsPage(1, 8) : schoolsPage(17, 1));
    });
    auto chosen = std::make_shared<Chosen>();
    host(std::make_shared<ui::ViewController>());
    auto picker = std::make_shared<ZVQ_detailVc>();
    picker->setDelegate(std::static_pointer_cast<ChuanZhiDelegate>(chosen));
    push(picker);
    settle();
    // Moves the unsearched list past page 1; without this the "page=1" below would not show that a
    // search starts its count again.
    picker->list()->pullUp();
    settle();
    ASSERT_TRUE(driver.type(picker->searchField(), "学校17").ok());
    ASSERT_TRUE(driver.pressReturn(picker->searchField()).ok());
    settle();
    ASSERT_EQ(picker->list()->pages().records().size(), 1u);
    // The text goes out as escaped UTF-8: three bytes for each of the two characters, then "17" as
    // it is, so the tail "%A117" is the byte A1 followed by the digits.
    EXPECT_EQ(bodies("Home/School/getSchByPage").back(), "page=1&keyName=%E5%AD%A6%E6%A0%A117");
    picker->list()->pullUp();
    settle();
    EXPECT_EQ(bodies("Home/School/getSchByPage").back(), "page=2&keyName=%E5%AD%A6%E6%A0%A117");
    ASSERT_TRUE(driver.selectRow(picker->list()->tableView(), ui::IndexPath{0, 0}).ok());
    runUntilIdle();
    EXPECT_EQ(chosen->school, "学校17/17");
    EXPECT_NE(navigation->topViewController(), picker);
}

TEST_F(LifeSchoolLists, ClassPickerListsGradesAndHandsGradeAndClassBack) {
    // The second grade has no classes and must still get its section, with no rows.
    route("home/index/getGraAndClaFromSch", FakeHttpReply::json(R"({"flag":1,"msg":"ok","data":[
        {"grade_name":"三年级","classes":[{"class_name":"1班","pkid":"131"},{"class_name":"2班","pkid":"132"}]},
        {"grade_name":"六年级","classes":[]}]})"));
    auto chosen = std::make_shared<Chosen>();
    host(std::make_shared<ui::ViewController>());
    auto picker = std::make_shared<ZVQ_detailVc2>();
    picker->setSchool_id("1");
    picker->setDelegate(chosen);
    push(picker);
    settle();
    EXPECT_EQ(bodies("home/index/getGraAndClaFromSch"), std::vector<std::string>{"schoolId=1"});
    ASSERT_EQ(picker->tableView()->numberOfSections(), 2);
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(1), 0);
    // The section is the grade and the row the class: section 0, row 1 is the second class of the
    // first grade, id 132.
    ASSERT_TRUE(driver.selectRow(picker->tableView(), ui::IndexPath{0, 1}).ok());
    runUntilIdle();
    EXPECT_EQ(chosen->schoolClass, "三年级 2班/132");
}

}  // namespace
