/*
 * Drives two ways to replace a forgotten password against a fake server: a chain of three screens
 * (phone, code, new password) and a single page that holds all three fields. In the chain each
 * screen hands the phone number to the next and the last one sends "setpassword"; the single page
 * sends "regcode" and, once the code is accepted, "wapresetpassword". The tests set the reply for
 * an operation, act on the screen, and let time run before they read the HUD, the navigation stack
 * and the requests sent. A last test covers a page that shows HTML text in a web view.
 */
#include <gtest/gtest.h>

#include "app/account/kq_login_view_controller.h"
#include "app/account/password_reset/kq_forget_password_view_controller.h"
#include "app/account/password_reset/kq_retrieve_password_num_identifying_view_controller.h"
#include "app/account/password_reset/kq_retrieve_password_phone_view_controller.h"
#include "app/account/password_reset/kq_retrieve_password_view_controller.h"
#include "app/account/phone/mobile_phone_format_text_field.h"
#include "app/account/rz_web_vc.h"
#include "app/common/sl_custom_button.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/web_view.h"
#include "tests/app/account/account_fixture.h"

namespace {

constexpr char kPhone[] = "13800138000";

class PasswordResetTest : public AccountTest {
protected:
    // Gives null when the top screen is of another class, so a check of the result is also a check
    // of which screen is on top.
    template <class Screen>
    std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }
    // Builds the stack a user would have at step 3, apart from the code screen, with the guide
    // page at the bottom because a successful reset returns there. With overLoginScreen a login
    // screen lies in between, which that return has to pass over.
    std::shared_ptr<KQ_RetrievePasswordViewController> openStep3(bool overLoginScreen) {
        show(std::make_shared<KQ_MainGuideViewController>());
        if (overLoginScreen) navigation->pushViewController(std::make_shared<KQ_LoginViewController>(), false);
        navigation->pushViewController(std::make_shared<KQ_RetrievePasswordPhoneViewController>(), false);
        auto step = std::make_shared<KQ_RetrievePasswordViewController>();
        step->setPhone(kPhone);
        navigation->pushViewController(step, false);
        runUntilIdle();
        return step;
    }
};

// --- Step 1 ----------------------------------------------------------------------------

TEST_F(PasswordResetTest, StepOneWantsAKnownNumber) {
    struct Case {
        const char* name;
        FakeHttpReply isunique;
        bool codeAsked;
        std::optional<std::string> toast;  // none: step 2 is pushed
    };
    // The operation asks whether a number is still free, so the answers read the other way round
    // here: 0 means not registered and ends the reset, while 1 with a message means registered and
    // lets it go on. A 1 with an empty message counts as a failed check. The last row also sends
    // its 1 as a number where the others send text. It has to stay last, since it pushes step 2
    // over the screen that the other rows use.
    const Case cases[] = {
        {"not registered", FakeHttpReply::json(R"({"result":"0"})"), false, "手机号码未注册"},
        {"any other value", FakeHttpReply::json(R"({"result":"7","message":"x"})"), false, "手机号码未注册"},
        {"check failed", FakeHttpReply::json(R"({"result":"1","message":""})"), false, "手机号码验证失败"},
        {"not JSON", FakeHttpReply::text(200, "<html/>"), false, "手机号码验证失败"},
        {"no reply", FakeHttpReply::drop(), false, "服务器连接错误"},
        {"known", FakeHttpReply::json(R"({"result":1,"message":"已注册"})"), true, std::nullopt},
    };
    // Set for all rows, so that a code request sent by mistake gets an ordinary answer and shows
    // up in the check of codeAsked.
    reply("getcode", FakeHttpReply::json(R"({"result":"0"})"));
    auto step = show(std::make_shared<KQ_RetrievePasswordPhoneViewController>());
    EXPECT_EQ(step->getTitle(), "重置密码");
    ASSERT_TRUE(driver.type(step->phoneInputBox(), kPhone).ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        city.clearRequests();
        reply("isunique", c.isunique);
        ASSERT_TRUE(driver.tapBarButton("下一步").ok());
        // Read before settle(), while the request is still under way; afterwards the result
        // replaces this text.
        EXPECT_EQ(hudText(), "验证码发送中..");
        settle();
        advance(1);
        EXPECT_EQ(!requestsOf("getcode").empty(), c.codeAsked);
        // The button has to work again after a failure and after a success; the next row taps it.
        EXPECT_TRUE(step->rightbar()->isEnabled());
        if (c.toast) {
            EXPECT_EQ(hudText(), *c.toast);
            EXPECT_EQ(navigation->topViewController(), step);
        } else {
            EXPECT_FALSE(ui::ProgressHUD::isVisible());
            auto next = top<KQ_RetrievePasswordNumIdentifyingViewController>();
            ASSERT_TRUE(next);
            EXPECT_EQ(next->phone(), kPhone);
            EXPECT_EQ(next->getTitle(), "重置密码");
        }
        // Removes the message, so that the next row cannot pass on the text of this one.
        ui::ProgressHUD::reset();
    }
}

TEST_F(PasswordResetTest, StepTwoChecksTheCodeAndLeadsToStepThree) {
    reply(kWapServlet, "regcode", FakeHttpReply::json(R"({"result":"1"})"));
    auto step = std::make_shared<KQ_RetrievePasswordNumIdentifyingViewController>();
    step->setPhone(kPhone);
    show(step);
    ASSERT_TRUE(driver.type(step->identifyCodeInputbox(), "0000").ok());
    ASSERT_TRUE(driver.tapBarButton("下一步").ok());
    settle();
    EXPECT_EQ(hudText(), "验证码输入有误");
    // The same typed code goes out again and only the server's answer differs: 1 refuses it, 0
    // accepts it. A refusal therefore has to leave both the screen and the typed text in place.
    reply(kWapServlet, "regcode", FakeHttpReply::json(R"({"result":"0"})"));
    ASSERT_TRUE(driver.tapBarButton("下一步").ok());
    settle();
    advance(1);
    auto next = top<KQ_RetrievePasswordViewController>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->phone(), kPhone);
    // Takes the latest of the two checks, the one that was accepted.
    EXPECT_EQ(requestsOf("regcode", kWapServlet).back().formField("model.phone"), kPhone);
}

// --- Step 3 ----------------------------------------------------------------------------

TEST_F(PasswordResetTest, StepThreeChecksBothFieldsAndCutsAt16) {
    struct Case {
        const char* password;
        const char* confirmation;
        const char* toast;
    };
    // "abcdef" with "abc" is both too short in one field and different, and the length is
    // reported, so here length comes before equality. The older registration form checks these two
    // the other way round. The last pair has equal lengths and differs in one letter, which leaves
    // only the comparison to fail.
    const Case cases[] = {
        {"", "abcdef", "密码不能为空"},
        {"abcdef", "", "确认密码不能为空"},
        {"abc", "abc", "密码长度为6-16位"},
        {"abcdef", "abc", "密码长度为6-16位"},
        {"abcdef", "abcdeg", "两次输入密码不一致"},
    };
    auto step = openStep3(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.password) + "/" + c.confirmation);
        step->passwordInputbox()->setText(c.password);
        step->confirmpassInputbox()->setText(c.confirmation);
        ASSERT_TRUE(driver.tapBarButton("完成").ok());
        EXPECT_EQ(hudText(), c.toast);
        ui::ProgressHUD::reset();
    }
    // Gives a request that starts late the time to show up before the log is checked for none.
    settle();
    EXPECT_TRUE(requestsOf("setpassword").empty());

    // Typing adds to what is in the field, so the text of the last row has to go first.
    step->passwordInputbox()->setText("");
    driver.type(step->passwordInputbox(), "abcdefghijklmnopq");  // the 17th key is taken back
    EXPECT_EQ(step->passwordInputbox()->text(), "abcdefghijklmnop");
}

TEST_F(PasswordResetTest, ARefusedOrUnreadableResetStaysWithTheMessage) {
    struct Case {
        const char* name;
        FakeHttpReply answer;
        // none: no message at all; an empty text: a message without words
        std::optional<std::string> toast;
    };
    const Case cases[] = {
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"用户不存在"})"), "用户不存在"},
        {"refused without message", FakeHttpReply::json(R"({"result":"2"})"), ""},
        {"not JSON", FakeHttpReply::text(500, "error"), ""},
        {"no reply", FakeHttpReply::drop(), std::nullopt},
    };
    // The same screen takes all four answers, so each failure has to leave it on top and ready for
    // another submission.
    auto step = openStep3(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("setpassword", c.answer);
        step->passwordInputbox()->setText("new_pass!");
        step->confirmpassInputbox()->setText("new_pass!");
        ASSERT_TRUE(driver.tapBarButton("完成").ok());
        EXPECT_FALSE(ui::ProgressHUD::isVisible());  // no progress message
        settle();
        // Both sides may be without a value, so the row without a reply passes only if nothing is
        // shown.
        EXPECT_EQ(hudText(), c.toast);
        EXPECT_EQ(navigation->topViewController(), step);
        ui::ProgressHUD::reset();
    }
}

TEST_F(PasswordResetTest, ASuccessfulResetReturnsToTheEntryPage) {
    reply("setpassword", FakeHttpReply::json(R"({"result":"0"})"));
    // Both stacks have to end on the guide page, whether or not a login screen lies above it.
    for (bool overLoginScreen : {false, true}) {
        SCOPED_TRACE(overLoginScreen ? "from the login screen" : "from the entry page");
        // Empties the log, so that the count of one below holds for each round by itself.
        city.clearRequests();
        auto step = openStep3(overLoginScreen);
        step->passwordInputbox()->setText("new_pass!");  // no character rule here
        step->confirmpassInputbox()->setText("new_pass!");
        ASSERT_TRUE(driver.tapBarButton("完成").ok());
        settle();
        EXPECT_EQ(hudText(), "重置成功");
        EXPECT_EQ(hudIcon(), ui::ProgressHUDIcon::Success);
        // The return to the guide page needs time to finish before the top screen is read.
        advance(1);
        EXPECT_TRUE(top<KQ_MainGuideViewController>());
        ASSERT_EQ(requestsOf("setpassword").size(), 1u);
        const auto sent = requestsOf("setpassword")[0];
        EXPECT_EQ(sent.formField("model.user_phone"), kPhone);
        EXPECT_EQ(sent.formField("model.user_pwd"), "new_pass!");
        EXPECT_EQ(sent.formField("model.sessionid").value_or("").size(), 36u);
        ui::ProgressHUD::reset();
    }
}

// --- The one-page reset ------------------------------------------------------------------

class ForgetPasswordTest : public AccountTest {
protected:
    // Also gives a test with several rows a new page for each of them, without the state of the
    // one before.
    void open() {
        page = show(std::make_shared<KQ_ForgetPasswordViewController>());
        // Opened over another screen, so the 2-second pop has somewhere to go.
        navigation->setViewControllers({std::make_shared<ui::ViewController>(), page}, false);
        runUntilIdle();
    }
    std::shared_ptr<ui::TextField> field(int tag) { return page->fieldWithTag(tag); }
    void fill(const std::string& phone, const std::string& password, const std::string& code) {
        field(KQ_ForgetPasswordViewController::kPhoneTag)->setText(phone);
        field(KQ_ForgetPasswordViewController::kPasswordTag)->setText(password);
        field(KQ_ForgetPasswordViewController::kCodeTag)->setText(code);
    }
    void submit() { ASSERT_TRUE(driver.tap(std::static_pointer_cast<ui::View>(page->submitButton())).ok()); }
    // A button without a title reads as an empty text.
    std::string codeTitle() { return page->codeButton()->titleForState(ui::ControlState::Normal).value_or(""); }

    std::shared_ptr<KQ_ForgetPasswordViewController> page;
};

TEST_F(ForgetPasswordTest, FieldsKeepTheirLongestText) {
    struct Case {
        int tag;
        const char* typed;
        const char* kept;
    };
    // Each text is one character over its limit: 12 digits become 11, nine letters become eight,
    // seven digits become six. The password limit of eight belongs to this page; step 3 of the
    // chain allows 16.
    const Case cases[] = {
        {KQ_ForgetPasswordViewController::kPhoneTag, "138001380001", "13800138000"},
        {KQ_ForgetPasswordViewController::kPasswordTag, "abcdefghi", "abcdefgh"},
        {KQ_ForgetPasswordViewController::kCodeTag, "1234567", "123456"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        driver.type(field(c.tag), c.typed);  // the key beyond the limit is taken back
        EXPECT_EQ(field(c.tag)->text(), c.kept);
    }
}

TEST_F(ForgetPasswordTest, TheCodeButtonCountsDownAndChangesColour) {
    reply(kWapServlet, "getcode", FakeHttpReply::json(R"({"result":"0"})"));
    open();
    // A five-digit number sends nothing and starts nothing.
    fill("13800", "", "");
    ASSERT_TRUE(driver.tap(std::static_pointer_cast<ui::View>(page->codeButton())).ok());
    // Time runs on, so that a late request or a countdown that started anyway would be seen.
    advance(1);
    settle();
    EXPECT_TRUE(requestsOf("getcode", kWapServlet).empty());
    EXPECT_EQ(codeTitle(), "获取验证码");

    fill(kPhone, "", "");
    ASSERT_TRUE(driver.tap(std::static_pointer_cast<ui::View>(page->codeButton())).ok());
    EXPECT_EQ(hudText(), "正在获取...");
    settle();
    EXPECT_EQ(hudText(), "获取成功");
    ASSERT_EQ(requestsOf("getcode", kWapServlet).size(), 1u);
    EXPECT_EQ(requestsOf("getcode", kWapServlet)[0].formField("model.phone"), kPhone);
    // The count starts at 60: after one second the title reads 59, and another 59 seconds bring
    // the first title back.
    advance(1);
    EXPECT_EQ(codeTitle(), "(59) s后获取");
    // While the count runs the button takes no touches, so no second code can be asked for with
    // it.
    EXPECT_FALSE(page->codeButton()->isUserInteractionEnabled());
    advance(59);
    EXPECT_EQ(codeTitle(), "获取验证码");
    EXPECT_TRUE(page->codeButton()->isUserInteractionEnabled());
    // The button ends with one colour for both its normal and its pressed state.
    EXPECT_EQ(page->codeButton()->defaultColor(), KQ_ForgetPasswordViewController::kCodeButtonEndColor);
    EXPECT_EQ(page->codeButton()->highlightColor(), KQ_ForgetPasswordViewController::kCodeButtonEndColor);
}

TEST_F(ForgetPasswordTest, TheCodeRequestReadsEveryAnswer) {
    struct Case {
        const char* name;
        FakeHttpReply answer;
        const char* toast;
    };
    // An answer that is no JSON counts as a failed request, whereas a result other than 0 and 1 is
    // reported like a lost connection. The rows with 1 come as text and as a number, and both are
    // read as a refusal; its message is shown if there is one.
    const Case cases[] = {
        {"sent", FakeHttpReply::json(R"({"result":"0"})"), "获取成功"},
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"太频繁"})"), "太频繁"},
        {"refused, no message", FakeHttpReply::json(R"({"result":1})"), "获取失败"},
        {"not JSON", FakeHttpReply::text(200, "?"), "获取失败"},
        {"neither 0 nor 1", FakeHttpReply::json(R"({"result":"3"})"), "服务器连接错误"},
        {"no reply", FakeHttpReply::drop(), "服务器连接错误"},
    };
    open();
    fill(kPhone, "", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply(kWapServlet, "getcode", c.answer);
        ASSERT_TRUE(driver.tap(std::static_pointer_cast<ui::View>(page->codeButton())).ok());
        settle();
        EXPECT_EQ(hudText(), c.toast);
        // Without this wait the button would still refuse touches and the tap of the next row
        // would fail.
        advance(60);  // the countdown runs out whatever the answer
        ui::ProgressHUD::reset();
    }
}

TEST_F(ForgetPasswordTest, TheCodeIsCheckedBeforeThePasswordIsSet) {
    struct Case {
        const char* name;
        FakeHttpReply check;
        std::optional<FakeHttpReply> reset;  // none: never asked
        const char* toast;
        bool leaves;
    };
    // The first four rows end at the code check, so their reset has no value. The other four pass
    // the check with 0 and vary the answer to the reset. In both requests a result other than 0
    // and 1 (4 and 9 here) gives the same text as no reply. Only the last row closes the page.
    const Case cases[] = {
        {"wrong code", FakeHttpReply::json(R"({"result":"1"})"), {}, "验证失败", false},
        {"wrong code, told why", FakeHttpReply::json(R"({"result":"1","message":"验证码已过期"})"), {}, "验证码已过期", false},
        {"check undecided", FakeHttpReply::json(R"({"result":"4"})"), {}, "服务器连接错误", false},
        {"check without reply", FakeHttpReply::drop(), {}, "服务器连接错误", false},
        {"reset refused", FakeHttpReply::json(R"({"result":"0"})"), FakeHttpReply::json(R"({"result":"1"})"), "密码修改失败", false},
        {"reset undecided", FakeHttpReply::json(R"({"result":"0"})"), FakeHttpReply::json(R"({"result":"9"})"), "服务器连接错误", false},
        {"reset without reply", FakeHttpReply::json(R"({"result":"0"})"), FakeHttpReply::drop(), "服务器连接错误", false},
        {"reset", FakeHttpReply::json(R"({"result":"0"})"), FakeHttpReply::json(R"({"result":"0"})"), "密码修改成功", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        city.clearRequests();
        open();
        reply(kWapServlet, "regcode", c.check);
        // A row that expects no reset still gets a reply set, a dropped one; should the request be
        // sent all the same, the comparison with has_value() below finds it in the log.
        reply(kWapServlet, "wapresetpassword", c.reset.value_or(FakeHttpReply::drop()));
        fill(kPhone, "pw123456", "654321");
        submit();
        // Both lines look at the page before settle(), while the code check is still running.
        EXPECT_EQ(hudText(), "正在验证验证码...");
        EXPECT_FALSE(page->view()->isUserInteractionEnabled());
        // While the check runs the page takes no touches, and a second
        // submission sends nothing.
        EXPECT_FALSE(driver.tap(std::static_pointer_cast<ui::View>(page->submitButton())).ok());
        // Calls the handler directly, past the blocked touches, so the page's own guard is tested
        // too. Without that guard a second "regcode" would be in the log.
        page->submitClicked();
        settle();
        EXPECT_EQ(hudText(), c.toast);
        EXPECT_TRUE(page->view()->isUserInteractionEnabled());
        EXPECT_EQ(!requestsOf("wapresetpassword", kWapServlet).empty(), c.reset.has_value());
        const auto checks = requestsOf("regcode", kWapServlet);
        ASSERT_FALSE(checks.empty());
        // The count is pinned for answered checks; for a dropped connection it is left open, and
        // at least one request is enough.
        if (c.check.kind != FakeHttpReply::Kind::Drop) {
            EXPECT_EQ(checks.size(), 1u);
        }
        EXPECT_EQ(checks[0].formField("model.phone"), kPhone);
        // The code the user typed travels in the field "model.remark".
        EXPECT_EQ(checks[0].formField("model.remark"), "654321");
        if (c.reset) {
            const auto sent = requestsOf("wapresetpassword", kWapServlet)[0];
            EXPECT_EQ(sent.formField("model.password"), "pw123456");
            EXPECT_EQ(sent.formField("model.phone"), kPhone);
        }
        // The page closes two seconds after a success: at 1.9 seconds it is still on top, at 2.1
        // it is gone. The other rows wait as long to show that the page stays.
        advance(1.9);
        EXPECT_EQ(navigation->topViewController(), page);
        advance(0.2);
        EXPECT_EQ(navigation->topViewController() != page, c.leaves);
        // After a failure the guard is released for another try. After a success it stays set,
        // which also covers the two seconds in which the page is still visible.
        EXPECT_EQ(page->isClicked(), c.leaves);
        ui::ProgressHUD::reset();
    }
}

TEST_F(ForgetPasswordTest, ReturnMovesToTheNextFieldAndTheKeyboardShrinksTheTable) {
    open();
    const ui::Float screenHeight = ui::Screen::main().bounds().height();
    ASSERT_TRUE(driver.tap(field(KQ_ForgetPasswordViewController::kPhoneTag)).ok());
    // Lets the page take in the keyboard's appearance before its height is read.
    runUntilIdle();
    EXPECT_EQ(page->keyboardHeight(), ui::Keyboard::kHeight);
    // With the keyboard up the table gives up the keyboard's height and another 64 points; once it
    // has gone, the table has the full height of the screen again.
    EXPECT_EQ(page->tableView()->frame().height(), screenHeight - 64 - ui::Keyboard::kHeight);
    ASSERT_TRUE(driver.pressReturn(field(KQ_ForgetPasswordViewController::kPhoneTag)).ok());
    EXPECT_TRUE(field(KQ_ForgetPasswordViewController::kPasswordTag)->isFirstResponder());
    ASSERT_TRUE(driver.pressReturn(field(KQ_ForgetPasswordViewController::kPasswordTag)).ok());
    EXPECT_TRUE(field(KQ_ForgetPasswordViewController::kCodeTag)->isFirstResponder());
    // The code field is the last one, so Return closes the keyboard here and moves no further.
    ASSERT_TRUE(driver.pressReturn(field(KQ_ForgetPasswordViewController::kCodeTag)).ok());
    runUntilIdle();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(page->tableView()->frame().height(), screenHeight);
}

// --- The real-name page ----------------------------------------------------------------------

TEST_F(ForgetPasswordTest, TheRealNamePageLoadsItsTextWithoutABaseAndGoesBackInItsHistory) {
    // The title of this page tells the wait further down that the second page has arrived, and not
    // just that nothing is loading.
    city.route("GET", "/next.html", FakeHttpReply::text(200, "<html><title>next</title></html>", "text/html"));
    auto root = std::make_shared<ui::ViewController>();
    show(root);
    auto page = std::make_shared<RZWebVC>();
    // Despite its name the setter takes the HTML itself, not an address. Loaded without a base it
    // leaves the web view at about:blank, so the relative link in it has nothing to resolve
    // against.
    page->setUrlStr("<html><body><a href='secret.txt'>x</a></body></html>");
    navigation->pushViewController(page, false);
    runUntilIdle();
    EXPECT_EQ(page->getTitle(), "实名认证");
    auto web = page->webView();
    ASSERT_TRUE(runUntil([&] { return !web->isLoading(); }));
    ASSERT_TRUE(web->url());
    EXPECT_EQ(*web->url(), "about:blank");
    EXPECT_EQ(web->frame(), ui::Rect(0, 0, 320, 568 - 64));

    // Gives the web view a history of one step, which the first goBack() below can use up.
    web->loadRequest(ui::UrlRequest(city.url("/next.html")));
    ASSERT_TRUE(runUntil([&] { return !web->isLoading() && web->title() == "next"; }));
    // Going back works on the web view's history first: the screen stays on top and the first page
    // returns. When no history is left, the same call takes the screen off the navigation stack.
    page->goBack();
    ASSERT_TRUE(runUntil([&] { return !web->isLoading(); }));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_FALSE(web->canGoBack());
    page->goBack();
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);

    // An empty text shows an empty page; back with no history pops.
    auto empty = std::make_shared<RZWebVC>();
    // No text was set on this page, so it also shows that opening it without one works.
    navigation->pushViewController(empty, false);
    runUntilIdle();
    EXPECT_EQ(empty->webView()->pageHTML(), "");
    // Uses the back control as a user would, where the part above calls goBack() itself; with no
    // history the first use already leaves the page.
    ASSERT_TRUE(driver.back().ok());
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

}  // namespace
