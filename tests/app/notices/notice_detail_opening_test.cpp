// How the notice detail is reached: a list row hands it its record through
// the notices home; the console's `open 通知详情 PKID` makes one by id.
#include <gtest/gtest.h>

#include "app/notices/notice_detail/kq_notification_details_view_controller.h"
#include "app/notices/notifications/kq_notification_main_list_view_controller.h"
#include "app/notices/notifications/notification_lists.h"
#include "platform/ui/driver/driver.h"
#include "tests/app/notices/notice_detail_fixture.h"

namespace {

class NoticeDetailOpening : public NoticeDetailTest {};

TEST_F(NoticeDetailOpening, AListRowOpensTheDetailWithItsRecord) {
    answer("getmessagelist",
           R"({"result":"0","totalPage":"1","item":[{"pkid":"41","model.content":"周六骑行","model.count":"45","model.readflg":"0"}]})");
    answer("getmessagedetail", R"({"result":"0","item":[{"pkid":"41","model.content":"周六骑行"}]})");
    // No request for the list is scripted to fail, so after show() the first list already holds
    // its single row.
    auto home = show(std::make_shared<KQ_NotificationMainListViewController>());
    ASSERT_TRUE(home->list1());
    ASSERT_EQ(home->list1()->arrayData().size(), 1u);
    ASSERT_TRUE(ui::Driver().selectRow(home->list1()->myTableView(), {0, 0}));
    // Gives the animated push time to end before top() is read.
    advance(1);
    settle();
    auto detail = std::dynamic_pointer_cast<KQ_NotificationDetailsViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model().pkId, "41");
    // The scripted detail reply carries no count, so 45 can only have come from the list row's
    // record. The footer text further down rests on the same value.
    EXPECT_EQ(detail->model().count, "45");
    EXPECT_EQ(requestsOf("getmessagedetail").back().formField("model.pkid"), "41");
    EXPECT_TRUE(ui::Driver().findByText("共有45条回复"));
    ASSERT_TRUE(ui::Driver().back());
    advance(1);
    settle();
    // Compares the pointers: going back uncovers the same home screen, not a new one.
    EXPECT_EQ(top(), home);
}

TEST_F(NoticeDetailOpening, OpenByTitleTakesTheNoticeId) {
    auto& openers = ScreenOpeners::shared();
    auto detail = std::dynamic_pointer_cast<KQ_NotificationDetailsViewController>(openers.openByTitle("通知详情 41"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model().pkId, "41");
    // Without an id after the title there is no notice to show, so the opener returns null. The
    // two titles below take no id and open as they are.
    EXPECT_FALSE(openers.openByTitle("通知详情"));
    EXPECT_TRUE(openers.openByTitle("Vimbo公告"));
    EXPECT_TRUE(openers.openByTitle("消息"));
}

}  // namespace
