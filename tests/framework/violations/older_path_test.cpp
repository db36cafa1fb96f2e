// The older path of the framework's home page: one car typed in, queried on
// the older layer and listed.
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/violations/older/zk_old_edit_car_view_controller.h"
#include "framework/violations/older/zk_old_illegal_detail_view_controller.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "tests/framework/violations/violation_fixture.h"

namespace {

// Runs the older screens from plate entry to the list of violations, against replies that a test
// registers before the query goes out. The set-up logs an account in, and the two helpers carry a
// test across the form's asynchronous work: waitForLookups after a plate is typed, waitForList
// after the form is submitted.
class OlderViolationPath : public ViolationTest {
protected:
    void SetUp() override {
        ViolationTest::SetUp();
        // Both stores get the same account type, so the user info and the login account agree.
        ZKOldUserInfoObject::setUserAccountType(3);
        ZKOldSharedInterface::setLoginAccount(std::string(kAccount), 3);
    }
    // Time is advanced first, because the list is not there at the moment the form is submitted.
    // Null means the form opened no list, which callers assert on. The inner check is an EXPECT
    // since a gtest ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<ZKOldIllegalDetailViewController> waitForList(const std::shared_ptr<ZKOldEditCarViewController>& form) {
        advance(1);
        auto list = form->lastList();
        if (!list) return nullptr;
        EXPECT_TRUE(runUntil([&] { return !list->isLoading(); }, 20));
        runUntilIdle();
        return list;
    }
    // Returns false when a lookup is still running at the limit. Call it after changing the plate
    // and before finishBtnAction, so that the form decides on the rules of the new city.
    bool waitForLookups(const std::shared_ptr<ZKCarFormBase>& form) {
        const bool done = runUntil([&] { return form->runningLookups().empty(); }, 20);
        runUntilIdle();
        return done;
    }
};

TEST_F(OlderViolationPath, WithNoCurrentCarTheDefaultCarIsQueried) {
    // The two records differ on purpose: the first has a numeric money and no fen, the second has
    // neither time, area nor money. Both must still become a card.
    answerPlate("浙A12345", violations("浙A12345", R"([{"date":"2015-03-01 08:30:00","area":"a","act":"b","money":200},)"
                                                   R"({"date":"2015-03-02","act":"c","fen":"3"}])"));
    auto list = std::make_shared<ZKOldIllegalDetailViewController>();
    host(list);
    ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }, 20));
    runUntilIdle();
    EXPECT_EQ(fields(server.requests().back().query)["hphm"], "浙A12345");
    EXPECT_EQ(list->illegalCarAttrObj().plate, "浙A12345");
    const auto cards = list->scrollView()->subviews();
    ASSERT_EQ(cards.size(), 2u);
    // The gap scales with the screen: on one 568 points high it is 20 * 568 / 640 = 17.75.
    const double gap = 20 * ui::Screen::main().bounds().height() / 640;
    EXPECT_NEAR(cards[0]->frame().minY(), gap, 0.01);
    EXPECT_NEAR(cards[1]->frame().minY(), cards[0]->frame().maxY() + gap, 0.01);
    // The content ends at the last card's bottom, with no gap after it.
    EXPECT_NEAR(list->scrollView()->contentSize().height, cards[1]->frame().maxY(), 0.01);
    EXPECT_TRUE(driver.findByText("罚200元"));
}

TEST_F(OlderViolationPath, AnotherPlatesAnswerOrAFailureIsNoList) {
    // The first reply is a full record, but for 浙B99999 and not the plate asked for. The second
    // has another code, and its data is a string instead of an object.
    for (const char* reply : {R"({"resultCode":"000000","data":{"result":{"hphm":"浙B99999","lists":[{"date":"2015-03-01","area":"a","act":"b"}]}}})",
                              R"({"resultCode":"999999","data":"err"})"}) {
        SCOPED_TRACE(reply);
        answerPlate("浙A12345", reply);
        auto list = std::make_shared<ZKOldIllegalDetailViewController>();
        host(list);
        ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }, 20));
        runUntilIdle();
        EXPECT_EQ(list->illegalCarAttrObj().plate, "浙A12345");
        EXPECT_TRUE(driver.findByText(ZKOldIllegalDetailViewController::kFailedText));
    }
}

TEST_F(OlderViolationPath, TheFormQueriesACarOfACityWithItsRules) {
    // The replies must be in place before the paste, which starts the lookup by plate prefix.
    answerPrefix("沪A", rules(0, 0, 0, 0));
    answerPrefix("浙A", rules(0, 0, 1, 6));
    answerPlate("沪AD2046", violations("沪AD2046", R"([{"date":"2026-10-15","area":"延安高架路","act":"超速","money":"200","fen":"3"}])"));
    auto form = std::make_shared<ZKOldEditCarViewController>();
    host(form);
    // Pasted in lower case; the rules of 沪A and the query for 沪AD2046 show that the form raises it
    // to capitals.
    driver.paste(form->textField_plate(), "沪ad2046");
    ASSERT_TRUE(waitForLookups(form));
    // The rules came through the older city service and were kept.
    EXPECT_EQ(ZKOldCountryLocalObject::getWZQueryCondition("沪", "A")["needengine"].text(), "0");
    form->finishBtnAction();
    auto list = waitForList(form);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->scrollView()->subviews().size(), 1u);
    EXPECT_EQ(ZKOldIllegalInfoObject::getCarObj().fullPlate(), "沪AD2046");

    // Back on the form: the plate is empty; 浙A asks for the engine's last 6.
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(form->textField_plate()->text(), "");
    driver.paste(form->textField_plate(), "浙A12345");
    ASSERT_TRUE(waitForLookups(form));
    EXPECT_TRUE(form->showsEngineRow());
    // Five characters where 浙A wants six, so the form must refuse.
    form->textField_engine()->setText("12345");
    form->finishBtnAction();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message().value_or(""), "请正确输入发动机号！");
    // The alert has to go before the next step, which again expects exactly one.
    driver.pressAlertButton("好的");
    runUntilIdle();
    // A city whose rules could not be fetched is refused; the rows follow the earlier city's.
    answerPrefix("浙C", FakeHttpReply::drop());
    driver.clearText(form->textField_plate());
    driver.paste(form->textField_plate(), "浙C12345");
    ASSERT_TRUE(waitForLookups(form));
    EXPECT_TRUE(form->showsEngineRow());
    // Six characters satisfy the rule left from 浙A, so the refusal below can come only from the
    // missing rules of 浙C.
    form->textField_engine()->setText("123456");
    form->finishBtnAction();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message().value_or(""), ZKOldEditCarViewController::kUnsupportedText);
    driver.pressAlertButton("好的");
    runUntilIdle();
    // A city the server has no rules for keeps the defaults: it needs nothing.
    driver.clearText(form->textField_plate());
    driver.paste(form->textField_plate(), "苏E12345");
    ASSERT_TRUE(waitForLookups(form));
    EXPECT_TRUE(form->showsNote());
    EXPECT_EQ(ZKOldCountryLocalObject::getWZQueryCondition("苏", "E")["code"].text(), "未知");
    form->finishBtnAction();
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    ASSERT_TRUE(waitForList(form));
    // The 123456 typed for 浙C is not carried into a car whose city asks for no engine number.
    EXPECT_EQ(ZKOldIllegalInfoObject::getCarObj().engine, "");
}

}  // namespace
