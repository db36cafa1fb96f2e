// The received, sent and deleted notice lists: rows, paging, overlapping
// loads and deleting.
#include <gtest/gtest.h>

#include "app/notices/notifications/kq_notification_main_list_view_controller.h"
#include "app/notices/notifications/notification_cell.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "tests/app/notices/notices_fixture.h"

namespace {

// A notice of a list reply.
std::string listNotice(const std::string& pkid, const std::string& content, const std::string& readflg = "1",
                       const std::string& createname = "周远") {
    // Built as a value and then serialised, so quotes or other special characters in the content
    // are escaped properly.
    platform::Value n = platform::Value::object({{"pkid", pkid},
                                                 {"model.content", content},
                                                 {"model.createname", createname},
                                                 {"model.create_time", "2026-05-20 09:30"},
                                                 {"model.count", "2"},
                                                 {"model.readflg", readflg}});
    return n.toJSON();
}

// A page of `count` notices "<type>-<page>-<i>" of `total` pages.
std::string listPage(const std::string& type, int page, int total, int count) {
    std::string items;
    // The comma goes before every notice but the first. Type "2", page 1 and a count of 3 give the
    // ids "2-1-0", "2-1-1" and "2-1-2". A count of 0 leaves the array empty.
    for (int i = 0; i < count; ++i)
        items += (i ? "," : "") + listNotice(type + "-" + std::to_string(page) + "-" + std::to_string(i), "通知内容");
    return R"({"result":"0","totalPage":")" + std::to_string(total) + R"(","item":[)" + items + "]}";
}

// Drives the three lists against scripted replies. Ids carry the list's type, page and position
// where listPage builds them, so a test can tell from the rows alone which reply filled them.
class NotificationListsTest : public NoticesTest {
protected:
    // Every list answers pages of 10 of `total` pages.
    void answerPages(int total) {
        // The total is captured by value because the handler runs long after this call has
        // returned.
        answer("getmessagelist", [total](const FakeHttpRequest& r) {
            return FakeHttpReply::json(listPage(r.formField("model.type").value_or(""),
                                                std::stoi(r.formField("pageNo").value_or("1")), total, 10));
        });
    }
    // Creates the screen directly, without the opener or a wait for the slider. The tests read the
    // first page's rows straight after this call.
    std::shared_ptr<KQ_NotificationMainListViewController> openHome() {
        auto home = std::make_shared<KQ_NotificationMainListViewController>();
        push(home);
        return home;
    }
    // Keeps the rows' order, so comparisons also catch a notice that returns in the wrong place.
    static std::vector<std::string> ids(const NotificationListViewController& list) {
        std::vector<std::string> out;
        for (const auto& n : list.arrayData()) out.push_back(n.pkId);
        return out;
    }
    // Layout has to run first, because a table hands out cells only for rows it has laid out. The
    // result is null for a row that is off screen.
    std::shared_ptr<NotificationCell> cellAt(NotificationListViewController& list, int row) {
        ui::Driver().runLayout();
        return std::dynamic_pointer_cast<NotificationCell>(list.myTableView()->cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(NotificationListsTest, RowsShowTheNoticeInItsCard) {
    // The three notices cover the awkward input: empty content with the creator "NULL", a long
    // text that must wrap, and one with its creator and read flag missing and the words "null" and
    // "NULL" for time and count. Those words show as blanks, and a missing flag counts as read.
    const std::string items = listNotice("1", "", "0", "NULL") + "," +
                              listNotice("2", "一段较长的通知文字，足够折成好几行，看看行高是否跟着文字的高度变化。", "1") +
                              "," + R"({"pkid":"3","model.content":"x","model.create_time":"null","model.count":"NULL"})";
    answer("getmessagelist", R"({"result":"0","totalPage":"1","item":[)" + items + "]}");
    auto home = openHome();
    struct Case {
        NotificationListViewController* list;
        int row;
        ui::Float height;  // 0: more than 52
        ui::Color card;
        const char* mark;
        const char* creator;
        const char* time;
        const char* count;
    };
    const ui::Color white = ui::Color::white(), yellow = NotificationCell::kUnreadCard;
    // Empty content gives the bare height of 52. The first and last cases show the same unread
    // notice in two lists: only the received list colours its card.
    const Case cases[] = {
        {home->list1().get(), 0, 52, yellow, "iconunread.png", "", "2026-05-20 09:30", "2"},
        {home->list1().get(), 1, 0, white, "iconread.png", "周远", "2026-05-20 09:30", "2"},
        {home->list1().get(), 2, 0, white, "iconread.png", "", "", ""},
        // The sent list keeps the card white, but marks the notice unread.
        {home->list2().get(), 0, 52, white, "iconunread.png", "", "2026-05-20 09:30", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list->listTitle() + " row " + std::to_string(c.row));
        ASSERT_EQ(c.list->arrayData().size(), 3u);
        const ui::Float width = c.list->view()->bounds().width();
        EXPECT_EQ(width, 320);
        const ui::Float height = c.list->tableViewHeightForRowAtIndexPath(*c.list->myTableView(), {0, c.row});
        if (c.height > 0)
            EXPECT_EQ(height, c.height);
        else
            EXPECT_GT(height, 52);
        auto cell = cellAt(*c.list, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->backgroundColor(), ui::Color::rgb(255, 0, 0));
        // The card's size follows the row's: in a row 52 points high it is 300 wide and 45 high.
        EXPECT_EQ(cell->card()->frame(), ui::Rect(10, 10, width - 20, height - 7));
        EXPECT_EQ(cell->card()->backgroundColor(), c.card);
        EXPECT_EQ(cell->contentLabel()->frame().width(), width - 30);
        EXPECT_EQ(cell->readMark()->image()->name(), c.mark);
        // The mark lies inside the card, so its right edge is compared with the card's width and
        // not with the cell's.
        EXPECT_EQ(cell->readMark()->frame().maxX(), cell->card()->frame().width());
        EXPECT_EQ(cell->creatorLabel()->text(), c.creator);
        EXPECT_EQ(cell->timeLabel()->text(), c.time);
        EXPECT_EQ(cell->countLabel()->text(), c.count);
    }
    // All the extra height belongs to the text: a row is 52 points plus its content label. If
    // either side changes alone, long notices are cut off or leave a gap.
    EXPECT_EQ(cellAt(*home->list1(), 1)->contentLabel()->frame().height(),
              home->list1()->tableViewHeightForRowAtIndexPath(*home->list1()->myTableView(), {0, 1}) - 52);
}

TEST_F(NotificationListsTest, PullingUpMovesOnOnlyWhenAPageArrives) {
    struct Case {
        const char* name;
        int total;
        bool footerHidden;
        std::vector<int> pagesAsked;  // by the pull-ups that follow the first page
        int lastPage;
        int noDataToasts;
    };
    // With three pages the first two pulls fetch pages 2 and 3, and the third finds nothing more.
    // With one page all three pulls report no data and send nothing. A total of 0 behaves like one
    // page.
    const Case cases[] = {
        {"three pages", 3, false, {2, 3}, 3, 1},
        {"one page", 1, true, {}, 1, 3},
        {"no page count", 0, true, {}, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        city.clearRequests();
        answerPages(c.total);
        auto home = openHome();
        auto list = home->list1();
        EXPECT_EQ(list->currentPage(), 1);
        EXPECT_EQ(list->footer()->isHidden(), c.footerHidden);
        int toasts = 0;
        for (int pull = 0; pull < 3; ++pull) {
            list->footer()->triggerRefresh();
            // Read before settle(), because the toast comes at once when there is no page left to
            // ask for and doesn't wait for a reply.
            if (hud() == "无数据") ++toasts;
            settle();
            // The footer has to stop spinning in both cases, after a loaded page and after a pull
            // that asked for nothing.
            EXPECT_FALSE(list->footer()->isRefreshing());
        }
        EXPECT_EQ(toasts, c.noDataToasts);
        std::vector<int> asked;
        // Opening the screen also loads page 1, so that page is left out and just the requests
        // caused by pulling up remain.
        for (const auto& r : listRequests("2"))
            if (r.formField("pageNo") != "1") asked.push_back(std::stoi(r.formField("pageNo").value_or("0")));
        EXPECT_EQ(asked, c.pagesAsked);
        EXPECT_EQ(list->currentPage(), c.lastPage);
        // Ten rows for each page loaded, 30 for three pages. The last term covers a total of 0,
        // where the one page that arrived still gives 10 rows.
        EXPECT_EQ(list->arrayData().size(), std::min(c.total, 3) * 10u + (c.total == 0 ? 10u : 0u));
        EXPECT_TRUE(list->footer()->isHidden());
        // A pull-down starts over at page 1.
        list->header()->triggerRefresh();
        settle();
        EXPECT_EQ(list->currentPage(), 1);
        // Page 1 replaces the rows instead of being added to them: 30 rows shrink to 10, and the
        // footer returns when there are more pages.
        EXPECT_EQ(list->arrayData().size(), 10u);
        EXPECT_EQ(list->footer()->isHidden(), c.footerHidden);
        navigation->popToRootViewController(false);
        settle();
        // A toast left on screen would be counted by the next case's first pull.
        ui::ProgressHUD::dismiss();
    }
}

TEST_F(NotificationListsTest, AFailedNextPageIsAskedForAgain) {
    for (const char* failure : {"refused", "dropped", "not json"}) {
        SCOPED_TRACE(failure);
        city.clearRequests();
        const std::string how = failure;
        answer("getmessagelist", [how](const FakeHttpRequest& r) {
            const int page = std::stoi(r.formField("pageNo").value_or("1"));
            // Only page 2 fails, in one of three ways, while the other pages stay good. The first
            // page therefore loads normally and announces two more.
            if (page == 2 && how == "refused") return FakeHttpReply::json(R"({"result":"1"})");
            if (page == 2 && how == "dropped") return FakeHttpReply::drop();
            if (page == 2) return FakeHttpReply::text(200, "<html>");
            return FakeHttpReply::json(listPage(r.formField("model.type").value_or(""), page, 3, 10));
        });
        auto home = openHome();
        auto list = home->list1();
        list->footer()->triggerRefresh();
        settle();
        // The page number moves on only when a page arrives. Had it advanced to 2 here, the next
        // pull would ask for page 3 and the rows of page 2 would be skipped.
        EXPECT_EQ(list->currentPage(), 1);
        EXPECT_EQ(list->arrayData().size(), 10u);
        EXPECT_FALSE(list->footer()->isRefreshing());
        // The footer must remain visible, or the user would have no way to try again.
        EXPECT_FALSE(list->footer()->isHidden());
        list->footer()->triggerRefresh();
        settle();
        auto requests = listRequests("2");
        // Guards the two lookups below, since size() - 2 would wrap around on a shorter list.
        ASSERT_GE(requests.size(), 2u);
        // The requests are checked from the end, because the page 1 loads come first and a dropped
        // request may have been sent more than once.
        EXPECT_EQ(requests[requests.size() - 1].formField("pageNo"), "2");
        EXPECT_EQ(requests[requests.size() - 2].formField("pageNo"), "2");
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(NotificationListsTest, OverlappingFirstPagesNeverDuplicateRows) {
    auto home = openHome();
    auto list = home->list1();
    // An older load of page 1 answers after a newer one.
    answer("getmessagelist", held([](const FakeHttpRequest& r) {
               return FakeHttpReply::json(listPage("old" + r.formField("model.type").value_or(""), 1, 1, 4));
           }));
    // Counted before the load starts, so the wait below ends when this very request has reached
    // the server. Changing the answer sooner could give the older load the newer reply.
    const size_t before = city.requestCount();
    list->setCurrentPage(1);
    list->requestDataFrom(1, 10, nullptr);
    ASSERT_TRUE(city.waitForRequests(before + 1, 5));
    answer("getmessagelist", [](const FakeHttpRequest& r) {
        return FakeHttpReply::json(listPage(r.formField("model.type").value_or(""), 1, 1, 3));
    });
    list->requestDataFrom(1, 10, nullptr);
    // The newer reply's three rows must be in place before the older one is released, otherwise
    // the order under test would not be certain.
    ASSERT_TRUE(runUntil([&] { return list->arrayData().size() == 3; }, 10));
    releaseHeld();
    settle();
    // The late reply is dropped. Adding its rows would give seven, and letting it replace them
    // would give four beginning with "old2".
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"2-1-0", "2-1-1", "2-1-2"}));

    // A first page without notices empties the list.
    answer("getmessagelist", R"({"result":"0","totalPage":"0"})");
    list->header()->triggerRefresh();
    settle();
    // The reply has no item array at all, and this must clear the rows instead of keeping the
    // earlier ones.
    EXPECT_TRUE(list->arrayData().empty());
    EXPECT_EQ(list->myTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(NotificationListsTest, DeletingARowSendsItAndPutsItBackWhenRefused) {
    // Describes one delete or restore button: where it is, the request it must send and the text
    // shown on failure. Only the fields listed are compared, so others may be sent as well.
    struct Case {
        const char* name;
        int list;             // 0 received, 1 sent, 2 deleted
        size_t button;        // 0 rightmost
        const char* operation;
        std::vector<std::pair<std::string, std::string>> fields;
        const char* failureText;
    };
    // The sent list uses an operation of its own with nothing but the notice's id. The deleted
    // list has two buttons that share an operation and differ in the status they send: 3 removes
    // the notice for good and 1 restores it.
    const Case cases[] = {
        {"received", 0, 0, "delorrecovery",
         {{"model.pkid", "b"}, {"model.userid", kUserId}, {"model.status", "2"}, {"model.readflg", "3"}}, "删除失败"},
        {"sent", 1, 0, "delmessage", {{"model.pkid", "b"}}, "删除失败"},
        {"deleted, for good", 2, 0, "delorrecovery",
         {{"model.pkid", "b"}, {"model.userid", kUserId}, {"model.status", "3"}, {"model.readflg", "0"}},
         "删除/恢复失败"},
        {"deleted, restored", 2, 1, "delorrecovery", {{"model.status", "1"}, {"model.readflg", "0"}}, "删除/恢复失败"},
    };
    const std::string page = R"({"result":"0","totalPage":"1","item":[)" + listNotice("a", "甲") + "," +
                             listNotice("b", "乙", "0") + "," + listNotice("c", "丙") + "]}";
    answer("getmessagelist", page);
    // Each button is tried with all three replies, twelve runs in total, and each run opens a new
    // screen so that no rows carry over.
    for (const auto& c : cases) {
        for (const char* reply : {"refused", "dropped", "accepted"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + reply);
            city.clearRequests();
            std::shared_ptr<NotificationListViewController> list;
            std::shared_ptr<KQ_NotificationMainListViewController> home;
            // The deleted list has no tab on the home screen, so it is pushed by itself to get a
            // view that can be swiped.
            if (c.list == 2) {
                list = std::make_shared<KQ_NotificationDeletedListViewController>();
                push(list);
            } else {
                home = openHome();
                if (c.list == 1) {
                    // The sent list is on the second page and has to be brought on screen before
                    // its row can be swiped.
                    ASSERT_TRUE(ui::Driver().tap(home->slideSwitchView()->buttonOfTab(1)).ok());
                    advance(SUNSlideSwitchView::kSliderDuration);
                    settle();
                }
                list = c.list == 0 ? std::static_pointer_cast<NotificationListViewController>(home->list1())
                                   : std::static_pointer_cast<NotificationListViewController>(home->list2());
            }
            EXPECT_EQ(list->myTableView()->frame().width(), 320);
            ASSERT_EQ(ids(*list), (std::vector<std::string>{"a", "b", "c"}));
            const std::string how = reply;
            answer(c.operation, [how](const FakeHttpRequest&) {
                if (how == "refused") return FakeHttpReply::json(R"({"result":"1","message":"不行"})");
                if (how == "dropped") return FakeHttpReply::drop();
                return FakeHttpReply::json(R"({"result":"0"})");
            });
            ui::Driver driver;
            const auto swiped = driver.swipeToDelete(list->myTableView(), {0, 1}, false);
            ASSERT_TRUE(swiped.ok()) << swiped.description();
            ASSERT_TRUE(driver.pressSwipeButton(list->myTableView(), c.button).ok());
            // The row leaves before the server has answered. The table's row count has to change
            // together with the array, or the two would disagree during the removal.
            EXPECT_EQ(ids(*list), (std::vector<std::string>{"a", "c"}));  // at once
            EXPECT_EQ(list->myTableView()->numberOfRowsInSection(0), 2);
            settle();
            const auto sent = requestsOf(c.operation);
            ASSERT_GE(sent.size(), 1u);  // a dropped reply may be asked for once more
            for (const auto& [name, value] : c.fields) EXPECT_EQ(sent[0].formField(name), value) << name;
            EXPECT_EQ(sent[0].formField("model.sessionId").value_or("").size(), 36u);
            if (how == "accepted") {
                EXPECT_EQ(ids(*list), (std::vector<std::string>{"a", "c"}));
                EXPECT_NE(hud(), c.failureText);
            } else {
                // The notice returns to its old place between a and c and is not appended at the
                // end.
                EXPECT_EQ(ids(*list), (std::vector<std::string>{"a", "b", "c"}));
                EXPECT_EQ(list->myTableView()->numberOfRowsInSection(0), 3);
                // The refusal carries a message of its own, but the user sees the list's fixed
                // text, the same as for a dropped connection.
                EXPECT_EQ(hud(), c.failureText);
            }
            // Neither the removal nor putting the row back affects paging.
            EXPECT_EQ(list->currentPage(), 1);
            navigation->popToRootViewController(false);
            settle();
            // A failure text left on screen would break the check of the accepted run that
            // follows.
            ui::ProgressHUD::dismiss();
        }
    }
}

TEST_F(NotificationListsTest, ARefusedDeletionAfterAReloadKeepsTheNewRows) {
    answer("getmessagelist", R"({"result":"0","totalPage":"1","item":[)" + listNotice("a", "甲") + "," +
                                 listNotice("b", "乙") + "]}");
    auto home = openHome();
    auto list = home->list1();
    // The refusal is held back so that a reload can finish between the deletion and its answer.
    answer("delorrecovery", held([](const FakeHttpRequest&) { return FakeHttpReply::json(R"({"result":"1"})"); }));
    const size_t before = city.requestCount();
    list->deleteInfo(list->arrayData()[0]);
    // The deletion has to reach the server before the list's reply is changed and the reload
    // begins.
    ASSERT_TRUE(city.waitForRequests(before + 1, 5));
    answer("getmessagelist", R"({"result":"0","totalPage":"1","item":[)" + listNotice("b", "乙") + "]}");
    list->header()->triggerRefresh();
    // The size alone proves nothing, because removing a already left one row. The header having
    // stopped refreshing shows that the reload is done.
    ASSERT_TRUE(runUntil([&] { return list->arrayData().size() == 1 && !list->header()->isRefreshing(); }, 10));
    releaseHeld();
    settle();
    // The notice a must not be put back: the rows now come from a newer reply that no longer
    // contains it, and its old position means nothing there. The failure is still reported.
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"b"}));
    EXPECT_EQ(hud(), "删除失败");

    // Deleting the only row leaves the footer as it was.
    const bool footerHidden = list->footer()->isHidden();
    answer("delorrecovery", R"({"result":"0"})");
    list->deleteInfo(list->arrayData()[0]);
    settle();
    EXPECT_TRUE(list->arrayData().empty());
    // An emptied list must not bring up a footer offering more pages, nor hide one that was
    // showing.
    EXPECT_EQ(list->footer()->isHidden(), footerHidden);
}

TEST_F(NotificationListsTest, ATappedRowOpensNothingYet) {
    answer("getmessagelist", R"({"result":"0","totalPage":"1","item":[)" + listNotice("41", "甲") + "]}");
    auto home = openHome();
    ASSERT_TRUE(ui::Driver().selectRow(home->list1()->myTableView(), {0, 0}).ok());
    settle();
    // The tap is accepted, but the home stays on top and the row stays in place. This check has to
    // change once a row opens a screen.
    EXPECT_EQ(top(), home);
    EXPECT_EQ(home->list1()->arrayData().size(), 1u);
}

}  // namespace
