// The older hall entry against the fake hall server: its head items, the
// applicant checks of tracking and consultation, the region button, and the
// reactivation of the hall's chats.
#include <gtest/gtest.h>

#include "app/hall/affairs/ban_shi_main_vc.h"
#include "app/hall/applicant/complete_user_info.h"
#include "app/hall/consultation/consult_main_vc.h"
#include "app/hall/departments/departments_main_vc.h"
#include "app/hall/entry/chat_reactivation.h"
#include "app/hall/entry/main_vc.h"
#include "app/hall/entry/main_view_item.h"
#include "app/hall/news/zheng_wu_summary_vc.h"
#include "app/hall/tracking/query_main_vc.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/web_view.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

constexpr const char* kEntryPageOp = "wyzx/wyzx_consultPhoto";
constexpr const char* kEntryMatchOp = "yhdl/yhdl_userMatch";

class OlderEntryTest : public HallTest {
protected:
    // The entry's page reply has to be set before any test hosts the entry, because hosting is
    // what sends that request. The region name is stored here too, since the region button takes
    // its title from it.
    void SetUp() override {
        HallTest::SetUp();
        platform::UserDefaults::standard().setString("posName", "澄岚区");
        hall.answer(kEntryPageOp, FakeHallServer::flag(1, R"({"url":"http://127.0.0.1:1/entry"})"));
    }
    // Hosts a fresh entry and returns once its page request has reached the server. The wait uses
    // EXPECT because gtest's ASSERT macros return without a value and so don't compile in a
    // function that returns one.
    std::shared_ptr<MainVC> openEntry() {
        auto entry = std::make_shared<MainVC>();
        host(entry);
        EXPECT_TRUE(waitForRequests(kEntryPageOp, 1));
        return entry;
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }
};

TEST_F(OlderEntryTest, HeadRowHoldsFourItemsOverTheServersPage) {
    auto entry = openEntry();
    EXPECT_EQ(hall.requests(kEntryPageOp)[0].body, "userToken=tok9F2c");
    ASSERT_EQ(entry->items().size(), 4u);
    // Four items and five gaps of 5 fill the 320 wide screen: (320 - 25) / 4 = 73.75. The items
    // therefore start at 5, 83.75, 162.5 and 241.25.
    const ui::Float q = (320 - 25) / 4.0;
    const char* titles[] = {"政务要闻", "政务查询", "网上办事", "办事追踪"};
    // Tag 4 has no head item. It belongs to the consultation, which the applicant checks below
    // reach by calling but1clk(4) directly.
    const int tags[] = {1, 2, 3, 5};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& item = entry->items()[i];
        EXPECT_EQ(item->title()->text(), titles[i]);
        EXPECT_EQ(item->tag(), tags[i]);
        EXPECT_DOUBLE_EQ(item->frame().minX(), 5 + static_cast<double>(i) * (5 + q));
        EXPECT_EQ(item->frame().size, ui::Size(q, 80));
        EXPECT_TRUE(item->logView()->image()) << titles[i];
    }
    EXPECT_EQ(entry->but4(), entry->items()[3]);
    // The page begins below the 80 high row with its gaps, at 90, and takes the rest under the 64
    // high top area: 568 - 64 - 90 = 414.
    EXPECT_EQ(entry->webView()->frame(), ui::Rect(0, 90, 320, 568 - 64 - 90));
    ASSERT_TRUE(entry->webView()->request());
    EXPECT_EQ(entry->webView()->request()->url, "http://127.0.0.1:1/entry");
    EXPECT_TRUE(entry->hidesBottomBarWhenPushed());

    // A head item 80 high: title at 63, icon at 10, centred at any width.
    for (ui::Float width : {60.0, 100.0}) {
        MainViewItem item(ui::Rect(0, 0, width, 80));
        EXPECT_EQ(item.title()->frame(), ui::Rect(0, 63, width, 19));
        // The icon stays 45 wide and only its x follows the item: (60 - 45) / 2 = 7.5 and (100 -
        // 45) / 2 = 27.5.
        EXPECT_EQ(item.logView()->frame(), ui::Rect((width - 45) / 2, 10, 45, 45));
    }
}

TEST_F(OlderEntryTest, EntriesOpenTheirScreens) {
    auto entry = openEntry();
    struct Case {
        int tag;
        std::function<bool(const std::shared_ptr<ui::ViewController>&)> opened;
    };
    // These replies are set before any item is opened, so the lists asked for by the opened
    // screens come back empty but well formed.
    hall.answer("zwyw/zwyw_class", FakeHallServer::flag(1, R"({"classData":[]})"));
    hall.answer("zwyw/zwgk_bumenList", FakeHallServer::flag(1, "[]"));
    hall.answer("wssb/wssb_bumen_theme", FakeHallServer::flag(1, "[]"));
    const Case cases[] = {
        {1, [](const auto& s) { return std::dynamic_pointer_cast<ZhengWuSummaryVC>(s) != nullptr; }},
        {2,
         [](const auto& s) {
             auto directory = std::dynamic_pointer_cast<DepartmentsMainVC>(s);
             // The class alone isn't enough here: the directory is shared with online affairs, and
             // the flag and title show that it was opened for the query entry.
             return directory && directory->flag() == "0" && directory->titleName() == "政务查询";
         }},
        {3, [](const auto& s) { return std::dynamic_pointer_cast<BanShiMainVC>(s) != nullptr; }},
    };
    for (const auto& c : cases) {
        entry->but1clk(c.tag);
        runUntilIdle();
        EXPECT_TRUE(c.opened(top())) << c.tag;
        // Each case has to start from the entry, so the opened screen is popped without animation
        // before the next tag is sent.
        navigation->popToViewController(entry, false);
        settle();
    }
    // A tag that no item uses must open nothing and leave the entry on top.
    entry->but1clk(9);
    runUntilIdle();
    EXPECT_EQ(top(), entry);
}

TEST_F(OlderEntryTest, ApplicantChecksOpenTheScreenOrTheForm) {
    struct Case {
        const char* name;
        int tag;
        FakeHttpReply reply;
        std::function<void(MainVC&)> check;
    };
    hall.answer("ywcx/ywcx_myItem_List", FakeHallServer::flag(1, "[]"));
    hall.answer("wyzx/wyzx_myConsultList", FakeHallServer::flag(1, "[]"));
    // Builds a check for one screen class. The argument is a null pointer that carries only its
    // type: T is read from decltype(type) and the pointer is never dereferenced.
    auto pushed = [this](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        return [this](MainVC&) { EXPECT_TRUE(std::dynamic_pointer_cast<T>(top())); };
    };
    const Case cases[] = {
        {"tracking, data exist", 5, FakeHallServer::confirmed(), pushed(static_cast<QueryMainVC*>(nullptr))},
        {"tracking, no data", 5, FakeHallServer::flag(1, R"({"result":"false"})"),
         [this](MainVC& entry) {
             auto form = std::dynamic_pointer_cast<CompleteUserInfo>(top());
             ASSERT_TRUE(form);
             EXPECT_EQ(form->from(), 2);
             // The tracking form is pushed and remembers the entry it came from. The consultation
             // form below is presented over the entry instead, so there the top of the navigation
             // stack stays the entry itself.
             EXPECT_EQ(form->viewController().get(), &entry);
         }},
        {"consultation, data exist", 4, FakeHallServer::confirmed(), pushed(static_cast<ConsultMainVC*>(nullptr))},
        {"consultation, no data", 4, FakeHallServer::flag(1, R"({"result":"false"})"),
         [this](MainVC& entry) {
             EXPECT_EQ(top().get(), &entry);
             auto form = std::dynamic_pointer_cast<CompleteUserInfo>(entry.presentedViewController());
             ASSERT_TRUE(form);
             EXPECT_EQ(form->from(), 1);
             EXPECT_EQ(form->modalTransitionStyle(), ui::ModalTransitionStyle::CoverVertical);
         }},
        {"refused", 5, FakeHallServer::refused("未登录"),
         [this](MainVC& entry) {
             EXPECT_EQ(top().get(), &entry);
             EXPECT_EQ(toasts(), std::vector<std::string>{"未登录"});
         }},
    };
    for (const auto& c : cases) {
        ui::Toast::hideAll();
        // Without this, requests(kEntryMatchOp)[0] would still be the request of an earlier case,
        // and a toast left over would spoil the comparison in the refused case.
        hall.http.clearRequests();
        auto entry = openEntry();
        hall.answer(kEntryMatchOp, c.reply);
        entry->but1clk(c.tag);
        ASSERT_TRUE(waitForRequests(kEntryMatchOp, 1)) << c.name;
        // Both kinds of check send the same body; the tag decides only what happens with the
        // answer.
        EXPECT_EQ(hall.requests(kEntryMatchOp)[0].body, "userToken=tok9F2c&type=type&pos=380702") << c.name;
        // An ASSERT that fails inside a check leaves only that lambda, so the loop goes on to
        // settle and to the remaining cases.
        c.check(*entry);
        settle();
    }
}

TEST_F(OlderEntryTest, RegionButtonKeepsItsTitleWhileTheNextCheckSendsTheNewRegion) {
    auto entry = openEntry();
    auto title = [&] {
        auto button = std::dynamic_pointer_cast<ui::Button>(entry->navigationItem()->rightBarButtonItem()->customView());
        return button->titleForState(ui::ControlState::Normal).value_or("");
    };
    EXPECT_EQ(title(), "澄岚区");
    // A different value is stored first, so that finding "type" afterwards proves that choseArea
    // wrote it.
    platform::UserDefaults::standard().setString("type", "other");
    entry->choseArea();
    runUntilIdle();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("type"), "type");
    EXPECT_NE(top(), entry);  // the region chooser
    // The chooser stores a new region; back on the entry the title stays.
    platform::UserDefaults::standard().setString("pos", "380705");
    platform::UserDefaults::standard().setString("posName", "砚溪区");
    navigation->popToViewController(entry, false);
    settle();
    EXPECT_EQ(title(), "澄岚区");
    // A refusal is enough, as only the request body matters here, and it keeps the entry from
    // opening another screen.
    hall.answer(kEntryMatchOp, FakeHallServer::refused("x"));
    entry->but1clk(5);
    ASSERT_TRUE(waitForRequests(kEntryMatchOp, 1));
    // The new region code shows that the body is put together from the stored defaults when the
    // check starts, whereas the button keeps the name it was given earlier.
    EXPECT_EQ(hall.requests(kEntryMatchOp)[0].body, "userToken=tok9F2c&type=type&pos=380705");
}

// A chat screen of the hall: it reloads its rows from its loaded messages.
class EntryChatDouble : public ui::ViewController {
public:
    std::vector<std::string> messages{"你好", "请问"};
    std::vector<std::string> rows;
    int reloads = 0;
    void viewDidLoad() override {
        // The callback holds a bare pointer to this screen. It must not outlive the screen, which
        // is why the destructor removes the observer.
        ChatReactivation::registerBecomeActive(*this, [this] { reloadData(); });
    }
    void reloadData() {
        rows = messages;
        ++reloads;
    }
    ~EntryChatDouble() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }
};

TEST_F(OlderEntryTest, ChatScreensReloadTheSameMessagesWhenTheApplicationBecomesActive) {
    auto chat = std::make_shared<EntryChatDouble>();
    // Loading the view runs viewDidLoad, which registers the callback; without it the notification
    // would reach nobody.
    chat->loadViewIfNeeded();
    chat->reloadData();
    platform::NotificationCenter::defaultCenter().post(ui::kApplicationDidBecomeActiveNotification);
    // One reload came from the direct call and one from the notification. The count is read right
    // after post, so the callback has to run within that call.
    EXPECT_EQ(chat->reloads, 2);
    EXPECT_EQ(chat->rows, chat->messages);
    // Gone with the screen.
    chat.reset();
    // The test held the sole owner, so the screen is already destroyed. Nothing is left to count:
    // the post must simply not call into the freed object.
    platform::NotificationCenter::defaultCenter().post(ui::kApplicationDidBecomeActiveNotification);
}

}  // namespace
