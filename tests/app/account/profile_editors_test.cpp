/*
 * Tests the screens that edit one part of the user's profile: single-line fields, a longer text,
 * the sex chooser and the identity-card number. They are pushed on top of a settings screen, and
 * being back on that screen is the sign that saving went through. The first three send changes to
 * updateuserinfo and skip the request for an unchanged value, while the card screen talks to a
 * separate identity server and sends the stored number even when it is untouched. The stored
 * record may change after an accepting reply, but a refusal leaves both it and the open editor as
 * they were.
 */
#include <gtest/gtest.h>

#include "app/account/profile/id_card_view_controller.h"
#include "app/account/profile/kq_setting_sex_view_controller.h"
#include "app/account/profile/kq_setting_user_info_text_field_view_controller.h"
#include "app/account/profile/kq_setting_user_info_text_view_view_controller.h"
#include "app/account/settings/kq_setting_view_controller.h"
#include "platform/log/log.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "tests/app/account/settings_fixture.h"

namespace {

// Gathers the log messages in one string, so a test can search it for values that must not be
// logged.
class EditorsMemoryLog : public platform::LogSink {
public:
    void write(const platform::LogRecord& record) override { text += record.message + "\n"; }
    std::string text;
};

class EditorsTest : public SignedInTest {
protected:
    void SetUp() override {
        SignedInTest::SetUp();
        reply("updateuserinfo", FakeHttpReply::json(R"({"result":"0"})"));
        // Shown before the editors, as popping needs a screen underneath and popped() compares
        // with this very object.
        base = show(std::make_shared<KQ_SettingViewController>());
    }
    // Returns the editor with its own type, so callers reach its text view or table without a
    // cast.
    template <class Editor>
    std::shared_ptr<Editor> push(std::shared_ptr<Editor> editor) {
        navigation->pushViewController(editor, false);
        runUntilIdle();
        return editor;
    }
    bool popped() const { return navigation->topViewController() == base; }
    std::shared_ptr<KQ_SettingViewController> base;
};

TEST_F(EditorsTest, UnchangedValuesPopWithoutARequest) {
    // The values are stored before the editors open, because the prefilled text is what saving
    // compares with. The nickname is already in the signed-in record.
    record.truename = "王小明";
    record.usersign = "签名";
    record.useraddr = "地址一";
    record.email = "w@example.com";
    UserUtils::setUserInfo(record);
    for (int type : {0, 1, 3}) {
        SCOPED_TRACE(type);
        push(KQ_SettingUserInfoTextFieldViewController::withType(type));
        ASSERT_TRUE(driver.tapBarButton("保存").ok());
        advance(1);
        EXPECT_TRUE(popped());
    }
    // The numbers belong to the class: type 0 is the nickname in the single-line editor but the
    // signature here.
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        push(KQ_SettingUserInfoTextViewViewController::withType(type));
        ASSERT_TRUE(driver.tapBarButton("保存").ok());
        advance(1);
        EXPECT_TRUE(popped());
    }
    // Gives a request that was sent late the time to arrive, so that the empty list means
    // something.
    settle();
    EXPECT_TRUE(requestsOf("updateuserinfo").empty());
}

TEST_F(EditorsTest, ChangedValuesGoOutAndAreStored) {
    struct Case {
        int type;
        const char* title;
        const char* typed;
        const char* field;
    };
    // The type picks the title and the one form field that is sent. The phone goes out here as
    // model.phone, not under the model.user_phone name used by the binding steps.
    const Case cases[] = {
        {0, "昵称", "", "model.user_name"},  // an empty nickname that differs is sent
        {1, "真实姓名", "王大明", "model.truename"},
        {2, "手机", "13900000000", "model.phone"},
        {3, "邮箱", "new@example.org", "model.email"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        city.clearRequests();
        auto editor = push(KQ_SettingUserInfoTextFieldViewController::withType(c.type));
        EXPECT_EQ(editor->getTitle(), c.title);
        // Replaces the prefilled text, so the value differs from the stored one and a request is
        // due.
        editor->textView()->setText(c.typed);
        ASSERT_TRUE(driver.tapBarButton("保存").ok());
        settle();
        advance(1);
        auto sent = requestsOf("updateuserinfo");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].formField("model.pkid"), "7");
        EXPECT_EQ(sent[0].formField(c.field), c.typed);
        EXPECT_TRUE(popped());
    }
    // Read after the four saves, so it also shows that a later save kept the fields stored by the
    // earlier ones.
    const UserInfo stored = UserUtils::userInfo();
    // The fallback "?" tells a stored empty nickname from a missing one, which would otherwise
    // both compare equal to "".
    EXPECT_EQ(stored.username.value_or("?"), "");
    EXPECT_EQ(stored.truename, "王大明");
    EXPECT_EQ(stored.phone, "13900000000");
    EXPECT_EQ(stored.email, "new@example.org");
}

TEST_F(EditorsTest, ARefusalKeepsTheEditorOpenAndShowsAMessageWhenThereIsOne) {
    struct Case {
        const char* name;
        FakeHttpReply answer;
        std::optional<std::string> toast;
    };
    // A toast needs a message that is not empty. The other failures, even a lost connection, end
    // with no text and with the progress display gone.
    const Case cases[] = {
        {"refused with a message", FakeHttpReply::json(R"({"result":"1","message":"昵称已存在"})"), "昵称已存在"},
        {"refused silently", FakeHttpReply::json(R"({"result":"2"})"), std::nullopt},
        {"no result", FakeHttpReply::json(R"({"message":""})"), std::nullopt},
        {"not JSON", FakeHttpReply::text(200, "oops"), std::nullopt},
        {"no reply", FakeHttpReply::drop(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("updateuserinfo", c.answer);
        auto editor = push(KQ_SettingUserInfoTextFieldViewController::withType(0));
        editor->textView()->setText("另一个");
        ASSERT_TRUE(driver.tapBarButton("保存").ok());
        settle();
        EXPECT_EQ(navigation->topViewController(), editor);
        EXPECT_EQ(UserUtils::userInfo().username, "老王");
        if (c.toast) {
            EXPECT_EQ(hudText(), *c.toast);
        } else {
            // Also fails if the display shown while saving were left on the screen.
            EXPECT_FALSE(ui::ProgressHUD::isVisible());
        }
        advance(3);
        navigation->popToViewController(base, false);
    }
}

TEST_F(EditorsTest, EmailRules) {
    // Empty text has its own message, ahead of the format check. "a@localhost" is refused even
    // though it has an @ sign.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", "邮箱不能为空"},
        {"a@localhost", "邮箱格式不正确"},
        {"not an address", "邮箱格式不正确"},
    };
    auto editor = push(KQ_SettingUserInfoTextFieldViewController::withType(3));
    for (const auto& [typed, error] : cases) {
        SCOPED_TRACE(typed);
        editor->textView()->setText(typed);
        ASSERT_TRUE(driver.tapBarButton("保存").ok());
        EXPECT_EQ(hudText(), error);
        EXPECT_EQ(navigation->topViewController(), editor);
        advance(3);
    }
    // The three rejections come from the editor itself, so no request may have left by now.
    settle();
    EXPECT_TRUE(requestsOf("updateuserinfo").empty());
}

TEST_F(EditorsTest, TheCounterCountsUtf16UnitsAndLineBreaksAreRefused) {
    record.usersign = "已有的签名";
    UserUtils::setUserInfo(record);
    auto editor = push(KQ_SettingUserInfoTextViewViewController::withType(0));
    advance(1);
    // The stored signature has five characters, yet the counter starts at 0: it is brought up to
    // date by the first edit.
    EXPECT_EQ(editor->wordCount()->text(), "0 / 40");
    editor->textview()->setText("");
    // The emoji lies outside the basic plane and takes two UTF-16 units, so 39 letters and one
    // emoji count as 41, which turns the counter red.
    ASSERT_TRUE(driver.type(editor->textview(), std::string(39, 'a') + "😀").ok());  // 41 units
    EXPECT_EQ(editor->wordCount()->text(), "41 / 40");
    EXPECT_EQ(editor->wordCount()->textColor(), ui::Color::red());
    // One backspace removes both units of the emoji, so the count goes from 41 to 39 without
    // stopping at 40.
    ASSERT_TRUE(driver.deleteBackward(editor->textview(), 1).ok());
    EXPECT_EQ(editor->wordCount()->text(), "39 / 40");
    EXPECT_EQ(editor->wordCount()->textColor(), KQ_SettingUserInfoTextViewViewController::kCounterColour);
    ASSERT_TRUE(driver.pressReturn(editor->textview()).ok());
    EXPECT_EQ(editor->textview()->text().find('\n'), std::string::npos);
    // Brings the text to 41 units again. It is sent and stored in full, so the limit of 40 governs
    // the counter's look and not the saving.
    ASSERT_TRUE(driver.type(editor->textview(), "bb").ok());
    ASSERT_TRUE(driver.tapBarButton("保存").ok());
    settle();
    auto sent = requestsOf("updateuserinfo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.user_sign"), std::string(39, 'a') + "bb");
    EXPECT_EQ(UserUtils::userInfo().usersign, std::string(39, 'a') + "bb");
}

TEST_F(EditorsTest, TheSexChooserMarksTheStoredRow) {
    struct Case {
        std::optional<std::string> stored;
        int marked;
    };
    // "1" marks row 0 and "2" marks row 1. A missing value, "0" and text that is no number give
    // -1, which means no mark at all.
    for (const Case& c : {Case{"1", 0}, Case{"2", 1}, Case{std::nullopt, -1}, Case{"0", -1}, Case{"x", -1}}) {
        EXPECT_EQ(KQ_SettingSexViewController::chosenRow(c.stored.value_or("")), c.marked);
        record.sex = c.stored;
        UserUtils::setUserInfo(record);
        auto chooser = push(std::make_shared<KQ_SettingSexViewController>());
        EXPECT_EQ(driver.findAllByText("已选").size(), 0u);  // the mark is a picture, found by label
        EXPECT_EQ(static_cast<bool>(driver.findByAccessibilityLabel("已选")), c.marked >= 0);
        navigation->popToViewController(base, false);
        runUntilIdle();
    }
    // "2" stored: "女" pops without a request; "男" is sent.
    record.sex = "2";
    UserUtils::setUserInfo(record);
    auto chooser = push(std::make_shared<KQ_SettingSexViewController>());
    // Row 1 is the stored choice, so this tap just pops. A new chooser is then pushed for the tap
    // on row 0, which differs from the record and is sent as "1".
    ASSERT_TRUE(driver.selectRow(chooser->tableview(), {0, 1}).ok());
    advance(1);
    EXPECT_TRUE(popped());
    chooser = push(std::make_shared<KQ_SettingSexViewController>());
    ASSERT_TRUE(driver.selectRow(chooser->tableview(), {0, 0}).ok());
    settle();
    ASSERT_EQ(requestsOf("updateuserinfo").size(), 1u);
    EXPECT_EQ(requestsOf("updateuserinfo")[0].formField("model.sex"), "1");
    EXPECT_EQ(UserUtils::userInfo().sex, "1");
}

class IdCardTest : public EditorsTest {
protected:
    void SetUp() override {
        EditorsTest::SetUp();
        // This address is served by the identity server, not by the one behind reply(), so it
        // needs its own route. The answer is a success, which single tests replace.
        identity.route("POST", "/ca/user/updataInfo", FakeHttpReply::json(R"({"flag":1,"data":{"result":"true"}})"));
    }
    // Filters by the same path as the route above; the two spellings have to stay equal or the
    // tests would see no requests.
    std::vector<FakeHttpRequest> updates() const {
        std::vector<FakeHttpRequest> found;
        for (auto& r : identity.requests())
            if (r.path == "/ca/user/updataInfo") found.push_back(r);
        return found;
    }
};

TEST_F(IdCardTest, TheStoredNumberIsSentUntilTheUserTypes) {
    record.idcard = "11010119900307123X";
    UserUtils::setUserInfo(record);
    auto screen = push(std::make_shared<IDCardViewController>());
    // The first five and the last four characters stay readable, and the middle is masked.
    EXPECT_EQ(screen->textView()->text(), "11010**********123X");
    EXPECT_TRUE(screen->isFirst());
    ASSERT_TRUE(driver.tapBarButton("保存").ok());
    settle();
    auto sent = updates();
    ASSERT_EQ(sent.size(), 1u);
    // While isFirst() is true, saving takes the full stored number. Sending the text on the screen
    // would replace the number with its masked form.
    EXPECT_EQ(sent[0].body, "userToken=tok-secret-1&idCard=11010119900307123X");
    advance(1);
    EXPECT_TRUE(popped());
}

TEST_F(IdCardTest, AnyEditOfTheMaskedNumberStartsAfresh) {
    record.idcard = "110101199003071234";
    UserUtils::setUserInfo(record);
    struct Case {
        const char* name;
        std::function<void(IDCardViewController&)> edit;
        const char* left;
    };
    // The masked text cannot be edited in part. One backspace clears the whole field, and a typed
    // "4" is all that is left, not a digit added to the mask.
    const Case cases[] = {
        {"the first backspace empties", [this](IDCardViewController& s) { driver.deleteBackward(s.textView(), 1); }, ""},
        {"typing replaces", [this](IDCardViewController& s) { driver.type(s.textView(), "4"); }, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = push(std::make_shared<IDCardViewController>());
        c.edit(*screen);
        EXPECT_EQ(screen->textView()->text(), c.left);
        EXPECT_FALSE(screen->isFirst());
        // What the user typed is checked, not the stored number.
        ASSERT_TRUE(driver.tapBarButton("保存").ok());
        // Neither "" nor "4" passes the check. Had the stored number been used instead, a request
        // would have gone out and the screen would have popped.
        EXPECT_EQ(hudText(), "请输入正确的身份证号");
        advance(3);
        navigation->popToViewController(base, false);
    }
    settle();
    EXPECT_TRUE(updates().empty());
}

TEST_F(IdCardTest, TypedNumbersAreCheckedThenSaved) {
    // Accepted are fifteen digits, or eighteen characters whose last may be a capital X; the small
    // x is refused. The samples with 13, 17 and 19 digits fail on their length.
    const std::pair<const char*, bool> cases[] = {
        {"11010119900307123X", true}, {"11010119900307123x", false}, {"110101900307123", true},
        {"1101019003071", false},     {"11010119900307123", false},  {"1101011990030712345", false},
    };
    for (const auto& [typed, valid] : cases) EXPECT_EQ(IDCardViewController::checkUserIdCard(typed), valid) << typed;

    // Installed before the screen is made, so that messages from its set-up are caught too. The
    // guard is kept in a variable to hold the sink in place until the test ends.
    auto log = std::make_shared<EditorsMemoryLog>();
    auto guard = platform::installLogSink(log);
    auto screen = push(std::make_shared<IDCardViewController>());
    // With no stored number there is nothing to mask, so the field counts as the user's own from
    // the start.
    EXPECT_FALSE(screen->isFirst());
    ASSERT_TRUE(driver.type(screen->textView(), "110101900307123").ok());
    ASSERT_TRUE(driver.tapBarButton("保存").ok());
    settle();
    advance(1);
    EXPECT_TRUE(popped());
    EXPECT_EQ(UserUtils::userInfo().idcard, "110101900307123");
    // Neither the number nor the user token may reach the log, though both are part of the
    // request. On failure the gathered log is printed to show where.
    EXPECT_EQ(log->text.find("110101900307123"), std::string::npos) << log->text;
    EXPECT_EQ(log->text.find("tok-secret-1"), std::string::npos) << log->text;
}

TEST_F(IdCardTest, RepliesOtherThanTrueChangeNothing) {
    struct Case {
        const char* name;
        FakeHttpReply answer;
        std::optional<std::string> toast;
    };
    // Success needs the word "true" in data.result; a flag of 1 is not enough. In the refused case
    // data is a plain string, which must not upset the reading of the result. Here just the lost
    // connection brings a toast.
    const Case cases[] = {
        {"refused", FakeHttpReply::json(R"({"flag":0,"data":"错误"})"), std::nullopt},
        {"no result", FakeHttpReply::json(R"({"flag":1,"data":{}})"), std::nullopt},
        {"false", FakeHttpReply::json(R"({"flag":1,"data":{"result":"false"}})"), std::nullopt},
        {"not JSON", FakeHttpReply::text(200, "<html/>"), std::nullopt},
        {"no reply", FakeHttpReply::drop(), "网络不太给力哦~~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        identity.route("POST", "/ca/user/updataInfo", c.answer);
        auto screen = push(std::make_shared<IDCardViewController>());
        ASSERT_TRUE(driver.type(screen->textView(), "110101900307123").ok());
        ASSERT_TRUE(driver.tapBarButton("保存").ok());
        settle();
        // When no toast is expected the condition holds at once and nothing is waited for.
        // Otherwise this waits for the toast, with 40 as the limit.
        runUntil([&] { return !c.toast || ui::ProgressHUD::isVisible(); }, 40);
        EXPECT_EQ(navigation->topViewController(), screen);
        // The record starts without a card number, and a missing value and an empty one both count
        // as unchanged.
        EXPECT_EQ(UserUtils::userInfo().idcard.value_or(""), "");
        if (c.toast) {
            EXPECT_EQ(hudText(), *c.toast);
        }
        advance(3);
        navigation->popToViewController(base, false);
    }
}

}  // namespace
