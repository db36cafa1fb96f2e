// A department's consultation tab and the department contact bar, against
// the fake hall server and the test's messaging hub: the raised layout, the
// menu from anywhere on a row, messages left unread while shown, a pull that
// finds nothing older, the bar's chat, dial and middle buttons.
#include <gtest/gtest.h>

#include "app/chat/kit/message_tool_bar.h"
#include "app/hall/affairs/bottom_view.h"
#include "app/hall/departments/department_detail_vc.h"
#include "app/hall/screen/online_consultation_vc.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "tests/app/hall/hall_chat_fixture.h"

namespace {

// Drives two hall screens through the shared HallChatTest fixture and judges them by frames,
// menus, unread counts, requests and toasts. Chat tests that need history store the messages
// before opening the page, because they read its rows straight after. Contact bar tests set the
// server's answer or the phone text before each tap, then look at the navigation stack, the opened
// links or the toasts. Such state is shared between cases, so the loops clear what an earlier case
// could have left.
constexpr const char* kConsultationDepUser = "wssb/wssb_dep_user";

class OnlineConsultationTest : public HallChatTest {
protected:
    std::shared_ptr<OnlineConsultationVC> openPage() {
        return show(OnlineConsultationVC::initWithChatter(kDepartment, false));
    }
};

TEST_F(OnlineConsultationTest, TheDepartmentPageShowsItAsItsFirstTab) {
    // The reply is a list of three: the department's data, an empty object and the chat contact.
    // The account 30009 in the third is what should reach the tab as its chatter.
    hall.answer("zwyw/zwgk_bumenInfo",
                FakeHallServer::flag(1, R"([{"departList":{"dep_info":"负责社会救助"}},{},)"
                                        R"({"chatList":{"name":"民政服务窗口","account":"30009"}}])"));
    auto page = std::make_shared<DepartmentDetailVC>();
    page->setOrgid("D001");
    navigation->pushViewController(page, false);
    ASSERT_TRUE(waitForRequests("zwyw/zwgk_bumenInfo", 1));
    auto chat = std::dynamic_pointer_cast<OnlineConsultationVC>(page->onlineConsultationVCTVC());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), kDepartment);
    EXPECT_FALSE(chat->isChatGroup());
    EXPECT_EQ(page->currentVC(), chat);
}

TEST_F(OnlineConsultationTest, ListAndInputBarAreRaised112PointsAndOnlyBackIsOnTheBar) {
    auto page = openPage();
    const ui::Float V = page->view()->bounds().height();
    const ui::Float bar = MessageToolBar::defaultHeight();
    // The list and the input bar share one edge. With a view 500 high and a bar 50 high, the bar
    // starts at 500 - 112 - 50 = 338 and the list is 338 high.
    EXPECT_EQ(page->chatToolBar()->frame().minY(), V - 112 - bar);
    EXPECT_EQ(page->tableView()->frame(), ui::Rect(0, 0, 320, V - bar - 112));
    EXPECT_TRUE(page->navigationItem()->leftBarButtonItem());
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());
    EXPECT_FALSE(page->evaluateButton());
    // A later height follows the chat screen's rule.
    page->didChangeFrameToHeight(200);
    // The 112 points are not taken off again: with a view 500 high the list is now 300.
    EXPECT_EQ(page->tableView()->frame(), ui::Rect(0, 0, 320, V - 200));
}

TEST_F(OnlineConsultationTest, ALongPressAnywhereOnAMessageRowOpensItsMenu) {
    const double now = platform::now();
    stored(kDepartment, kDepartment, "请问要办什么？", ms(now - 300));
    // The extension decides whether a row has a menu: a burn flag of 0 is enough, while the
    // message above has no extension and gets none.
    stored(kDepartment, kDepartment, "[图片说明]", ms(now - 290), platform::Value::object({{"BurnAfterReading", "0"}}));
    stored(kDepartment, kResident, "低保", ms(now - 280), platform::Value::object({{"BurnAfterReading", "0"}}));
    auto page = openPage();
    // The messages lie ten seconds apart and share one time row, so row 0 is the time and rows 1
    // to 3 are the messages.
    ASSERT_EQ(page->dataSource().size(), 4u);  // time, three messages
    struct Case {
        const char* name;
        std::size_t row;
        ui::Float x;  // from the row's left edge
        std::vector<std::string> menu;
    };
    const Case cases[] = {
        {"the time row", 0, 160, {}},
        {"a message without the burn flag", 1, 2, {}},
        {"the department's text, off the bubble", 2, 300, {"复制", "转发", "删除"}},
        {"the own text, at the far left", 3, 2, {"复制", "转发", "撤回", "删除"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::MenuController::shared().reset();
        const ui::Rect rect = page->tableView()->rectForRow(ui::IndexPath::forRow(static_cast<int>(c.row), 0));
        // The point is in the list's own coordinates, like rectForRow. An x of 2 or 300 lies near
        // the edge of a list 320 wide, so testing the bubble alone would miss it.
        page->handleLongPressAtPoint(ui::Point(rect.minX() + c.x, rect.minY() + rect.height() / 2));
        EXPECT_EQ(menuTitles(), c.menu);
        if (!c.menu.empty()) {
            EXPECT_EQ(page->longPressIndexPath(), ui::IndexPath::forRow(static_cast<int>(c.row), 0));
        }
    }
    // Below the last row: nothing.
    ui::MenuController::shared().reset();
    // Row 3 is the last, so a point 30 below its bottom edge belongs to no row and the handler
    // must cope with that.
    const ui::Rect last = page->tableView()->rectForRow(ui::IndexPath::forRow(3, 0));
    page->handleLongPressAtPoint(ui::Point(10, last.maxY() + 30));
    EXPECT_TRUE(menuTitles().empty());
    // The list's own recogniser: a held finger on the row opens the menu once.
    ui::MenuController::shared().reset();
    auto cell = cellAt(*page, 2);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.longPress(cell).ok());
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"复制", "转发", "删除"}));
    // The bubble's own press does nothing here.
    ui::MenuController::shared().reset();
    page->messageCellBubbleLongPressed(*cell);
    EXPECT_TRUE(menuTitles().empty());
}

TEST_F(OnlineConsultationTest, AMessageStaysUnreadWhileShownAndTheUnreadCountIsNotPosted) {
    int unreadPosts = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "refreshUnreadMessageCount", [&](const platform::Notification&) { ++unreadPosts; });
    auto page = openPage();
    page->didSendText("你好");
    ASSERT_TRUE(runUntil([&] { return !departmentInbox->received.empty(); }));
    const platform::Value ext = departmentInbox->received.back()->ext();
    EXPECT_TRUE(ext.toJSON() == "null" || ext.toJSON() == "{}") << ext.toJSON();
    peerSays(departmentClient, page, "请讲");
    EXPECT_EQ(page->getCVS()->unreadMessagesCount(), 1);
    // Appearing again leaves the count at 1. The messages become read on disappearing, and that
    // step posts no refresh notification either.
    page->viewWillAppear(false);
    EXPECT_EQ(page->getCVS()->unreadMessagesCount(), 1);
    page->viewWillDisappear(false);
    EXPECT_EQ(page->getCVS()->unreadMessagesCount(), 0);
    EXPECT_EQ(unreadPosts, 0);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(OnlineConsultationTest, APullWithNothingOlderKeepsTheFirstRowAtTheTop) {
    const double now = platform::now();
    for (int i = 0; i < 12; ++i) stored(kDepartment, kDepartment, "第" + std::to_string(i) + "条", ms(now - 600 + i * 70));
    auto page = openPage();
    const auto rows = page->dataSource().size();
    page->scrollViewToBottom(false);
    // The list must first be away from the top. If the messages fitted on the screen, the offset
    // would be 0 from the start and the last check would prove nothing.
    ASSERT_GT(page->tableView()->contentOffset().y, 0);
    page->loadMoreMessages();
    settleChat(page);
    EXPECT_EQ(page->dataSource().size(), rows);
    EXPECT_EQ(page->tableView()->contentOffset().y, 0);
}

// --- the department contact bar ---------------------------------------------------------

class ConsultationBarTest : public HallChatTest {
protected:
    struct Listener : bottomViewDelegate {
        int taps = 0;
        void middleButtonDidClick() override { ++taps; }
    };
    // Overrides nothing, which compiles because the protocol's method has a default body. It
    // stands for a delegate that ignores the middle button.
    struct Silent : bottomViewDelegate {};

    // Puts a bar on whichever screen is on top, 40 high and starting 104 above the bottom, so 64
    // points stay free below it. D009 and 1 come back in the chat request's body, M1 and the form
    // name in the opened chat.
    std::shared_ptr<BottomView> bar() {
        auto hostScreen = navigation->topViewController();
        auto made = BottomView::initWithFrame(ui::Rect(0, hostScreen->view()->bounds().height() - 104, 320, 40), "提交",
                                              hostScreen);
        made->setDepId("D009");
        made->setMark(1);
        made->setFGuid("M1");
        made->setFName("低保申请");
        hostScreen->view()->addSubview(made);
        return made;
    }
};

TEST_F(ConsultationBarTest, TheChatButtonOpensTheDepartmentsChatOnlyOnSuccess) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        bool opens;
    };
    // A flag of 1 is not enough: without an account there is nobody to chat with, so the fourth
    // case must stay on the host screen like the refused one.
    const Case cases[] = {
        {"no reply", FakeHallServer::silence(), false},
        {"not json", FakeHallServer::notJson(), false},
        {"flag 0", FakeHallServer::refused("未找到联系人"), false},
        {"no account", FakeHallServer::flag(1, R"({"name":"民政服务窗口"})"), false},
        {"found", FakeHallServer::flag(1, R"({"account":"30009","name":"民政服务窗口"})"), true},
    };
    auto made = bar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Old requests are dropped so that waiting for one and reading index 0 both concern this
        // case's tap.
        hall.http.clearRequests();
        hall.answer(kConsultationDepUser, c.reply);
        ASSERT_TRUE(driver.tap(made->mailButton()).ok());
        EXPECT_TRUE(indicatorShown());
        ASSERT_TRUE(waitForRequests(kConsultationDepUser, 1));
        EXPECT_EQ(hall.requests(kConsultationDepUser)[0].body, "pos=380702&depId=D009&mark=1");
        EXPECT_FALSE(indicatorShown());
        EXPECT_TRUE(toasts().empty());
        auto chat = std::dynamic_pointer_cast<KQ_ChatViewController>(navigation->topViewController());
        EXPECT_EQ(static_cast<bool>(chat), c.opens);
        if (!chat) continue;
        chat->view();
        EXPECT_EQ(chat->chatter(), kDepartment);
        EXPECT_EQ(chat->getTitle(), "民政服务窗口");
        EXPECT_TRUE(chat->isHideenInfo());
        EXPECT_FALSE(chat->navigationItem()->rightBarButtonItem());
        EXPECT_TRUE(chat->evaluateButton());
        EXPECT_EQ(chat->fGuid(), "M1");
        EXPECT_EQ(chat->fName(), "低保申请");
        navigation->popViewController(false);
        runUntilIdle();
    }
}

TEST_F(ConsultationBarTest, ThePhoneButtonDialsOnlyDialPadCharacters) {
    struct Case {
        const char* phone;
        std::optional<std::string> opened;  // none: the toast
    };
    // Digits, plus, star, hash and hyphen survive and the other characters go. In the fourth text
    // 0551-1 is kept, then one hyphen from the rest, giving 0551-1-. If nothing is left, as with
    // the last text, no link is opened and the toast appears.
    const Case cases[] = {
        {"", std::nullopt},
        {"0551-62001001", "telprompt:0551-62001001"},
        {"+86 551 6200*1#", "telprompt:+865516200*1#"},
        {"电话：0551-1;rm -rf /", "telprompt:0551-1-"},
        {"javascript:alert(1)", "telprompt:1"},
        {"暂无", std::nullopt},
    };
    auto made = bar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        ui::Application::shared().reset();
        ui::Toast::hideAll();
        made->setPhone(c.phone);
        ASSERT_TRUE(driver.tap(made->phoneButton()).ok());
        if (c.opened) {
            EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{*c.opened});
            EXPECT_TRUE(toasts().empty());
        } else {
            EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
            EXPECT_EQ(toasts(), std::vector<std::string>{"无联系电话"});
        }
    }
}

TEST_F(ConsultationBarTest, TheMiddleButtonTellsOnlyADelegateThatListens) {
    auto made = bar();
    ASSERT_TRUE(driver.tap(made->middleButton()).ok());  // no delegate
    auto silent = std::make_shared<Silent>();
    made->setDelegate(silent);
    ASSERT_TRUE(driver.tap(made->middleButton()).ok());
    auto listener = std::make_shared<Listener>();
    made->setDelegate(listener);
    ASSERT_TRUE(driver.tap(made->middleButton()).ok());
    EXPECT_EQ(listener->taps, 1);
    EXPECT_EQ(made->middleButton()->currentTitle(), "提交");
    // The middle button takes 160 of the bar's 320 points, with 80 on either side. It is 35 high
    // in a bar of 40, which leaves 2.5 above and below.
    EXPECT_EQ(made->middleButton()->frame(), ui::Rect(80, 2.5, 160, 35));
    EXPECT_EQ(made->phoneButton()->frame(), ui::Rect(240, 0, 80, 40));
    EXPECT_EQ(hall.count(kConsultationDepUser), 0u);
}

}  // namespace
