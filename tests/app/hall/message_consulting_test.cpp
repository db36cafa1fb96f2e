// The written consultation form, hosted the way the consultation home hosts
// it, against the fake hall server.
#include <gtest/gtest.h>

#include "app/hall/consultation/message_consulting_vc.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// The one operation these tests answer and count. A count of 0 shows that a check stopped the form
// before anything was sent.
constexpr const char* kConsultAdd = "wyzx/wyzx_consultAdd";

// The department list in its choosing mode, as the opener table hands it out.
class FakeDepartments : public ui::ViewController {
public:
    // Starts at -1, a value the form doesn't pass, so a test that reads 2 knows the opener really
    // received it.
    int from = -1;
    std::string flag, titleName;
    // Held weakly, so the list doesn't keep the form alive, and a test has to lock it before
    // reporting a choice.
    std::weak_ptr<DepartmentsDelegate> delegate;
};

// The values differ so that a test can tell where each one goes: the short name to the button, the
// display name to F_ANSWERORG, the unit name to F_ANSWERID, and the telephone to two fields at
// once.
platform::Value department() {
    return platform::Value::object({{"F_UNITNAME", "U07"},
                                    {"F_SHORTNAME", "民政局"},
                                    {"F_DISPLAYNAME", "澄岚区民政局"},
                                    {"F_HXID", "30007"},
                                    {"F_LXTEL", "0551-1234"}});
}

// Puts the form on a navigation stack with a fake department list behind the shared opener table.
// A choice runs from the form's button through the opener to the fake list, back through the
// delegate, and then the list is popped. The submit button turns the chosen record, the typed
// texts and the two switches into one request, which the tests read from the fake server.
class MessageConsultingTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // The opener is replaced before the form exists, so a tap on its department button finds
        // the fake. The lambda captures the fixture and may be called only while the test object
        // lives.
        ScreenOpeners::shared().departments = [this](int from, const std::string& flag, const std::string& title,
                                                     std::weak_ptr<DepartmentsDelegate> delegate) {
            auto list = std::make_shared<FakeDepartments>();
            list->from = from;
            list->flag = flag;
            list->titleName = title;
            list->delegate = delegate;
            // Kept weakly, so that the tests can see whether the popped list is really released.
            lastList = list;
            return list;
        };
        // Hosted as the consultation home does: a page of a screen in a
        // navigation controller.
        container = std::make_shared<ui::ViewController>();
        form = std::make_shared<MessageConsultingVC>();
        // Set before the form's view is first asked for. The layout takes these 49 points off the
        // height, along with the 64 of the bar.
        form->setHeight(49);
        container->addChildViewController(form);
        container->view()->addSubview(form->view());
        form->didMoveToParentViewController(container.get());
        host(container);
    }
    // Chooses the department through the list, as a user does.
    void choose(const platform::Value& record = department()) {
        // The push has to finish before the list is used. The local strong reference keeps the
        // list alive through the callback and the pop, and is dropped on return. The delegate is
        // told before the pop, in the order a real choice takes.
        ASSERT_TRUE(driver.tap(form->departmentButton()).ok());
        advance(1);
        auto list = lastList.lock();
        ASSERT_TRUE(list);
        auto delegate = list->delegate.lock();
        ASSERT_TRUE(delegate);
        delegate->didSelectDepartment(record);
        navigation->popViewController(true);
        advance(1);
    }
    // Types through the keyboard, unlike the tests that call setText directly. An empty argument
    // skips its field. Hiding the keyboard at the end lets the shifted form slide back before a
    // test taps its buttons.
    void write(std::string_view title, std::string_view content) {
        if (!title.empty()) {
            ASSERT_TRUE(driver.type(form->titleField(), title).ok());
        }
        if (!content.empty()) {
            ASSERT_TRUE(driver.type(form->contentField(), content).ok());
        }
        driver.hideKeyboard(true);
        advance(1);
    }
    std::string departmentTitle() const {
        return form->departmentButton()->titleForState(ui::ControlState::Normal).value_or("");
    }
    std::shared_ptr<ui::ViewController> container;
    std::shared_ptr<MessageConsultingVC> form;
    std::weak_ptr<FakeDepartments> lastList;
};

TEST_F(MessageConsultingTest, TheLayoutFollowsTheHeaderHeight) {
    // On a screen 568 high H is 455. The content field is then 455 - 297 = 158 high and ends at
    // 121 + 158 = 279, which is H - 176, the edge the keyboard shift is measured from.
    const ui::Float H = ui::Screen::main().bounds().height() - 64 - 49;
    EXPECT_EQ(form->viewHeight(), H);
    EXPECT_EQ(form->view()->frame(), ui::Rect(0, 0, 320, H));
    EXPECT_EQ(form->departmentButton()->frame(), ui::Rect(0, 20, 320, 40));
    EXPECT_EQ(departmentTitle(), "咨询部门:");
    EXPECT_EQ(form->titleField()->placeholder(), "标题");
    EXPECT_EQ(form->contentField()->frame(), ui::Rect(0, 121, 320, H - 297));
    EXPECT_EQ(form->placeholder()->text(), "点击输入留言内容...");
    EXPECT_EQ(form->phoneButton()->frame(), ui::Rect(107, H - 156.5, 20, 20));
    EXPECT_EQ(form->gkButton()->frame(), ui::Rect(3 * 320 / 4.0 - 23, H - 156.5, 20, 20));
    EXPECT_EQ(form->submitButton()->frame(), ui::Rect(20, H - 120, 280, 40));
    EXPECT_EQ(form->submitButton()->titleForState(ui::ControlState::Normal), "提  交");
    for (const char* text : {"是否公开", "手机号码", "本次咨询"}) EXPECT_TRUE(driver.findByText(text)) << text;
}

TEST_F(MessageConsultingTest, TheDepartmentComesFromTheListInItsChoosingMode) {
    choose();
    auto list = lastList.lock();
    ASSERT_FALSE(list);  // popped and gone
    // The button shows the short name after a spaced colon, while the title without a choice is
    // "咨询部门:" with no spaces.
    EXPECT_EQ(departmentTitle(), "咨询部门 : 民政局");
    EXPECT_EQ(form->department()["F_UNITNAME"].stringValue(), "U07");
}

TEST_F(MessageConsultingTest, TheListIsAskedForWithTheChoosersSettings) {
    ASSERT_TRUE(driver.tap(form->departmentButton()).ok());
    advance(1);
    // Here the list is still on the stack, so the weak reference can be locked and its settings
    // read.
    auto list = lastList.lock();
    ASSERT_TRUE(list);
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_EQ(list->from, 2);
    EXPECT_EQ(list->flag, "1");
    EXPECT_EQ(list->titleName, "部门列表");
    // The form is cast to the delegate base before the addresses are compared, because with
    // several bases the address of that part may differ from the form's own.
    EXPECT_EQ(list->delegate.lock().get(), static_cast<DepartmentsDelegate*>(form.get()));
}

TEST_F(MessageConsultingTest, ChecksComeInOrderAndSendNothing) {
    struct Case {
        std::string_view name;
        bool chosen;
        std::string_view title, content;
        std::string message;
    };
    // The order of the cases matters. They share one form, and a department once chosen stays
    // chosen, so those without one have to come first.
    const Case cases[] = {
        {"no department", false, "标题", "内容", "请选择咨询部门"},
        {"no department, nothing typed", false, "", "", "请选择咨询部门"},
        {"no title", true, "", "内容", "请填写标题"},
        {"title of spaces and tabs", true, " \t ", "内容", "请填写标题"},
        {"no content", true, "标题", "", "请填写内容"},
        {"content of spaces", true, "标题", "   ", "请填写内容"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->titleField()->setText(std::string(c.title));
        form->contentField()->setText(std::string(c.content));
        if (c.chosen) form->didSelectDepartment(department());
        // Old toasts are removed so that the list holds this case's message alone. That also
        // proves the checks stop at the first failure: with nothing typed and no department, only
        // the department is asked for.
        ui::Toast::hideAll();
        ASSERT_TRUE(driver.tap(form->submitButton()).ok());
        EXPECT_EQ(toasts(), std::vector<std::string>{c.message});
        EXPECT_EQ(form->titleField()->text(), c.title);  // typed texts stay
        // Lets any request still under way arrive before the count, so the 0 isn't just a matter
        // of asking too early.
        settle();
        EXPECT_EQ(hall.count(kConsultAdd), 0u);
    }
}

TEST_F(MessageConsultingTest, ASubmissionSendsTheTemplatesTenFieldsAsTyped) {
    struct Case {
        std::string_view name;
        bool phoneOn, gkOn;
        std::string title, content;
        std::string telgk, sfgk;
    };
    // The texts have to travel untouched: outer spaces stay, and "&", "=", "+" and "%" must
    // survive the form encoding. A content of two line breaks passes the check that refuses one of
    // three spaces. The two switches are written differently, "0" or "1" for the phone and a word
    // for the publication.
    const Case cases[] = {
        {"switches untouched", false, false, " 低保 申请 ", "\n\n", "0", "不公开"},
        {"both on", true, true, "A&B=C+D%", "多少钱？\n100%", "1", "公开"},
        {"phone only", true, false, "t", "c", "1", "不公开"},
    };
    // The request is what counts here. A refusal leaves the form filled, so each case sets both
    // texts anew.
    hall.answer(kConsultAdd, FakeHallServer::refused("稍后再试"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the wait for one request would be met at once by the request of the case
        // before.
        hall.http.clearRequests();
        choose();
        // The switches keep their state between cases, so they are tapped only when they differ.
        // After "both on", the case "phone only" leaves the phone alone and taps the other one
        // off.
        if (c.phoneOn != form->phoneButton()->isSelected()) {
            ASSERT_TRUE(driver.tap(form->phoneButton()).ok());
        }
        if (c.gkOn != form->gkButton()->isSelected()) {
            ASSERT_TRUE(driver.tap(form->gkButton()).ok());
        }
        form->titleField()->setText(c.title);
        form->contentField()->setText(c.content);
        ASSERT_TRUE(driver.tap(form->submitButton()).ok());
        ASSERT_TRUE(waitForRequests(kConsultAdd, 1));
        // Vectors are compared, so the order of the fields is checked as well as their values. The
        // department's telephone fills both F_ZRRPHONE and F_FZRNAME.
        EXPECT_EQ(hall.lastFields(kConsultAdd), (std::vector<platform::FormField>{
                                             {"userToken", "tok9F2c"},
                                             {"pos", "380702"},
                                             {"F_TITLE", c.title},
                                             {"F_ANSWERID", "U07"},
                                             {"F_ANSWERORG", "澄岚区民政局"},
                                             {"F_ZRRPHONE", "0551-1234"},
                                             {"F_FZRNAME", "0551-1234"},
                                             {"F_TELGK", c.telgk},
                                             {"F_SFGK", c.sfgk},
                                             {"F_CONTEXT", c.content},
                                         }));
    }
}

TEST_F(MessageConsultingTest, TheSwitchesToggleTheirColour) {
    auto phone = form->phoneButton();
    EXPECT_FALSE(phone->isSelected());
    ASSERT_TRUE(driver.tap(phone).ok());
    EXPECT_TRUE(phone->isSelected());
    EXPECT_EQ(phone->backgroundColor(), ui::Color::green());
    ASSERT_TRUE(driver.tap(phone).ok());
    EXPECT_FALSE(phone->isSelected());
    EXPECT_EQ(phone->backgroundColor(), ui::Color::clear());
    EXPECT_FALSE(form->gkButton()->isSelected());
}

TEST_F(MessageConsultingTest, AConfirmedSubmissionEmptiesTheFormButKeepsTheSwitches) {
    hall.answer(kConsultAdd, FakeHallServer::confirmed());
    choose();
    // Turned on beforehand, because a switch still in its starting state couldn't show that it
    // outlives the clearing of the form.
    ASSERT_TRUE(driver.tap(form->phoneButton()).ok());
    write("标题", "内容");
    ASSERT_TRUE(driver.tap(form->submitButton()).ok());
    // The indicator stands between the tap and the answer, so it is checked before waiting and
    // again afterwards.
    EXPECT_TRUE(indicatorShown());
    ASSERT_TRUE(waitForRequests(kConsultAdd, 1));
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(toasts(), std::vector<std::string>{"咨询以提交，耐心等待处理哦~"});
    EXPECT_EQ(departmentTitle(), "咨询部门:");
    EXPECT_EQ(form->titleField()->text(), "");
    EXPECT_EQ(form->contentField()->text(), "");
    EXPECT_TRUE(form->department().isAbsent());
    EXPECT_TRUE(form->phoneButton()->isSelected());
    EXPECT_FALSE(form->gkButton()->isSelected());

    // Submitting again at once asks for a department first.
    ui::Toast::hideAll();
    form->titleField()->setText("again");
    form->contentField()->setText("again");
    ASSERT_TRUE(driver.tap(form->submitButton()).ok());
    EXPECT_EQ(toasts(), std::vector<std::string>{"请选择咨询部门"});
    settle();
    // The count covers the whole test: the one request is the confirmed one, and the second tap
    // added none.
    EXPECT_EQ(hall.count(kConsultAdd), 1u);
}

TEST_F(MessageConsultingTest, AFailedSubmissionKeepsEverything) {
    struct Case {
        std::string_view name;
        FakeHttpReply reply;
        std::vector<std::string> shown;
    };
    // No answer gives the network message, a refusal gives the server's own text, and a readable
    // answer without a true result gives a fixed text. A body that isn't JSON and an error page
    // show no toast. In the last case the data is the string "true" with its quotes, which doesn't
    // count as the boolean.
    const Case cases[] = {
        {"silence", FakeHallServer::silence(), {"网络不太给力哦~~"}},
        {"refused", FakeHallServer::refused("部门不存在"), {"部门不存在"}},
        {"result false", FakeHallServer::resultFalse(), {"服务器未对接成功,请重试..."}},
        {"no result", FakeHallServer::resultMissing(), {"服务器未对接成功,请重试..."}},
        {"not JSON", FakeHallServer::notJson(), {}},
        {"HTTP 500", FakeHallServer::errorPage(), {}},
        {"mistyped data", FakeHallServer::flag(1, R"("true")"), {"服务器未对接成功,请重试..."}},
    };
    // Filled in once for the whole loop. Each later case can only submit because the failure
    // before it kept the department and both texts.
    choose();
    write("标题", "内容");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Toast::hideAll();
        hall.http.clearRequests();
        hall.answer(kConsultAdd, c.reply);
        ASSERT_TRUE(driver.tap(form->submitButton()).ok());
        ASSERT_TRUE(waitForRequests(kConsultAdd, 1));
        EXPECT_EQ(toasts(), c.shown);
        EXPECT_EQ(departmentTitle(), "咨询部门 : 民政局");
        EXPECT_EQ(form->titleField()->text(), "标题");
        EXPECT_EQ(form->contentField()->text(), "内容");
        // Checked for the silent failures too, where the vanished indicator is the one sign that
        // the attempt is over.
        EXPECT_FALSE(indicatorShown());
    }
}

TEST_F(MessageConsultingTest, ThePlaceholderAndTheKeyboardShift) {
    // With H at 455 the content ends at 279. The shift of 110 therefore brings its bottom edge to
    // 169, just above the keyboard, while the size of the form stays the same.
    const ui::Float H = form->viewHeight();
    ASSERT_TRUE(driver.type(form->contentField(), "字").ok());
    advance(1);
    // The content's bottom (H − 176) less the room above the keyboard.
    EXPECT_EQ(form->view()->frame(), ui::Rect(0, -110, 320, H));
    EXPECT_EQ(form->placeholder()->text(), "");
    driver.deleteBackward(form->contentField());
    // Emptying the field brings back a shorter prompt than the one the form opens with.
    EXPECT_EQ(form->placeholder()->text(), "内容");
    driver.hideKeyboard(true);
    advance(1);
    EXPECT_EQ(form->view()->frame(), ui::Rect(0, 0, 320, H));
}

}  // namespace
