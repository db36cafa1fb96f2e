/*
 * Drives two steps of a registration, the form for nickname and password and the picture step
 * after it, and checks the field limits, the order of the form checks, the request that creates
 * the account and the state of the screen after a failure. One RigsterModel runs through both
 * steps: the form writes into it and passes it on, and the picture step sends its contents as
 * "saveuser". A test that reaches the server sets the reply before it taps, then lets time run
 * before it looks at the outcome.
 */
#include <gtest/gtest.h>

#include "app/account/registration/kq_register_basic_info_view_controller.h"
#include "app/account/registration/kq_register_icon_view_controller.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "app/shell/ui_manager.h"
#include "platform/ui/text_field.h"
#include "tests/app/account/account_fixture.h"

namespace {

constexpr char kOlderPhone[] = "13800138000";

// The account name and messaging password in this reply (u10, hx10) have to match the account
// registered on the hub, or the messaging login after the registration fails. The pkid, 901, is
// what later shows up as the signed-in user's id.
std::string olderCreatedReply() {
    return R"({"result":"0","model.pkid":"901","model.user_account":"u10","model.user_phone":"13800138000",)"
           R"("model.user_name":"小林","model.hxuserpasswd":"hx10","model.token":"t10"})";
}

class OlderRegistrationTest : public AccountTest {
protected:
    std::shared_ptr<RigsterModel> model() {
        auto m = std::make_shared<RigsterModel>();
        m->phone = kOlderPhone;
        m->areaCode = "86";
        m->countryName = "中国";
        return m;
    }
    std::shared_ptr<KQ_RegisterBasicInfoViewController> openBasicInfo() {
        // After the phone and code steps, which show the navigation bar.
        auto step = std::make_shared<KQ_RegisterBasicInfoViewController>();
        step->setRigsterModel(model());
        return show(step);
    }
    // Starts at the picture step with a model filled by hand, as the form would have left it, so
    // these tests do not depend on the form's checks. The guide page lies underneath and the step
    // is pushed without animation.
    std::shared_ptr<KQ_RegisterIconViewController> openIcon() {
        auto m = model();
        m->nickname = "小林";
        m->password = "abc12345";
        auto step = std::make_shared<KQ_RegisterIconViewController>();
        step->setRigsterModel(m);
        show(std::make_shared<KQ_MainGuideViewController>());
        navigation->pushViewController(step, false);
        runUntilIdle();
        return step;
    }
};

// Typing exactly one character too many tests the limit from both sides: a lower limit would leave
// a shorter text, a higher one would keep the extra character. The nickname holds 22 characters,
// both password fields 16.
TEST_F(OlderRegistrationTest, FieldsKeepTheirLimits) {
    auto step = openBasicInfo();
    EXPECT_EQ(step->getTitle(), "注册");
    // The key past the limit is taken away at once (the driver sees it refused).
    driver.type(step->nicknameField(), std::string(23, 'n'));
    EXPECT_EQ(step->nicknameField()->text(), std::string(22, 'n'));
    for (const auto& field : {step->passwordField(), step->confirmationField()}) {
        driver.type(field, std::string(17, 'p'));
        EXPECT_EQ(field->text(), std::string(16, 'p'));
    }
}

TEST_F(OlderRegistrationTest, TheChecksComeInTheirOrder) {
    struct Case {
        const char* nickname;
        const char* password;
        const char* confirmation;
        const char* error;
    };
    // The rows pin the order as well as the texts. "abc" and "abd" are both too short and
    // different, and the difference is reported, so equality is checked before length. The last
    // pair is equal and has five characters, one below the minimum of six.
    const Case cases[] = {
        {"", "abc123", "abc123", "昵称不能为空"},
        {"小林", "", "abc123", "密码不能为空"},
        {"小林", "abc123", "", "密码不能为空"},
        {"小林", "abc", "abd", "两次输入的密码不相同"},
        {"小林", "abc12", "abc12", "密码长度为6-16位"},
    };
    auto step = openBasicInfo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        step->nicknameField()->setText(c.nickname);
        step->passwordField()->setText(c.password);
        step->confirmationField()->setText(c.confirmation);
        ASSERT_TRUE(driver.tapBarButton("下一步").ok());
        EXPECT_EQ(hudText(), c.error);
        EXPECT_EQ(navigation->topViewController(), step);
        // Rows two and three expect the same text, so a toast still standing from one row could
        // hide a missing one in the next.
        advance(3);
    }
    step->nicknameField()->setText("小林");
    step->passwordField()->setText("abc123");
    step->confirmationField()->setText("abc123");
    ASSERT_TRUE(driver.tapBarButton("下一步").ok());
    advance(1);
    auto icon = std::dynamic_pointer_cast<KQ_RegisterIconViewController>(navigation->topViewController());
    ASSERT_TRUE(icon);
    // Compares the pointers: the picture step has to hold the very model the form wrote to, not an
    // equal copy.
    EXPECT_EQ(icon->rigsterModel(), step->rigsterModel());
    EXPECT_EQ(icon->rigsterModel()->nickname, "小林");
    EXPECT_EQ(icon->rigsterModel()->password, "abc123");
    EXPECT_TRUE(driver.findByText("为自己添加一个头像,让大家更容易认出你吧"));
}

TEST_F(OlderRegistrationTest, WithoutAPictureTheAccountIsMadeWithNoAvatarOnce) {
    hub->registerAccount("u10", "hx10");
    FakeHttpReply created = FakeHttpReply::json(olderCreatedReply());
    // The delay keeps the request open long enough for the second tap below to fall into it.
    created.delay = 0.2;
    reply("saveuser", created);
    auto step = openIcon();
    ASSERT_TRUE(driver.tapBarButton("完成").ok());
    EXPECT_EQ(hudText(), "正在注册...");
    // The handler is called directly, past any blocking of touches, so the step's own guard has to
    // stop the second request.
    step->rightBtnClicked();  // a repeated tap while "saveuser" runs
    settle();
    auto sent = requestsOf("saveuser");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.user_name"), "小林");
    EXPECT_EQ(sent[0].formField("model.user_pwd"), "abc12345");
    // The field has to be present and empty; a missing field would compare unequal to "".
    EXPECT_EQ(sent[0].formField("model.extend3"), "");
    EXPECT_EQ(sent[0].formFields.front().name, "model.user_name");
    EXPECT_EQ(UserUtils::userInfo().userid, "901");
    advance(1.3);
    runUntilIdle();
    EXPECT_TRUE(client->account().isLoggedIn());
    advance(2);
    EXPECT_EQ(window->rootViewController(), UIManager::sharedInstance()->mainSlideNavi());
}

TEST_F(OlderRegistrationTest, FailuresGiveTheScreenBack) {
    struct Case {
        const char* name;
        FakeHttpReply answer;
        // none: no message may be visible at all
        std::optional<std::string> toast;
    };
    const Case cases[] = {
        {"no reply", FakeHttpReply::drop(), "服务器连接错误"},
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"手机号已注册"})"), "手机号已注册"},
        {"refused silently", FakeHttpReply::json(R"({"result":"1"})"), "注册失败"},
        {"neither", FakeHttpReply::json(R"({"result":"5"})"), std::nullopt},
    };
    // One step serves all rows, so each failure also has to leave the button usable for the next
    // row's tap.
    auto step = openIcon();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        city.clearRequests();
        reply("saveuser", c.answer);
        ASSERT_TRUE(driver.tapBarButton("完成").ok());
        settle();
        if (c.toast) {
            EXPECT_EQ(hudText(), *c.toast);
        } else {
            EXPECT_FALSE(ui::ProgressHUD::isVisible());
        }
        EXPECT_TRUE(step->view()->isUserInteractionEnabled());
        EXPECT_FALSE(step->isClicked());
        EXPECT_FALSE(UserUtils::isLogin());
        advance(3);
    }
}

}  // namespace
