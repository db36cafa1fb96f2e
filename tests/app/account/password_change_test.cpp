/*
 * Tests the settings page on which a signed-in user changes the password: first the checks made on
 * the device, which send nothing, then the "setpassword" request and the remembered password that
 * the login form shows. An accepted form closes the page before the reply is in, so the outcome is
 * read from the HUD and from UserUtils, not from the page. The tests open the page through the
 * settings screen, which gives it a place to return to.
 */
#include <gtest/gtest.h>

#include "app/account/kq_login_view_controller.h"
#include "app/account/settings/kq_setting_pass_word_view_controller.h"
#include "app/account/settings/kq_setting_view_controller.h"
#include "app/common/navigation_item_ex.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/text_field.h"
#include "tests/app/account/settings_fixture.h"

namespace {

class PasswordChangeTest : public SignedInTest {
protected:
    // Keeps the settings screen in a member, so that a test can check that closing the page leads
    // back to that same object.
    std::shared_ptr<KQ_SettingPassWordViewController> open() {
        settings = show(std::make_shared<KQ_SettingViewController>());
        auto screen = std::make_shared<KQ_SettingPassWordViewController>();
        navigation->pushViewController(screen, false);
        runUntilIdle();
        return screen;
    }
    // Clears each field first, so that text from an earlier row does not mix with the new one; an
    // empty argument leaves the field cleared. A failed ASSERT ends this helper but not the test
    // that called it.
    void fill(const KQ_SettingPassWordViewController& screen, const char* old, const char* fresh, const char* again) {
        for (auto [field, text] : {std::pair{screen.oldpassInputbox(), old}, std::pair{screen.passwordInputbox(), fresh},
                                   std::pair{screen.confirmpassInputbox(), again}}) {
            field->setText("");
            if (*text) {
                ASSERT_TRUE(driver.type(field, text).ok());
            }
        }
    }
    std::shared_ptr<KQ_SettingViewController> settings;
};

TEST_F(PasswordChangeTest, TheRulesApplyInOrder) {
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        const char* error;
    };
    // Most rows break several rules at once, and the expected text shows which one is checked
    // first. A wrong old password is reported only after length and characters have passed, and a
    // differing confirmation only once the old password is right. The Chinese password has six
    // characters but 18 bytes in UTF-8; it gets past the limit of 16 and fails on its characters,
    // so the length is counted in characters.
    const Case cases[] = {
        {"", "", "", "原始密码不能为空"},
        {"x", "", "", "新密码不能为空"},
        {"x", "abc123", "", "确认密码不能为空"},
        {"wrong", "abc12", "abc12", "密码长度为6-16位"},
        {"wrong", "abc123", "abc12", "密码长度为6-16位"},
        {"wrong", "abc_123", "abc_123", "密码为英文字母大小写加阿拉伯数字"},
        {"wrong", "密码密码密码", "密码密码密码", "密码为英文字母大小写加阿拉伯数字"},
        {"wrong", "abc123", "abc123", "原始密码输入错误"},
        {kPassword, "abc123", "abc124", "两次输入密码不一致"},
    };
    auto screen = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        fill(*screen, c.old, c.fresh, c.again);
        ASSERT_TRUE(driver.tap("完成").ok());
        EXPECT_EQ(hudText(), c.error);
        EXPECT_EQ(navigation->topViewController(), screen);
        advance(3);
    }
    EXPECT_TRUE(requestsOf("setpassword").empty());
    // Without a remembered password every old password is wrong.
    EXPECT_EQ(KQ_SettingPassWordViewController::validationError("abc", "abc123", "abc123", std::nullopt), "原始密码输入错误");
    // No value means that the form is accepted.
    EXPECT_EQ(KQ_SettingPassWordViewController::validationError(kPassword, "abc123", "abc123", kPassword), std::nullopt);
}

TEST_F(PasswordChangeTest, TheStandardBackButtonReturnsToTheSettings) {
    auto screen = open();
    auto back = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tag(), UINavigationItemEx::kBackTag);
    ASSERT_TRUE(back->customView());
    ASSERT_TRUE(driver.tap(back->customView()).ok());
    advance(1);
    EXPECT_EQ(navigation->topViewController(), settings);
}

TEST_F(PasswordChangeTest, EveryFieldKeepsSixteenCharacters) {
    auto screen = open();
    for (const auto& field : {screen->oldpassInputbox(), screen->passwordInputbox(), screen->confirmpassInputbox()}) {
        // A paste arrives as one change of 20 characters, so the field has to cut it, not refuse
        // it: ten letters and the first six digits remain.
        ASSERT_TRUE(driver.paste(field, "abcdefghij0123456789").ok());
        EXPECT_EQ(field->text(), "abcdefghij012345");
    }
}

TEST_F(PasswordChangeTest, AnAcceptedChangeIsRememberedForTheLoginForm) {
    reply("setpassword", FakeHttpReply::json(R"({"result":"0"})"));
    auto screen = open();
    fill(*screen, kPassword, "n3wPass", "n3wPass");
    ASSERT_TRUE(driver.tap("完成").ok());
    // The screen goes at once, before the reply.
    advance(1);
    EXPECT_EQ(navigation->topViewController(), settings);
    // The reply is handled only here, with the page already closed, and its toast still has to
    // appear.
    settle();
    EXPECT_EQ(hudText(), "修改成功");
    auto sent = requestsOf("setpassword");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.user_phone").value_or(""), "13800138000");
    EXPECT_EQ(sent[0].formField("model.user_pwd").value_or(""), "n3wPass");
    EXPECT_EQ(sent[0].formField("model.sessionid").value_or("").size(), 36u);
    EXPECT_EQ(UserUtils::userInfo().mwPassword, "n3wPass");

    // This login screen is built after the change, so the text in its password field can only come
    // from what was remembered.
    auto login = std::make_shared<KQ_LoginViewController>();
    navigation->pushViewController(login, false);
    runUntilIdle();
    EXPECT_EQ(login->passwordInputbox()->text(), "n3wPass");
}

TEST_F(PasswordChangeTest, ARefusalOrNoReplyKeepsTheOldPassword) {
    struct Case {
        const char* name;
        FakeHttpReply answer;
        // none: no message is visible; an empty text: a message without words
        std::optional<std::string> toast;
    };
    const Case cases[] = {
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"手机号不存在"})"), "手机号不存在"},
        {"not JSON", FakeHttpReply::text(500, "<html/>"), ""},
        {"no reply", FakeHttpReply::drop(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("setpassword", c.answer);
        // Each row needs a new page, because submitting an accepted form closes the old one.
        auto screen = open();
        fill(*screen, kPassword, "n3wPass", "n3wPass");
        ASSERT_TRUE(driver.tap("完成").ok());
        settle();
        if (c.toast) {
            EXPECT_EQ(hudText(), *c.toast);
        } else {
            EXPECT_FALSE(ui::ProgressHUD::isVisible());
        }
        // The next row also relies on this: it enters kPassword as the old password again.
        EXPECT_EQ(UserUtils::userInfo().mwPassword, kPassword);
        advance(3);
    }
}

}  // namespace
