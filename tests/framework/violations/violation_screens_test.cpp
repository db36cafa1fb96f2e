// The car list, the detail screen and the add-car form, driven as a user
// does against the fake framework API server.
#include <algorithm>

#include "framework/violations/screens/zk_edit_car_view_controller.h"
#include "framework/violations/screens/zk_illegal_detail_view_controller.h"
#include "framework/violations/screens/zk_illegal_query_view_controller.h"
#include "framework/violations/zk_violation_stores.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "tests/framework/violations/violation_fixture.h"

namespace {

// Adds the steps shared by these tests: filling and reading the car store, waiting for loads and
// lookups, and reading rows and alerts.
class ViolationScreens : public ViolationTest {
protected:
    // Stores cars for the logged-in account. Call it before showList() so that the first load
    // finds them.
    void storeCars(std::initializer_list<const char*> plates) {
        std::vector<std::shared_ptr<ZKUserCarAttrObject>> cars;
        for (const char* plate : plates) {
            auto car = std::make_shared<ZKUserCarAttrObject>();
            const std::string text(plate);
            // The split counts bytes: a Chinese character takes three in UTF-8, so "浙A11111"
            // becomes "浙", "A" and "11111".
            car->province = text.substr(0, 3);
            car->cityword = text.substr(3, 1);
            car->plate = text.substr(4);
            cars.push_back(car);
        }
        ZKUserCarLocalObject::setUserCarListByUserAccount(std::string(kAccount), cars);
    }
    // Reads the store and not the screen, so a test can tell a car really removed from a row
    // merely hidden.
    std::vector<std::string> storedPlates() {
        std::vector<std::string> plates;
        for (const auto& car : ZKUserCarLocalObject::getUserCarListByUserAccount(std::string(kAccount)))
            plates.push_back(car->fullPlate());
        return plates;
    }
    // Shows the car list and waits until its load has been applied.
    std::shared_ptr<ZKIllegalQueryViewController> showList() {
        auto list = std::make_shared<ZKIllegalQueryViewController>();
        host(list);
        waitForLoad(list);
        return list;
    }
    void waitForLoad(const std::shared_ptr<ZKIllegalQueryViewController>& list) {
        // Needs a load that has already been started; otherwise isLoading() is false at once and
        // nothing is waited for.
        EXPECT_TRUE(runUntil([&] { return !list->isLoading(); }, 20));
        runUntilIdle();
    }
    // The texts of the labels and buttons in a row's card.
    std::vector<std::string> rowTexts(const std::shared_ptr<ZKIllegalQueryViewController>& list, int row) {
        std::vector<std::string> texts;
        // The layout must run first so that the table has its cells. Without a cell the result is
        // empty, and the caller's comparison fails instead of crashing.
        driver.runLayout();
        auto cell = list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        if (!cell) return texts;
        // A std::function lets the lambda call itself. Each view comes before its children and
        // siblings keep their order, so the texts can be compared as a fixed sequence; empty
        // labels are left out.
        std::function<void(const ui::View&)> walk = [&](const ui::View& view) {
            if (auto label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
                texts.push_back(label->text());
            for (const auto& child : view.subviews()) walk(*child);
        };
        walk(*cell->contentView());
        return texts;
    }
    // Takes the last of the visible alerts. An empty text means either no alert or one without a
    // message.
    static std::string alertText() {
        auto alerts = ui::AlertView::visibleAlerts();
        return alerts.empty() ? std::string() : alerts.back()->message().value_or("");
    }
    void dismissAlert() {
        driver.pressAlertButton("好的");
        runUntilIdle();
    }
    // Returns whether the lookups ended in time and leaves the check to the caller, whose ASSERT
    // can then stop the test itself.
    bool waitForLookups(const std::shared_ptr<ZKCarFormBase>& form) {
        const bool done = runUntil([&] { return form->runningLookups().empty(); }, 20);
        runUntilIdle();
        return done;
    }
};

TEST_F(ViolationScreens, AUserWithoutCarsSeesTheEmptyState) {
    auto list = showList();
    EXPECT_TRUE(driver.findByText(ZKIllegalQueryViewController::kEmptyText));
    EXPECT_FALSE(list->tableView()->superview());
    // Without cars there is nothing to ask, so not a single request may go out.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ViolationScreens, AFailedRowShowsItsPlateAndDeletingItRemovesItsCar) {
    storeCars({"浙A11111", "浙A22222", "浙A33333"});
    answerPlate("浙A11111", violations("浙A11111", R"([{"date":"2026-11-03","act":"a","money":"200","fen":"3"}])"));
    answerPlate("浙A22222", R"({"resultCode":"300001","data":"车架号或发动机号不正确"})");
    auto list = showList();
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    // After the plate and the button come the number of violations, the money and the points.
    // 浙A33333 has no scripted reply, so the fixture's default empty list gives it three zeros.
    EXPECT_EQ(rowTexts(list, 0), (std::vector<std::string>{"浙A11111", "查看详情", "1", "200", "3"}));
    EXPECT_EQ(rowTexts(list, 1), (std::vector<std::string>{"浙A22222", "查询失败"}));
    EXPECT_EQ(rowTexts(list, 2), (std::vector<std::string>{"浙A33333", "查看详情", "0", "0", "0"}));
    // Row 1 is the failed one. Deleting it checks that rows still match their cars when a query in
    // the middle brought no result.
    ASSERT_TRUE(driver.swipeToDelete(list->tableView(), ui::IndexPath(0, 1)).ok());
    EXPECT_EQ(storedPlates(), (std::vector<std::string>{"浙A11111", "浙A33333"}));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(ViolationScreens, DeleteModeEndsWithFinishOrOnLeaving) {
    storeCars({"浙A11111"});
    auto list = showList();
    // Besides telling the mode, this checks that its signs agree: exactly one of the finish and
    // add buttons is shown, and the table is editing just when it is the finish button.
    const auto inDeleteMode = [&] {
        const bool finish = driver.findByText("完成") != nullptr;
        EXPECT_NE(finish, driver.findByText("添加车辆") != nullptr);
        EXPECT_EQ(finish, list->tableView()->isEditing());
        return finish;
    };
    ASSERT_TRUE(driver.tap("删除车辆").ok());
    EXPECT_TRUE(inDeleteMode());
    ASSERT_TRUE(driver.tap("完成").ok());
    EXPECT_FALSE(inDeleteMode());
    ASSERT_TRUE(driver.tap("删除车辆").ok());
    // Calling the appearance methods directly stands for leaving and returning. The return starts
    // a new load, which has to end before the mode is checked.
    list->viewWillDisappear(false);
    list->viewWillAppear(false);
    waitForLoad(list);
    EXPECT_FALSE(inDeleteMode());
}

TEST_F(ViolationScreens, ADeleteWhileALoadRunsStaysDone) {
    storeCars({"浙A11111", "浙A22222"});
    auto list = showList();
    // The slow reply is set after the first load is done, so only the second load is held up, by
    // 0.3 seconds, which leaves room for the delete.
    answerPlate("浙A22222", [] {
        auto reply = FakeHttpReply::json(R"({"resultCode":"000000","data":null})");
        reply.delay = 0.3;
        return reply;
    }());
    // A second appearance's load runs while the first card is deleted (a
    // tap on the wait overlay sets the list free).
    list->viewWillAppear(false);
    ASSERT_TRUE(list->isWaiting());
    ASSERT_TRUE(driver.tapAt(ui::Point(160, 300)).ok());
    runUntilIdle();
    ASSERT_FALSE(list->isWaiting());
    ASSERT_TRUE(driver.swipeToDelete(list->tableView(), ui::IndexPath(0, 0)).ok());
    // Guards the test itself: if the load had already ended, the delete would not have overlapped
    // it and the checks below would prove nothing.
    ASSERT_TRUE(list->isLoading());
    waitForLoad(list);
    // The load began with two cars, and its late result must not bring the deleted one back.
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(list->rows()[0].plate, "浙A22222");
    EXPECT_EQ(storedPlates(), std::vector<std::string>{"浙A22222"});
}

TEST_F(ViolationScreens, ComingBackFromTheFormQueriesEveryCarAgain) {
    storeCars({"浙A11111"});
    // These rules ask for no frame or engine number, so the form can be finished with the plate
    // alone.
    answerPrefix("浙A", rules(0, 0, 0, 0));
    auto list = showList();
    EXPECT_EQ(requestsTo("/zk-vimbo/wz/query"), 1u);
    ASSERT_TRUE(driver.tap("添加车辆").ok());
    advance(1);
    auto form = list->editCarScreen();
    ASSERT_TRUE(form);
    // The plate is typed in two parts so that the lookup for 浙A is answered before the finish
    // button is pressed.
    ASSERT_TRUE(driver.type(form->textField_plate(), "浙a2").ok());
    ASSERT_TRUE(waitForLookups(form));
    ASSERT_TRUE(driver.type(form->textField_plate(), "2222").ok());
    ASSERT_TRUE(driver.tap("完成").ok());
    advance(1);
    waitForLoad(list);
    EXPECT_EQ(storedPlates(), (std::vector<std::string>{"浙A11111", "浙A22222"}));
    // One query for the first load, then two more on coming back, for the old car and the new one.
    EXPECT_EQ(requestsTo("/zk-vimbo/wz/query"), 3u);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
}

// Walks one form through edits of its plate field. The steps build on each other, so their order
// matters.
TEST_F(ViolationScreens, TheFormLooksUpEveryNewPrefixAndOnlyItsAnswerCounts) {
    answerPrefix("浙A", rules(0, 0, 1, 6));
    answerPrefix("浙B", rules(1, 6, 1, 0));
    auto form = std::make_shared<ZKEditCarViewController>();
    host(form);
    // Counts all lookups since the test began, so the numbers in the steps are running totals.
    const auto lookups = [this] { return requestsTo("/zk-vimbo/wz/params"); };
    // Six digits after 浙A would make eight characters, but the field stops at seven: five
    // deletions leave 浙A and one more leaves 浙, where both rows vanish.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::size_t lookups;
        bool cjh, engine;
    } steps[] = {
        {"province", [&] { driver.type(form->textField_plate(), "浙"); }, 0, false, false},
        {"city letter", [&] { driver.type(form->textField_plate(), "a"); }, 1, false, true},
        {"on to seven", [&] { driver.type(form->textField_plate(), "123456"); }, 1, false, true},
        {"back to two", [&] { driver.deleteBackward(form->textField_plate(), 5); }, 1, false, true},
        {"back to one", [&] { driver.deleteBackward(form->textField_plate(), 1); }, 1, false, false},
        {"another letter", [&] { driver.type(form->textField_plate(), "B"); }, 2, true, true},
        {"edited prefix", [&] {
             // Clearing the field and pasting the same prefix again costs no new lookup, so the
             // total stays at 2.
             driver.clearText(form->textField_plate());
             driver.paste(form->textField_plate(), "浙B12345");
         }, 2, true, true},
        {"pasted plate", [&] {
             // 浙A was looked up earlier, but 浙B came in between, so it is asked for again and the
             // total rises to 3. The full-width letter is folded first, so it finds the rules of
             // 浙A.
             driver.clearText(form->textField_plate());
             driver.paste(form->textField_plate(), "浙ａ12345");
         }, 3, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_TRUE(waitForLookups(form));
        EXPECT_EQ(lookups(), step.lookups);
        EXPECT_EQ(form->showsCjhRow(), step.cjh);
        EXPECT_EQ(form->showsEngineRow(), step.engine);
    }
    EXPECT_EQ(form->textField_plate()->text(), "浙A12345");
    // The 6 in the hint comes from the engineno of the rules for 浙A.
    EXPECT_EQ(form->textField_engine()->placeholder().value_or(""), "请输入后6位发动机号");
}

// 浙B is answered slowly with rules for a frame number, 浙A at once with rules for an engine number,
// so the rows show whose answer was used.
TEST_F(ViolationScreens, ALateAnswerForAnEarlierPrefixIsNotTaken) {
    answerPrefix("浙B", [] {
        auto reply = FakeHttpReply::json(rules(1, 6, 0, 0));
        reply.delay = 0.3;
        return reply;
    }());
    answerPrefix("浙A", rules(0, 0, 1, 6));
    auto form = std::make_shared<ZKEditCarViewController>();
    host(form);
    driver.paste(form->textField_plate(), "浙B1");
    driver.clearText(form->textField_plate());
    driver.paste(form->textField_plate(), "浙A1");
    // Waits for both lookups, so the late answer for 浙B has come in by the time the rows are
    // checked.
    ASSERT_TRUE(waitForLookups(form));
    EXPECT_FALSE(form->showsCjhRow());
    EXPECT_TRUE(form->showsEngineRow());
    // The stored condition is checked as well as the rows, since it must also belong to 浙A.
    ASSERT_TRUE(form->wzQueryConditionobj());
    EXPECT_TRUE(form->wzQueryConditionobj()->isNeedEngine);
}

// Each step gets past the checks before the one it is meant to fail, so its message shows which
// check stopped it.
TEST_F(ViolationScreens, FinishChecksInOrderAndSavesTheNormalForm) {
    answerPrefix("浙A", rules(0, 0, 1, 6));
    answerPrefix("浙B", rules(1, 6, 1, 0));
    answerPrefix("浙C", FakeHttpReply::drop());
    answerPrefix("沪A", rules(0, 0, 0, 0));
    storeCars({"浙A88888"});
    auto form = std::make_shared<ZKEditCarViewController>();
    host(form);
    // 浙A wants six characters of the engine number and 浙B six of the frame number. So 17
    // characters fail by length, "4l7x2=" has the right length but a sign that is not allowed, and
    // "12345" is one short. 浙a88888 passes all of these and only then meets the stored 浙A88888.
    struct Step {
        const char* plate;
        const char* cjh;
        const char* engine;
        const char* message;
        bool note;
    } steps[] = {
        {"", "", "", "暂不支持此城市违章查询！", false},
        {"苏E12345", "", "", "暂不支持此城市违章查询！", true},
        {"浙C12345", "", "", ZKCarFormBase::kNetworkText, false},
        {"浙A12", "", "653821", "请正确输入车牌号码！", false},
        {"浙B12345", "12345678901234567", "", "请正确输入车架号！", false},
        {"浙B12345", "4l7x2=", "", "请正确输入车架号！", false},
        {"浙A12345", "", "12345", "请正确输入发动机号！", false},
        {"浙a88888", "", "653821", "车辆已经添加！", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.plate);
        driver.clearText(form->textField_plate());
        // The first step leaves the field empty and expects the same message as an unsupported
        // city.
        if (*step.plate) driver.paste(form->textField_plate(), step.plate);
        ASSERT_TRUE(waitForLookups(form));
        driver.clearText(form->textField_cjh());
        driver.clearText(form->textField_engine());
        if (*step.cjh) form->textField_cjh()->setText(step.cjh);
        if (*step.engine) form->textField_engine()->setText(step.engine);
        // Only a definite "no data" reply brings the note: 苏E has no script and gets 999990, while
        // the dropped connection for 浙C leaves the matter open.
        EXPECT_EQ(form->showsNote(), step.note);
        form->finishBtnAction();
        EXPECT_EQ(alertText(), step.message);
        dismissAlert();
    }
    // The unconfirmed city was asked for again.
    ASSERT_TRUE(waitForLookups(form));
    std::size_t asked = 0;
    for (const auto& request : server.requests()) asked += fields(request.query)["prehphm"] == "浙C";
    // 浙C is entered in a single step, so one request comes from the paste and the second from
    // pressing finish without an answer.
    EXPECT_EQ(asked, 2u);
    // A city needing nothing shows no note and stores the car without numbers.
    driver.clearText(form->textField_plate());
    // The typed form has a small letter and a blank; it must be stored as 沪AD2046.
    driver.paste(form->textField_plate(), "沪ad 2046");
    ASSERT_TRUE(waitForLookups(form));
    EXPECT_FALSE(form->showsNote());
    // The city needs no frame number, so this text must neither block saving nor end up in the
    // stored car.
    form->textField_cjh()->setText("typed earlier");
    form->finishBtnAction();
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << alertText();
    EXPECT_EQ(storedPlates(), (std::vector<std::string>{"浙A88888", "沪AD2046"}));
    // The new car is added at the end, behind the one stored before.
    EXPECT_EQ(ZKUserCarLocalObject::getUserCarListByUserAccount(std::string(kAccount)).back()->cjh, "");
}

TEST_F(ViolationScreens, AReusedDetailShowsTheNewestList) {
    auto detail = std::make_shared<ZKIllegalDetailViewController>();
    auto three = std::make_shared<ZKIllegalAttrListObject>();
    three->plate = "浙A8K2M1";
    // The new entries start with default values, and the money of 0 is what the later check for
    // "罚0元" relies on.
    three->illegallist.resize(3);
    for (auto& once : three->illegallist) {
        once.date = "2026-11-03 08:30:00";
        once.illegalinfo = "闯红灯";
    }
    // The twenty extra letters make the address long enough to wrap; the other two cards have no
    // address at all.
    three->illegallist[0].address = std::string(20, 'x') + "澄岚区澄岚路与望舒路交叉口往北约二百米处公交专用道";
    detail->setIllegalAttrListObj(three);
    host(detail);
    // Fetches the cards afresh on each call, since the screen may have replaced them by then.
    const auto cards = [&] { return detail->scrollView()->subviews(); };
    ASSERT_EQ(cards().size(), 3u);
    EXPECT_EQ(detail->title().value_or(""), "浙A8K2M1");
    // The long address makes its card taller and moves the next one down.
    EXPECT_GT(cards()[0]->frame().height(), cards()[1]->frame().height());
    // The gap between cards is 20 points on a screen 640 high and grows in proportion: at a height
    // of 1280 it would be 40.
    EXPECT_NEAR(cards()[1]->frame().minY(), cards()[0]->frame().maxY() + 20 * ui::Screen::main().bounds().height() / 640,
                0.01);
    EXPECT_TRUE(driver.findByText("罚0元"));
    // Works on a copy, so cutting it to one violation leaves the list already handed to the screen
    // as it was.
    auto one = std::make_shared<ZKIllegalAttrListObject>(*three);
    one->illegallist.resize(1);
    detail->setIllegalAttrListObj(one);
    // Covering the screen and uncovering it makes the same controller appear again with the new
    // list; two cards must go.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(cards().size(), 1u);
    // A failed query says so; none at all is "no violations".
    detail->setIllegalAttrListObj(std::make_shared<ZKIllegalAttrListObject>());
    // An empty object, which has no plate, stands for a failed query, while a null pointer further
    // down stands for no violations. The two must not be mixed up.
    detail->viewWillAppear(false);
    EXPECT_TRUE(driver.findByText(ZKIllegalDetailViewController::kFailedText));
    detail->setIllegalAttrListObj(nullptr);
    detail->viewWillAppear(false);
    EXPECT_TRUE(driver.findByText(ZKIllegalDetailViewController::kNoViolationsText));
}

}  // namespace
