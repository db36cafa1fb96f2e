/*
 * Follows a remark from the editor's text field to the city server and into the local contact row.
 * One test walks a single editor through refused, unreadable and dropped replies before a success,
 * so the typed text and the open screen have to survive each failure.
 */
#include <gtest/gtest.h>

#include "app/contacts/friends/kq_setting_remark_view_controller.h"
#include "platform/ui/text_field.h"
#include "tests/app/contacts/people_fixture.h"

namespace {

class RemarkEditorTest : public PeopleTest {
protected:
    void SetUp() override {
        PeopleTest::SetUp();
        // Registered after the base's route for the same path, this handler takes its place and
        // records each request as "user|contact|remark|session". The session id is checked by its
        // length of 36 only.
        city.route("POST", "/city/city/kqmuserlink.cw", [this](const FakeHttpRequest& r) {
            remarkRequests.push_back(r.formField("model.user1_account").value_or("") + "|" +
                                     r.formField("model.user2_account").value_or("") + "|" +
                                     r.formField("model.user_remark").value_or("") + "|" +
                                     (r.formField("model.sessionid").value_or("").size() == 36 ? "uuid" : "none"));
            return remarkReply;
        });
    }
    // The account and info are set before the push because the view loads during it.
    std::shared_ptr<KQ_SettingRemarkViewController> open() {
        auto info = std::make_shared<UserInfo>();
        info->username = "周远";
        info->extend3 = "/a.png";
        auto editor = std::make_shared<KQ_SettingRemarkViewController>();
        editor->setUsername("10002");
        editor->setInfo(info);
        push(editor);
        return editor;
    }
    void saveAndWait(KQ_SettingRemarkViewController& editor) {
        // Waiting for idle HTTP alone could end before the request has started, so the count must
        // grow as well. A save that sends nothing would wait the full 10 seconds.
        const auto before = remarkRequests.size();
        editor.save();
        runUntil([&] { return remarkRequests.size() > before && platform::HttpClient::shared().runningCount() == 0; },
                 10.0);
        runUntilIdle();
    }
    std::optional<std::string> storedRemark() {
        auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount("10002");
        // A row without an account counts as no row, so nullopt means that nothing was stored.
        if (!row || !row->user_account || row->user_account->empty()) return std::nullopt;
        return row->remark;
    }
    std::vector<std::string> remarkRequests;
    FakeHttpReply remarkReply = FakeHttpReply::json(R"({"result":"0"})");
};

TEST_F(RemarkEditorTest, EmptyIsRefusedSpacesAreSentAndTheRowIsWrittenOnlyAfterZero) {
    auto editor = open();
    EXPECT_EQ(editor->getTitle(), "设置备注");
    EXPECT_TRUE(editor->textView()->isFirstResponder());
    EXPECT_TRUE(editor->textView()->text().empty());
    // Saving is called directly here because an empty remark must not send a request to wait for.
    editor->save();
    advance(0.1);
    EXPECT_TRUE(driver.findByText("请输入要修改的备注"));
    EXPECT_TRUE(remarkRequests.empty());

    remarkReply = FakeHttpReply::json(R"({"result":"1","message":"备注太长"})");
    ASSERT_TRUE(driver.type(editor->textView(), "  "));
    saveAndWait(*editor);
    EXPECT_EQ(remarkRequests.back(), "10001|10002|  |uuid");
    EXPECT_TRUE(driver.findByText("备注太长"));
    EXPECT_EQ(storedRemark(), std::nullopt);
    EXPECT_EQ(navigation->topViewController(), editor);

    // An empty body and a body that is not JSON carry no result, so neither may write the row.
    for (const char* silent : {"", "<html>oops</html>"}) {
        remarkReply = FakeHttpReply::json(silent);
        saveAndWait(*editor);
        EXPECT_EQ(storedRemark(), std::nullopt) << silent;
    }
    remarkReply = FakeHttpReply::drop();
    saveAndWait(*editor);
    EXPECT_EQ(storedRemark(), std::nullopt);

    remarkReply = FakeHttpReply::json(R"({"result":"0"})");
    // The two spaces typed earlier are still in the field, and they are stored untrimmed once the
    // server answers "0". Only then does the editor close.
    saveAndWait(*editor);
    EXPECT_EQ(storedRemark(), "  ");
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

}  // namespace
