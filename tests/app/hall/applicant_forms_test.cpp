// The applicant-data forms against the fake hall server: the shared layout,
// the editor's read and modes, the checks, and where each form goes after a
// save that the server confirmed or refused.
#include <gtest/gtest.h>

#include "app/hall/applicant/chang_view_controller.h"
#include "app/hall/applicant/complete_user_info.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/toolbar.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// Runs both applicant forms over a stubbed caller screen and checks what they send, what they show
// and where they lead. The editor first reads the stored data, and that reply decides whether a
// save goes out as an add or an update; the completing form is tested with adds alone. A save
// counts as done only when the server confirms it, and then the form leaves and may open a
// follow-up screen through the shared opener table. Other outcomes keep the form and its text.
// Tests script replies before the step that triggers the request.
constexpr const char* kRead = "yhdl/yhdl_user";
constexpr const char* kAdd = "yhdl/yhdl_userAdd";
constexpr const char* kUpdate = "yhdl/yhdl_userUpdate";

// Member order is name, contract, mobilephone, address, which differs from the order of the fields
// on screen, where the address comes before the mobile number.
const ApplicantData kTyped{"李雷", "韩梅梅", "13912345678", "澄岚区 1 号"};

// A screen of another feature, as the opener table hands it out.
class Opened : public KQ_BaseViewController {
public:
    explicit Opened(std::string name) : name(std::move(name)) {}
    std::string name;
};

class ApplicantFormTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        caller = std::make_shared<Opened>("caller");
        host(caller);
        // The table is shared between tests. Assigning both openers on each set-up also undoes a
        // test that cleared one of them.
        auto& openers = ScreenOpeners::shared();
        openers.affairTracking = [] { return std::make_shared<Opened>("QueryMainVC"); };
        openers.consultationHome = [] { return std::make_shared<Opened>("ConsultMainVC"); };
    }
    // Pushes the form over the caller and lets the push end.
    template <class Form>
    std::shared_ptr<Form> push(std::shared_ptr<Form> form) {
        navigation->pushViewController(form, true);
        // The push is animated, so time has to pass before the form can be tapped or typed into.
        advance(1);
        return form;
    }
    // Types through the keyboard as a user would and skips empty values, so it cannot clear a
    // field. Tests that need an empty field use fill() instead.
    void type(const std::shared_ptr<ApplicantForm>& form, const ApplicantData& data) {
        const std::pair<std::shared_ptr<ui::TextField>, std::string> fields[] = {
            {form->nameTF(), data.name},
            {form->contractTF(), data.contract},
            {form->addressTF(), data.address},
            {form->mobilephoneTF(), data.mobilephone}};
        for (auto& [field, text] : fields)
            if (!text.empty()) {
                EXPECT_TRUE(driver.type(field, text).ok());
            }
        // The keyboard is put away before the caller goes on to tap the submit button.
        driver.hideKeyboard(true);
    }
    // The fields of the last save to the operation, in order.
    std::vector<platform::FormField> sent(std::string_view operation) const {
        return hall.lastFields(operation).value_or(std::vector<platform::FormField>{});
    }
    // Gives a stub's own name, or the class name for a real screen, so one string comparison
    // covers both.
    std::string top() const {
        auto screen = std::dynamic_pointer_cast<Opened>(navigation->topViewController());
        return screen ? screen->name : navigation->topViewController()->className();
    }
    std::shared_ptr<Opened> caller;
};

// The result is compared as a vector, so the order of the fields is checked as well as their
// values: the mobile number is sent before the address.
std::vector<platform::FormField> saveFields(const ApplicantData& d) {
    return {{"userToken", "tok9F2c"}, {"type", "type"}, {"pos", "380702"},     {"name", d.name},
            {"contract", d.contract}, {"mobilephone", d.mobilephone}, {"address", d.address}};
}

TEST_F(ApplicantFormTest, BothFormsShareTheLayoutUnderTheirOwnTitle) {
    auto& openers = ScreenOpeners::shared();
    auto complete = std::dynamic_pointer_cast<CompleteUserInfo>(
        ScreenOpeners::make(openers.completeUserInfo, "CompleteUserInfo", 2, std::string("补全信息"),
                            std::weak_ptr<ui::ViewController>(caller)));
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->from(), 2);
    EXPECT_EQ(complete->viewController(), caller);
    // A refusal without data leaves the editor empty and in add mode, so the layout is checked
    // without stored values.
    hall.answer(kRead, FakeHallServer::flag(0, "null"));
    auto chang = std::dynamic_pointer_cast<ChangViewController>(
        ScreenOpeners::make(openers.applicantDataEditor, "ChangViewController", std::weak_ptr<ui::ViewController>(caller)));
    ASSERT_TRUE(chang);

    for (const std::shared_ptr<ApplicantForm>& form : {std::shared_ptr<ApplicantForm>(complete),
                                                      std::shared_ptr<ApplicantForm>(chang)}) {
        SCOPED_TRACE(form->className());
        push(form);
        settle();
        EXPECT_EQ(form->getTitle(), "完善办事资料");
        // The numbers fit a width of 320: margins of 16 on both sides leave 288. The text rows
        // below sit 28 points apart, at 8, 36, 64 and 92, and the button at 181 starts 20 points
        // under the box, which ends at 161.
        EXPECT_EQ(form->formBox()->frame(), ui::Rect(16, 40, 288, 121));
        EXPECT_EQ(form->nameTF()->frame(), ui::Rect(59, 8, 226, 20));
        EXPECT_EQ(form->contractTF()->frame(), ui::Rect(76, 36, 209, 20));
        EXPECT_EQ(form->addressTF()->frame(), ui::Rect(88, 64, 192, 20));
        EXPECT_EQ(form->mobilephoneTF()->frame(), ui::Rect(88, 92, 192, 20));
        EXPECT_EQ(form->nameTF()->placeholder(), "本Vimbo所有人姓名");
        EXPECT_EQ(form->contractTF()->placeholder(), "申报人姓名");
        EXPECT_EQ(form->addressTF()->placeholder(), "申报人地址");
        EXPECT_EQ(form->mobilephoneTF()->placeholder(), "申报人号码");
        EXPECT_EQ(form->mobilephoneTF()->keyboardType(), ui::KeyboardType::NumberPad);
        EXPECT_EQ(form->nameTF()->keyboardType(), ui::KeyboardType::Default);
        for (const char* label : {"姓名：", "联系人：", "联系地址：", "手机号码：", "注：请至少输入一项，支持模糊查询"})
            EXPECT_TRUE(driver.findByText(label)) << label;
        EXPECT_EQ(form->submitButton()->frame(), ui::Rect(16, 181, 288, 40));
        // The return key ends the field's editing.
        ASSERT_TRUE(driver.showKeyboard(form->nameTF()).ok());
        EXPECT_EQ(form->nameTF()->returnKeyType(), ui::ReturnKeyType::Done);
        driver.pressReturn(form->nameTF());
        EXPECT_FALSE(form->nameTF()->isFirstResponder());
        navigation->popToRootViewController(false);
        advance(1);
    }
    // Only the completing form puts a "Done" bar over the address keyboard.
    auto bar = std::dynamic_pointer_cast<ui::Toolbar>(complete->addressTF()->inputAccessoryView());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame().height(), 30);
    ASSERT_EQ(bar->items().size(), 2u);
    EXPECT_EQ(bar->items()[1]->title(), "Done");
    EXPECT_FALSE(chang->addressTF()->inputAccessoryView());
}

TEST_F(ApplicantFormTest, TheEditorsReadDecidesTheModeAndFillsTheFields) {
    struct Case {
        std::string_view name;
        FakeHttpReply reply;
        bool update;
        ApplicantData shown;
    };
    const ApplicantData stored{"王五", "赵六", "13700000000", "北门"};
    // Two independent rules are mixed here. A non-empty mobile number selects the update mode
    // whatever the flag says, and flag 1, as number or text, lets the values into the fields. So a
    // mobile number under flag 0 gives update mode with empty fields, while a name without a
    // mobile number is shown in add mode.
    const Case cases[] = {
        {"mobile set, flag 1", FakeHallServer::flag(1, R"({"name":"王五","contract":"赵六","mobilephone":"13700000000","address":"北门"})"),
         true, stored},
        {"mobile set, flag text 1", FakeHallServer::flagText("1", R"({"name":"王五","contract":"赵六","mobilephone":"13700000000","address":"北门"})"),
         true, stored},
        {"mobile set, flag 0", FakeHallServer::flag(0, R"({"name":"王五","mobilephone":"13700000000"})"), true, {}},
        {"mobile missing, flag 1", FakeHallServer::flag(1, R"({"name":"王五","address":null})"), false,
         {"王五", "", "", ""}},
        {"mobile null, flag 1", FakeHallServer::flag(1, R"({"name":"王五","mobilephone":null})"), false,
         {"王五", "", "", ""}},
        {"mobile empty, flag 1", FakeHallServer::flag(1, R"({"name":"王五","mobilephone":""})"), false,
         {"王五", "", "", ""}},
        {"mobile empty, flag 0", FakeHallServer::flag(0, R"({"mobilephone":""})"), false, {}},
        {"mistyped data", FakeHallServer::flag(1, R"(["王五"])"), false, {}},
        {"not JSON", FakeHallServer::notJson(), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Toast::hideAll();
        // Request counts start again from zero, so the waits and the zero count further down refer
        // to this round alone.
        hall.http.clearRequests();
        hall.answer(kRead, c.reply);
        auto form = std::make_shared<ChangViewController>();
        form->setViewController(caller);
        push(form);
        ASSERT_TRUE(waitForRequests(kRead, 1));
        EXPECT_EQ(hall.lastFields(kRead), (std::vector<platform::FormField>{
                                              {"userToken", "tok9F2c"}, {"type", "type"}, {"pos", "380702"}}));
        // A malformed reply counts as an answer too; if it did not, a submit would be held back
        // for good.
        EXPECT_TRUE(form->readAnswered());
        EXPECT_EQ(form->isUpdate(), c.update);
        EXPECT_EQ(form->typed(), c.shown);
        EXPECT_TRUE(toasts().empty());  // a refused read is silent
        EXPECT_FALSE(indicatorShown());

        // The save goes by the mode.
        form->fill(kTyped);
        // Both operations get a confirming reply, so a save sent in the wrong mode would go
        // through and be exposed by the counts.
        hall.answer(kAdd, FakeHallServer::confirmed());
        hall.answer(kUpdate, FakeHallServer::confirmed());
        driver.tap("提交");
        ASSERT_TRUE(waitForRequests(c.update ? kUpdate : kAdd, 1));
        EXPECT_EQ(hall.count(c.update ? kAdd : kUpdate), 0u);
        EXPECT_EQ(sent(c.update ? kUpdate : kAdd), saveFields(kTyped));
        advance(1);
        EXPECT_EQ(navigation->topViewController(), caller);
    }
}

TEST_F(ApplicantFormTest, WithNoReplyToTheReadTheEditorStaysInAddMode) {
    hall.answer(kRead, FakeHallServer::silence());
    auto form = push(std::make_shared<ChangViewController>());
    ASSERT_TRUE(waitForRequests(kRead, 1));
    // Unlike a refused read, silence is reported to the user.
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络不太给力哦~~"});
    EXPECT_FALSE(form->isUpdate());
    EXPECT_EQ(form->typed(), ApplicantData{});
    hall.answer(kAdd, FakeHallServer::confirmed());
    type(form, kTyped);
    driver.tap("提交");
    // Silence must also release the form: once the read has given up, a save is sent at once as an
    // add, since no stored record is known.
    ASSERT_TRUE(waitForRequests(kAdd, 1));
    EXPECT_EQ(hall.count(kUpdate), 0u);
}

TEST_F(ApplicantFormTest, StoredValuesReplaceWhatWasTypedBeforeTheReadAnswered) {
    FakeHttpReply late = FakeHallServer::flag(1, R"({"name":"王五","contract":"赵六","mobilephone":"137","address":"北门"})");
    // The reply has to be still on its way when push() returns, otherwise the text below would not
    // be typed before it.
    late.delay = 0.3;
    hall.answer(kRead, late);
    auto form = push(std::make_shared<ChangViewController>());
    form->nameTF()->setText("typed early");
    // Besides the request itself, the reply must have been handled when this returns, because the
    // next check reads the fields without waiting further.
    ASSERT_TRUE(waitForRequests(kRead, 1));
    EXPECT_EQ(form->typed(), (ApplicantData{"王五", "赵六", "137", "北门"}));
}

TEST_F(ApplicantFormTest, ASubmitBeforeTheReadAnsweredWaitsForItAndKeepsWhatWasTyped) {
    FakeHttpReply late = FakeHallServer::flag(1, R"({"name":"王五","contract":"赵六","mobilephone":"137","address":"北门"})");
    late.delay = 0.3;
    hall.answer(kRead, late);
    hall.answer(kUpdate, FakeHallServer::confirmed());
    hall.answer(kAdd, FakeHallServer::confirmed());
    auto form = push(std::make_shared<ChangViewController>());
    form->fill(kTyped);
    // The submit comes while the mode is still unknown. Sending now would mean guessing between
    // add and update, so the form holds the save until the read is answered.
    form->submitAction();
    EXPECT_EQ(form->flg(), 1);
    runUntilIdle();
    EXPECT_EQ(hall.count(kAdd) + hall.count(kUpdate), 0u);  // nothing before the read answered
    // The late reply brings mobile number 137, which is not empty, so the held save goes out as an
    // update.
    ASSERT_TRUE(waitForRequests(kUpdate, 1));
    EXPECT_EQ(hall.count(kAdd), 0u);
    EXPECT_EQ(sent(kUpdate), saveFields(kTyped));
    // The opposite of the case without a submit: once the user has submitted, the stored values
    // must not overwrite the text that is being saved.
    EXPECT_EQ(form->typed(), kTyped);
}

TEST_F(ApplicantFormTest, EveryFieldIsRequiredButSpacesPass) {
    hall.answer(kRead, FakeHallServer::flag(0, "null"));
    // An unconfirmed save keeps the form open, so all the cases can run on one and the same form.
    hall.answer(kAdd, FakeHallServer::resultFalse());
    struct Case {
        std::string_view name;
        ApplicantData data;
        bool sent;
    };
    // The check is for empty text, not for blank text: single spaces pass and reach the server.
    const Case cases[] = {
        {"no name", {"", "c", "1", "a"}, false},
        {"no contact person", {"n", "", "1", "a"}, false},
        {"no mobile", {"n", "c", "", "a"}, false},
        {"no address", {"n", "c", "1", ""}, false},
        {"spaces", {" ", " ", " ", " "}, true},
    };
    for (const bool editor : {false, true}) {
        std::shared_ptr<ApplicantForm> form;
        if (editor)
            form = push(std::make_shared<ChangViewController>());
        else
            form = push(std::make_shared<CompleteUserInfo>());
        // Lets the editor's read finish first, as a submit made before that would be held back
        // instead of being sent.
        settle();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (editor ? " (editor)" : " (completing)"));
            ui::Toast::hideAll();
            hall.http.clearRequests();
            // Sets the fields directly, because type() skips empty values and would leave the
            // previous case's text standing.
            form->fill(c.data);
            form->submitAction();
            settle();
            if (c.sent) {
                ASSERT_TRUE(waitForRequests(kAdd, 1));
                EXPECT_EQ(toasts(), std::vector<std::string>{"数据异常"});
            } else {
                EXPECT_EQ(toasts(), std::vector<std::string>{"请完整信息"});
                EXPECT_EQ(hall.count(kAdd), 0u);
            }
            EXPECT_EQ(navigation->topViewController(), form);
        }
        navigation->popToRootViewController(false);
        advance(1);
    }
}

TEST_F(ApplicantFormTest, AFailedSaveKeepsTheFormAndWhatWasTyped) {
    struct Case {
        std::string_view name;
        FakeHttpReply reply;
        std::vector<std::string> shown;
    };
    // Three kinds of failure: silence and refusal have their own messages, a flag of 1 without a
    // true result gives "数据异常", and an error page or a reply without a flag shows nothing. The
    // sixth case holds "true" as its result and still must not count as saved, since the flag is
    // missing.
    const Case cases[] = {
        {"silence", FakeHallServer::silence(), {"网络不太给力哦~~"}},
        {"refused", FakeHallServer::refused("手机号码格式不正确"), {"手机号码格式不正确"}},
        {"result false", FakeHallServer::resultFalse(), {"数据异常"}},
        {"no result", FakeHallServer::resultMissing(), {"数据异常"}},
        {"HTTP 500", FakeHallServer::errorPage(), {}},
        {"missing flag", FakeHttpReply::json(R"({"data":{"result":"true"}})"), {}},
        {"mistyped data", FakeHallServer::flag(1, R"(["true"])"), {"数据异常"}},
    };
    // Keeps the editor in add mode, so both forms can be checked against the same operation.
    hall.answer(kRead, FakeHallServer::flag(0, "null"));
    for (const bool editor : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (editor ? " (editor)" : " (completing)"));
            hall.answer(kAdd, c.reply);
            std::shared_ptr<ApplicantForm> form;
            if (editor) {
                form = push(std::make_shared<ChangViewController>());
            } else {
                auto complete = std::make_shared<CompleteUserInfo>();
                // A follow-up screen is set on purpose: if a failed save were taken for a success,
                // the tracking screen would end up on top and the check below would notice.
                complete->setFrom(CompleteUserInfo::kTracking);
                form = push(complete);
            }
            form->setViewController(caller);
            settle();
            ui::Toast::hideAll();
            // Also drops the editor's own read, so what is counted from here on comes from the
            // save.
            hall.http.clearRequests();
            type(form, kTyped);
            driver.tap("提交");
            ASSERT_TRUE(waitForRequests(kAdd, 1));
            advance(1);
            EXPECT_EQ(toasts(), c.shown);
            EXPECT_EQ(navigation->topViewController(), form);
            EXPECT_EQ(form->typed(), kTyped);
            EXPECT_FALSE(indicatorShown());
            // A flag left set after a failure could block the user's next attempt.
            EXPECT_FALSE(form->isSaving());
            navigation->popToRootViewController(false);
            advance(1);
        }
    }
}

TEST_F(ApplicantFormTest, AConfirmedSaveReturnsToTheCallerAndOpensWhatItWasAfter) {
    struct Case {
        int from;
        std::string opened;  // the screen on top afterwards
    };
    // The first case just goes back to the caller, while the second also opens the stub registered
    // for tracking.
    const Case cases[] = {
        {CompleteUserInfo::kApplication, "caller"},
        {CompleteUserInfo::kTracking, "QueryMainVC"},
    };
    hall.answer(kAdd, FakeHallServer::confirmed());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // A screen between the caller and the form goes too.
        navigation->pushViewController(std::make_shared<Opened>("between"), false);
        auto form = std::make_shared<CompleteUserInfo>();
        form->setFrom(c.from);
        form->setViewController(caller);
        push(form);
        type(form, kTyped);
        driver.tap("提交");
        // Leaving before the answer would lose the typed text if the save then failed.
        EXPECT_EQ(navigation->topViewController(), form);  // waits for the answer
        ASSERT_TRUE(waitForRequests(kAdd, 1));
        advance(1);
        EXPECT_EQ(top(), c.opened);
        EXPECT_EQ(navigation->viewControllers().front(), caller);
        // One entry for the application case, two for tracking: the caller plus the opened screen.
        // The screen in between and the form itself must both be gone.
        EXPECT_LE(navigation->viewControllers().size(), 2u);
        EXPECT_EQ(sent(kAdd), saveFields(kTyped));
        navigation->popToRootViewController(false);
        advance(1);
        hall.http.clearRequests();
    }
}

TEST_F(ApplicantFormTest, TheHubsFormReturnsToTheFrameThatHoldsTheHub) {
    // The hub is a page inside the logged-in frame, not an entry of the stack.
    auto frame = std::make_shared<Opened>("frame");
    auto hub = std::make_shared<Opened>("hub");
    // Builds the containment in the usual order: child first, then its view, then the notification
    // that the move is complete.
    frame->addChildViewController(hub);
    frame->view()->addSubview(hub->view());
    hub->didMoveToParentViewController(frame.get());
    navigation->pushViewController(frame, false);
    // With no opener registered nothing is pushed after the return, so the screen left on top
    // shows exactly where the form went back to.
    ScreenOpeners::shared().affairTracking = {};  // the tracking screen not built yet

    // The form gets a weak pointer to the hub, so the local variables here are what keeps the hub
    // and its frame alive.
    auto form = std::dynamic_pointer_cast<CompleteUserInfo>(ScreenOpeners::make(
        ScreenOpeners::shared().completeUserInfo, "CompleteUserInfo", 2, std::string("补全信息"),
        std::weak_ptr<ui::ViewController>(hub)));
    push(form);
    hall.answer(kAdd, FakeHallServer::confirmed());
    type(form, kTyped);
    driver.tap("提交");
    ASSERT_TRUE(waitForRequests(kAdd, 1));
    advance(1);
    // The hub itself cannot be popped to, as it is not in the stack. The form has to find the
    // frame around it, which leaves two entries: caller and frame.
    EXPECT_EQ(navigation->topViewController(), frame);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(ApplicantFormTest, ThePresentedFormLeavesOnlyThroughAConfirmedSave) {
    auto form = std::make_shared<CompleteUserInfo>();
    form->setFrom(CompleteUserInfo::kConsultation);
    // Tells the form that it was presented, so it must leave by dismissal. It has no navigation
    // controller to pop from, as the check below confirms.
    form->setIsPresent(true);
    caller->presentViewController(form, true);
    advance(1);
    EXPECT_FALSE(form->navigationController());

    hall.answer(kAdd, FakeHallServer::resultFalse());
    type(form, kTyped);
    driver.tap("提交");
    ASSERT_TRUE(waitForRequests(kAdd, 1));
    advance(1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"数据异常"});
    // The unconfirmed save must not dismiss the form, so the same instance can be submitted again.
    EXPECT_EQ(caller->presentedViewController(), form);

    hall.answer(kAdd, FakeHallServer::confirmed());
    // Nothing is retyped: the second save relies on the text that survived the first. The request
    // count was not cleared, so the wait is for two.
    driver.tap("提交");
    ASSERT_TRUE(waitForRequests(kAdd, 2));
    advance(1);
    // The form has to be dismissed before the follow-up screen shows, and that screen goes on the
    // presenter's navigation stack with the caller still at its root.
    EXPECT_FALSE(caller->presentedViewController());
    EXPECT_EQ(top(), "ConsultMainVC");  // opened over the screen that presented the form
    EXPECT_EQ(navigation->viewControllers().front(), caller);
}

}  // namespace
