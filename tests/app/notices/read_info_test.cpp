// The receivers of a notice: two grids, unread and read, a local remark over
// the server's name, the card on a tap but not on the user's own avatar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chat/conversations/kq_conversation_view_controller.h"
#include "app/contacts/chat_db_manager.h"
#include "app/notices/notice_detail/kq_read_info_view_controller.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/app/notices/notice_detail_fixture.h"

namespace {

// Builds one receiver as JSON text. The account is "2000" followed by the number, so 2 gives 20002
// and 10 gives 200010. An empty readflg leaves the key out altogether, which differs from sending
// an empty flag.
std::string receiverRow(int i, const std::string& readflg) {
    std::string row = R"({"pkid":")" + std::to_string(i) + R"(","user.name":"住户)" + std::to_string(i) +
                      R"(","user.user_account":"2000)" + std::to_string(i) + R"(","user.image":"/files/a.png")";
    if (!readflg.empty()) row += R"(,"user.readflg":")" + readflg + "\"";
    return row + "}";
}

std::string receiverReply(const std::vector<std::string>& rows) {
    std::string joined;
    // The comma goes before each row except the first, so an empty list gives valid JSON with
    // "item":[].
    for (const auto& row : rows) joined += (joined.empty() ? "" : ",") + row;
    return R"({"result":"0","item":[)" + joined + "]}";
}

// Works on the page as pushed on a navigation stack, with the contact card replaced by a recorder
// so that taps can be checked without the real card.
class ReadInfoTest : public NoticeDetailTest {
protected:
    void SetUp() override {
        NoticeDetailTest::SetUp();
        // Notes whose card was asked for and hands back a blank screen, which is still pushed like
        // a real one.
        ScreenOpeners::shared().contactCard = [this](const std::string& username, bool) -> ScreenOpeners::Screen {
            cards.push_back(username);
            return std::make_shared<ui::ViewController>();
        };
    }
    // The id is set before the push because the page puts it in its request. settle() then lets
    // the reply arrive, so the caller gets a page with its final layout.
    std::shared_ptr<KQ_ReadInfoViewController> open() {
        auto page = std::make_shared<KQ_ReadInfoViewController>();
        page->setPkId("7");
        show(std::make_shared<ui::ViewController>());
        navigation->pushViewController(page, false);
        settle();
        return page;
    }
    // The name labels of a block, in order.
    static std::vector<std::shared_ptr<ui::Label>> names(const ui::View& block) {
        std::vector<std::shared_ptr<ui::Label>> out;
        // The header is a label too and sits at y = 10; taking only labels below that leaves the
        // receivers' names, in the order they were added.
        for (const auto& view : block.subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->frame().y() > 10) out.push_back(label);
        return out;
    }
    static std::string header(const ui::View& block) {
        // Matches the header by its exact position, so moving it makes this return an empty text.
        for (const auto& view : block.subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->frame().y() == 10) return label->text();
        return {};
    }

    std::vector<std::string> cards;
    ui::Driver driver;
};

// No receivers is a success, not a failure: an empty list and a reply without "item" both show the
// two headers with a count of zero.
TEST_F(ReadInfoTest, EmptyListsShowBothHeadersAtNothing) {
    for (const std::string reply : {R"({"result":"0","item":[]})", R"({"result":"0"})"}) {
        SCOPED_TRACE(reply);
        answer("getmessageuser", reply);
        auto page = open();
        // The loop opens the page twice without clearing the log, so the latest request is the one
        // that belongs to this page.
        auto asked = requestsOf("getmessageuser").back();
        EXPECT_EQ(asked.formField("model.pkid"), "7");
        // This operation spells the key "model.sessionid" in small letters, unlike the
        // "model.sessionId" of the message forms.
        EXPECT_EQ(asked.formField("model.sessionid").value_or("").size(), 36u);
        EXPECT_EQ(page->getTitle(), "消息已读详情");
        ASSERT_TRUE(page->scrollView());
        EXPECT_EQ(header(*page->noReadBlock()), "未读(0)");
        EXPECT_EQ(header(*page->readBlock()), "已读(0)");
        // An empty block is 50 high, just its header strip. The read block starts where the unread
        // one ends, which makes the content 50 + 50 = 100.
        EXPECT_EQ(page->noReadBlock()->frame(), ui::Rect(0, 0, 320, 50));
        EXPECT_EQ(page->readBlock()->frame(), ui::Rect(0, 50, 320, 50));
        EXPECT_EQ(page->scrollView()->contentSize(), ui::Size(320, 100));
        EXPECT_EQ(page->scrollView()->frame(), ui::Rect(0, 0, 320, 568 - 64));
    }
}

// A refusal, an empty result, a body that isn't JSON and a dropped connection all end the same
// way: the grids are not built at all, so no zero counts are shown that might pass for a real
// answer.
TEST_F(ReadInfoTest, FailuresLeaveThePageEmpty) {
    for (const auto& reply : {FakeHttpReply::json(R"({"result":"1"})"), FakeHttpReply::json(R"({"result":""})"),
                              FakeHttpReply::text(200, "<html>"), FakeHttpReply::drop()}) {
        answer("getmessageuser", reply);
        auto page = open();
        EXPECT_FALSE(page->scrollView());
        EXPECT_FALSE(driver.findByText("未读(0)"));
    }
}

// Eleven receivers, nine of them unread, fill three lines in the first block and one in the
// second. The positions of the second block follow from the height of the first.
TEST_F(ReadInfoTest, NineUnreadFillLinesOfFourFourAndOne) {
    std::vector<std::string> rows;
    for (int i = 1; i <= 9; ++i) rows.push_back(receiverRow(i, "0"));
    rows.push_back(receiverRow(10, ""));   // no flag: read
    rows.push_back(receiverRow(11, "1"));
    answer("getmessageuser", receiverReply(rows));
    auto page = open();
    ASSERT_EQ(page->noreadArray().size(), 9u);
    ASSERT_EQ(page->readArray().size(), 2u);
    EXPECT_EQ(page->readArray()[0].name, "住户10");
    EXPECT_EQ(header(*page->noReadBlock()), "未读(9)");
    EXPECT_EQ(header(*page->readBlock()), "已读(2)");
    const auto unread = names(*page->noReadBlock());
    ASSERT_EQ(unread.size(), 9u);
    // Four 50-point avatars and a margin of 10 on both sides take 220 of the 320 points. The other
    // 100 are shared by the three gaps, about 33.3 each.
    const ui::Float gap = (320 - 220) / 3.0;
    struct Cell {
        int index;
        ui::Float x, y;
    };
    // The chosen cells are the ends of the first line and the starts of the next two. Index 3 lies
    // at 10 + 3 * 83.3 = 260, index 4 wraps back to 10, and lines are 90 apart: 100, 190, 280.
    for (const Cell& c : std::vector<Cell>{{0, 10, 100}, {3, 10 + 3 * (50 + gap), 100}, {4, 10, 190}, {8, 10, 280}}) {
        SCOPED_TRACE(c.index);
        // The gap is a third of 100 and has no exact binary form, hence the tolerance. The y
        // values are whole numbers and compare exactly.
        EXPECT_NEAR(unread[c.index]->frame().x(), c.x, 1e-9);
        EXPECT_EQ(unread[c.index]->frame().y(), c.y) << "name labels 10 below the 50-point avatars";
    }
    // The last line's names start at 280; 20 for the label and 30 below it make 330, which is also
    // where the read block begins.
    EXPECT_EQ(page->noReadBlock()->frame().height(), 280 + 20 + 30);
    EXPECT_EQ(page->readBlock()->frame().y(), 330);
    EXPECT_EQ(page->readBlock()->backgroundColor(), ui::Color::rgb(238, 238, 238));
    // Two read receivers need one line: names at 100, plus 20 and 30, give 150. The content height
    // is the sum of both blocks.
    EXPECT_EQ(page->scrollView()->contentSize().height, 330 + 150);
    EXPECT_EQ(page->scrollView()->scrollIndicatorFlashCount(), 1);
}

// A local remark replaces the server's name only when it isn't empty, and a tap opens the card for
// others but not for the signed-in user.
TEST_F(ReadInfoTest, RemarksNamesAndTaps) {
    // registerAccount returns an error if there is one, so false means it worked.
    ASSERT_FALSE(hub->registerAccount(kAccount, "pw"));
    bool loggedIn = false;
    // The callback writes to a local variable, so the queue is run until idle before the result is
    // read.
    client->account().login(kAccount, "pw", [&](const platform::Value&, const platform::im::OptionalError& e) { loggedIn = !e; });
    runUntilIdle();
    ASSERT_TRUE(loggedIn);
    // One receiver has a remark and the other an empty one, so both branches of the name choice
    // are covered. The file is written before the page opens and asks for names.
    writeRemarkFile(ChatDBManager::getChatDBManager().getChatModelUrl(),
                    {{"20001", "住户1", "老王", "0", std::nullopt}, {"20002", "住户2", "", "0", std::nullopt}});
    answer("getmessageuser",
           R"({"result":"0","item":{"pkid":"1","user.name":"住户1","user.user_account":"20001","user.readflg":"0"}})");
    auto one = open();
    ASSERT_EQ(one->noreadArray().size(), 1u) << "one object: one receiver";
    EXPECT_EQ(names(*one->noReadBlock())[0]->text(), "老王");

    answer("getmessageuser", receiverReply({receiverRow(2, "1"),
                                            R"({"pkid":"3","user.name":"我","user.user_account":"10001","user.readflg":"1"})"}));
    auto page = open();
    EXPECT_EQ(names(*page->readBlock())[0]->text(), "住户2") << "an empty remark keeps the name";
    // The user's own avatar has a label of its own, while others are labelled with the shown name
    // followed by "的头像".
    ASSERT_TRUE(driver.tapByAccessibilityLabel("我的头像"));
    settle();
    EXPECT_TRUE(cards.empty()) << "the own avatar does nothing";
    EXPECT_EQ(top(), page);
    ASSERT_TRUE(driver.tapByAccessibilityLabel("住户2的头像"));
    settle();
    EXPECT_EQ(cards, std::vector<std::string>{"20002"});
    // The card was pushed on top of the page, whereas the tap on the own avatar left the page
    // where it was.
    EXPECT_NE(top(), page);
}

// pushChat needs a conversation list on the stack to return to. The chat then opens directly above
// that list, and the receivers page is dropped from the stack.
TEST_F(ReadInfoTest, TheCardsChatGoesBackToTheConversationList) {
    std::vector<std::string> chats;
    ScreenOpeners::shared().chatScreen = [&](const ScreenOpeners::ChatOpening& opening) -> ScreenOpeners::Screen {
        chats.push_back(opening.chatter);
        return std::make_shared<ui::ViewController>();
    };
    answer("getmessageuser", R"({"result":"0","item":[]})");
    auto page = open();
    // Without a conversation list on the stack nothing moves.
    page->pushChat("20002");
    settle();
    EXPECT_EQ(top(), page);
    // The chat screen must not even be created when there is no list to go back to.
    EXPECT_TRUE(chats.empty());

    auto list = std::make_shared<KQ_ConversationViewController>();
    // Puts the conversation list at the bottom of the stack, which is the condition the first half
    // of the test lacked.
    show(list);
    auto again = std::make_shared<KQ_ReadInfoViewController>();
    again->setPkId("7");
    navigation->pushViewController(again, false);
    settle();
    again->pushChat("20002");
    advance(1);
    settle();
    EXPECT_EQ(chats, std::vector<std::string>{"20002"});
    // Two screens remain, the list and the chat. A third would mean that the receivers page was
    // still between them.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->viewControllers()[0], list);
}

}  // namespace
