// Adding a child: the parent form's checks, the child form's pickers and
// submission, and where a success leads.
#include <gtest/gtest.h>

#include "app/life/school/apply_view_controller.h"
#include "app/life/school/approval_view_controller.h"
#include "app/life/school/p_apply_view_controller.h"
#include "app/life/school/zvq_detail_vc.h"
#include "app/life/school/zvq_detail_vc2.h"
#include "app/life/school/zvq_school_detail.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/web_view.h"
#include "tests/app/life/school_fixture.h"

namespace {

// Walks the add-child forms on a navigation stack with routed server replies and a clock the tests
// advance themselves. The parent form checks name, identity number and phone and hands them on as
// an array. The child form adds school and class, which the pickers report through ChuanZhi and
// ClassName, then asks for confirmation and posts to addChilds. A success acts one second later,
// so tests must route the reply, submit and then advance the clock before looking at the stack and
// the notices.
class LifeAddChild : public SchoolScreenTest {
protected:
    // An empty string stands for three cases: no dialog, a dialog that is not an alert, and an
    // alert without a title.
    std::string alertTitle() {
        auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
        return alert && alert->title() ? *alert->title() : std::string();
    }
    // Writes straight into the fields, so it also fills one the user cannot edit. There must be at
    // least as many fields as values.
    void fill(const std::vector<std::shared_ptr<ui::TextField>>& fields, std::vector<std::string> values) {
        for (std::size_t i = 0; i < values.size(); ++i) fields[i]->setText(values[i]);
    }
};

TEST_F(LifeAddChild, ParentFormChecksInOrderAndHandsOnTheCurrentValues) {
    auto form = std::make_shared<P_ApplyViewController>();
    host(form);
    struct Case {
        const char* name;
        const char* idCard;
        const char* phone;
        const char* alert;  // "" passes
    };
    // An identity number passes with 18 digits, with 17 digits and a final X, or with 15 digits.
    // The same 17 digits pass with 1 and with X at the end, so the last character is not verified
    // as a checksum.
    for (const Case& c : {Case{"", "330106198001010011", "13912345678", "姓名不能为空"},
                          Case{"林晓", "33010619800101001", "13912345678", "身份证号格式不正确"},     // 17 digits
                          Case{"林晓", "3301061980010100", "13912345678", "身份证号格式不正确"},      // 16 digits
                          Case{"林晓", "33010619800X010011", "13912345678", "身份证号格式不正确"},    // X inside
                          Case{"林晓", "330106198001010011", "phone-number", "请输入正确的手机号"},
                          Case{"林晓", "33010619800101001X", "13912345678", ""},
                          Case{"林晓", "330106800101001", "13912345678", ""},                      // 15 digits
                          Case{"林晓", "330106198001010011", "13912345678", ""}}) {
        fill(form->fields(), {c.name, c.idCard, c.phone});
        ASSERT_TRUE(driver.tap("下一步").ok());
        runUntilIdle();
        // An empty alert text marks a passing case. The one form serves every case, so a failing
        // case must close its alert and a passing one must pop the child form before the next tap.
        if (*c.alert) {
            EXPECT_EQ(alertTitle(), c.alert) << c.idCard;
            ASSERT_TRUE(driver.pressAlertButton("确定").ok());
            EXPECT_EQ(topName(), "P_ApplyViewController");
            continue;
        }
        auto child = std::dynamic_pointer_cast<ApplyViewController>(navigation->topViewController());
        ASSERT_TRUE(child) << c.idCard;
        EXPECT_EQ(child->dataArray(), (std::array<std::string, 3>{c.name, c.idCard, c.phone}));
        navigation->popViewController(false);
        runUntilIdle();
    }
}

// A different school drops the class of the earlier one; with the school
// preset the school field opens no picker and cannot be edited.
TEST_F(LifeAddChild, PickersFillTheFormAndAnotherSchoolClearsTheClass) {
    route("Home/School/getSchByPage", FakeHttpReply::json(R"({"flag":1,"data":""})"));
    route("home/index/getGraAndClaFromSch", FakeHttpReply::json(R"({"flag":1,"data":""})"));
    auto form = std::make_shared<ApplyViewController>();
    host(form);
    ASSERT_TRUE(driver.tap(form->fields()[0]).ok());
    runUntilIdle();
    EXPECT_EQ(topName(), "ZVQ_detailVc");
    // The school list is routed empty, so the test makes the picker's call itself, with the name
    // and the id. That id 1 is what the class picker must then be opened with.
    form->ChuanZhi("文三路小学", "1");
    navigation->popToRootViewController(false);
    ASSERT_TRUE(driver.tap(form->fields()[2]).ok());
    runUntilIdle();
    ASSERT_EQ(topName(), "ZVQ_detailVc2");
    EXPECT_EQ(std::dynamic_pointer_cast<ZVQ_detailVc2>(navigation->topViewController())->school_id(), "1");
    form->ClassName("三年级 2班", "132");
    navigation->popToRootViewController(false);
    EXPECT_EQ(form->fields()[2]->text(), "三年级 2班");
    EXPECT_EQ(form->textField6(), "132");
    // The same school keeps the class; another one drops it.
    ASSERT_TRUE(driver.tap(form->fields()[0]).ok());
    form->ChuanZhi("文三路小学", "1");
    EXPECT_EQ(form->textField6(), "132");
    // Class 132 was picked for school 1. Kept with school 2 it would be submitted for the wrong
    // school, so both the stored id and the shown text have to go.
    form->ChuanZhi("学军小学", "2");
    navigation->popToRootViewController(false);
    EXPECT_EQ(form->fields()[0]->text(), "学军小学");
    EXPECT_EQ(form->textField4(), "2");
    EXPECT_EQ(form->textField6(), "");
    EXPECT_EQ(form->fields()[2]->text(), "");
    settle();

    auto preset = std::make_shared<ApplyViewController>();
    preset->setFrom(1);
    preset->setSchool_name("文三路小学");
    preset->setSchool_pkid("1");
    push(preset);
    EXPECT_EQ(preset->fields()[0]->text(), "文三路小学");
    EXPECT_EQ(preset->textField4(), "1");
    EXPECT_FALSE(preset->fields()[0]->isEnabled());
}

class LifeAddChildSubmission : public LifeAddChild {
protected:
    // Needs a hosted screen to push on. ClassName supplies the class id 132, which writing the
    // visible text cannot do. The child's name holds an & to test how the request is encoded.
    std::shared_ptr<ApplyViewController> filledForm() {
        auto form = std::make_shared<ApplyViewController>();
        form->setDataArray({"林晓", "330106198001010011", "13912345678"});
        form->setFrom(1);
        form->setSchool_name("文三路小学");
        form->setSchool_pkid("1");
        push(form);
        form->ClassName("三年级 2班", "132");
        fill(form->fields(), {"文三路小学", "林小&溪", "三年级 2班", "330106201701010028"});
        return form;
    }
    // Expects a form whose identity number is valid, since that check comes before the question.
    // settle lets the reply in but leaves the one-second delay pending. A failed ASSERT ends this
    // helper, not the test that called it.
    void submit() {
        ASSERT_TRUE(driver.tap("提交").ok());
        runUntilIdle();
        EXPECT_EQ(alertTitle(), "确认提交？");
        ASSERT_TRUE(driver.pressAlertButton("确认").ok());
        settle();
    }
};

TEST_F(LifeAddChildSubmission, SuccessReturnsToTheChildrenPageWithTwoNotices) {
    route("home/index", FakeHttpReply::json(R"({"flag":1,"data":""})"));
    route("Home/School/getSchByPage", FakeHttpReply::json(R"({"flag":1,"data":""})"));
    route("home/index/addChilds", FakeHttpReply::json(R"({"flag":1,"data":"新增子女信息成功!"})"));
    auto log = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(log);
    auto children = std::make_shared<ApprovalViewController>();
    host(children);
    settle();
    // The stack becomes children page, parent form, child form, so the return has to pass over two
    // forms and not pop just one.
    push(std::make_shared<P_ApplyViewController>());
    filledForm();
    NotificationCount added(ApplyViewController::kAddedNotification);
    submit();
    EXPECT_EQ(toasts(), std::vector<std::string>{"新增子女信息成功!"});
    EXPECT_EQ(topName(), "ApplyViewController");  // a second later
    advance(1.0);
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), children);
    EXPECT_EQ(added.count, 2);
    const auto body = bodies("home/index/addChilds").at(0);
    // The & in the child's name goes out as %26; unescaped it would cut stuName short and begin a
    // new parameter. The guardian fields follow the data array: name, identity number, phone.
    EXPECT_EQ(body,
              "stuName=%E6%9E%97%E5%B0%8F%26%E6%BA%AA&stuIdCard=330106201701010028&schoolId=1&classId=132&"
              "userAccount=10001&guardianName=%E6%9E%97%E6%99%93&guardianIdCard=330106198001010011&"
              "guardianPhones=13912345678&guardianAddr=");
    // The log never shows the identity numbers or the phone.
    const std::string logged = log->text();
    // Shows that the request was logged at all; an empty log would pass the loop below.
    EXPECT_NE(logged.find("url-->"), std::string::npos);
    for (const char* secret : {"330106201701010028", "330106198001010011", "13912345678"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

TEST_F(LifeAddChildSubmission, WithoutAChildrenPageTheFormsStay) {
    route("home/index/addChilds", FakeHttpReply::json(R"({"flag":1,"data":"新增子女信息成功!"})"));
    host(std::make_shared<P_ApplyViewController>());
    filledForm();
    NotificationCount added(ApplyViewController::kAddedNotification);
    submit();
    advance(1.0);
    runUntilIdle();
    EXPECT_EQ(topName(), "ApplyViewController");
    // With a children page in the stack the count is 2, without one it is 1, so a listener must
    // cope with both.
    EXPECT_EQ(added.count, 1);
}

TEST_F(LifeAddChildSubmission, LeavingTheFormWithinTheSecondCancelsTheReturn) {
    route("home/index", FakeHttpReply::json(R"({"flag":1,"data":""})"));
    route("Home/School/getSchByPage", FakeHttpReply::json(R"({"flag":1,"data":""})"));
    route("home/index/addChilds", FakeHttpReply::json(R"({"flag":1,"data":"新增子女信息成功!"})"));
    auto children = std::make_shared<ApprovalViewController>();
    host(children);
    settle();
    auto form = filledForm();  // kept alive: only the stack tells it is gone
    NotificationCount added(ApplyViewController::kAddedNotification);
    submit();
    navigation->popToRootViewController(false);
    // With another form on top a late return would show, because popping to the children page
    // would remove it.
    push(std::make_shared<P_ApplyViewController>());
    advance(1.0);
    runUntilIdle();
    EXPECT_EQ(topName(), "P_ApplyViewController");
    // The reply has already arrived, so a count of 0 shows that the notices wait for the delay too
    // and are dropped together with the return.
    EXPECT_EQ(added.count, 0);
}

TEST_F(LifeAddChildSubmission, ServerMessagesAndIncompleteForms) {
    host(std::make_shared<P_ApplyViewController>());
    auto form = filledForm();
    // "学生姓名" empty: asked, then "请填写完整".
    form->fields()[1]->setText("");
    // Completeness is judged after the question and the identity number before it, so the two
    // failures appear at different points.
    ASSERT_TRUE(driver.tap("提交").ok());
    ASSERT_TRUE(driver.pressAlertButton("确认").ok());
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "请填写完整");
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    EXPECT_TRUE(bodies("home/index/addChilds").empty());
    // A wrong identity number is reported before asking.
    form->fields()[1]->setText("林小溪");
    form->fields()[3]->setText("3301062017010100");
    ASSERT_TRUE(driver.tap("提交").ok());
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "身份证号格式不正确");
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    form->fields()[3]->setText("330106201701010028");

    route("home/index/addChilds", FakeHttpReply::json(R"({"flag":1,"data":"该学生已登记"})"));
    submit();
    EXPECT_EQ(toasts(), std::vector<std::string>{"该学生已登记"});
    ui::Toast::hideAll();
    // Neither reply gives a toast: the text sent under flag 0 is not shown, while the text under
    // flag 1 above was shown as it came.
    for (auto reply : {FakeHttpReply::json(R"({"flag":0,"data":"refused"})"), FakeHttpReply::text(200, "<html>")}) {
        route("home/index/addChilds", reply);
        submit();
        EXPECT_TRUE(toasts().empty());
    }
    // The same form is submitted again each time, so a failure has to leave it ready to be sent
    // once more.
    route("home/index/addChilds", FakeHttpReply::drop());
    submit();
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络不太给力哦~~"});
    advance(2);
    EXPECT_EQ(topName(), "ApplyViewController");
}

TEST_F(LifeAddChild, SchoolPageLoadsOnlyWebPagesAndDialsOnlyDigits) {
    auto page = std::make_shared<ZVQ_SchoolDetail>();
    page->setUrl("javascript:alert(document.cookie)");
    page->setTel("call us");
    page->setSchool_pkid("1");
    page->setSchool_name("文三路小学");
    host(page);
    // The address is a script and not a web page, so the web view gets no request. The telephone
    // text holds no digit, so callPhone reports that nothing was dialled.
    EXPECT_FALSE(page->webView()->request());
    EXPECT_FALSE(page->callPhone());
    ASSERT_TRUE(driver.tap("新增子女").ok());
    runUntilIdle();
    auto form = std::dynamic_pointer_cast<P_ApplyViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->from(), 1);
    EXPECT_EQ(form->school_pkid(), "1");
}

}  // namespace
