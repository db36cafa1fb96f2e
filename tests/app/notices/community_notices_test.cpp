/*
 * Checks how a community's notices are paged and opened. Pulling the footer asks for the next page
 * and appends it, while pulling the header loads page 1 and replaces the list; both work on the
 * same page counter. Generated ids carry their page number, so the list shows which loads were
 * taken in. The last test follows a tapped notice to the web page whose address is built on the
 * city server's base.
 */
#include <gtest/gtest.h>

#include "app/common/web_page_screens.h"
#include "app/notices/community_notices/kq_community_notice_view_controller.h"
#include "platform/bundle/settings.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/notices/community_fixture.h"

namespace {

using Notices = KQ_CommunityNoticeViewController;

// noticePage(3, 2, 2) gives the ids p2-0 and p2-1 and a total of 3, sent as text. The page is only
// stamped into ids and subjects; it isn't checked against the total.
std::string noticePage(int totalPage, int page, int count) {
    std::string items;
    for (int i = 0; i < count; ++i)
        items += (i ? "," : "") + std::string(R"({"model.pkid":"p)") + std::to_string(page) + "-" + std::to_string(i) +
                 R"(","model.subject":"通知)" + std::to_string(page) + "-" + std::to_string(i) +
                 R"(","model.noticetime":"2026-05-01","model.htmlFlag":"/notice/)" + std::to_string(i) + ".html\"}";
    return R"({"result":"0","totalPage":")" + std::to_string(totalPage) + R"(","item":[)" + items + "]}";
}

class CommunityNoticesTest : public CommunityTest {
protected:
    // The community is set before the screen is shown, because showing it sends the first request
    // with that id.
    std::shared_ptr<Notices> open() {
        auto screen = std::make_shared<Notices>();
        screen->setCmodel(community("5", "阳光花园"));
        return show(screen);
    }
    std::vector<std::string> ids(const Notices& screen) {
        std::vector<std::string> out;
        for (const auto& n : screen.arrayList()) out.push_back(n.pkid);
        return out;
    }
};

TEST_F(CommunityNoticesTest, PagesPulledUpAndDown) {
    answer("noticeList", [](const FakeHttpRequest& r) {
        return FakeHttpReply::json(noticePage(3, std::stoi(r.formField("pageNo").value_or("1")), 2));
    });
    auto screen = open();
    EXPECT_EQ(screen->getTitle(), "小区通知");
    const auto first = requestsOf("noticeList");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].formField("model.community_id"), "5");
    EXPECT_EQ(first[0].formField("pageNo"), "1");
    EXPECT_EQ(first[0].formField("pageSize"), "10");
    EXPECT_EQ(first[0].formField("model.user_id"), kUserId);
    EXPECT_EQ(first[0].formField("model.notice_type_id"), "1");
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_FALSE(screen->footer()->isHidden());
    // Each notice has a section of its own, so two notices make two sections and the second is at
    // section 1, row 0.
    EXPECT_EQ(screen->tableview()->numberOfSections(), 2);

    screen->footer()->triggerRefresh();
    settle();
    EXPECT_TRUE(screen->isUp());
    EXPECT_FALSE(screen->footer()->isHidden());
    screen->footer()->triggerRefresh();
    settle();
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"p1-0", "p1-1", "p2-0", "p2-1", "p3-0", "p3-1"}));
    // Page 3 of 3 has been reached, so there is nothing left to pull and the footer goes away.
    EXPECT_TRUE(screen->footer()->isHidden());
    EXPECT_EQ(screen->currentPage(), 3);
    // Called directly since the footer is hidden. At the last page it shows a text and sends no
    // request, so the count stays at three and the page at 3.
    screen->pullUp();
    EXPECT_EQ(hud(), "无数据");
    settle();
    EXPECT_EQ(requestsOf("noticeList").size(), 3u);
    EXPECT_EQ(screen->currentPage(), 3);

    screen->header()->triggerRefresh();
    settle();
    EXPECT_FALSE(screen->isUp());
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"p1-0", "p1-1"}));

    screen->tableview()->layoutIfNeeded();
    auto cell = screen->tableview()->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->contentView()->viewWithTagAs<ui::Label>(Notices::kSubjectTag)->text(), "通知1-1");
    EXPECT_EQ(cell->contentView()->viewWithTagAs<ui::Label>(Notices::kTimeTag)->text(), "2026-05-01");
}

TEST_F(CommunityNoticesTest, EmptyOneObjectAndFailedRefreshes) {
    answer("noticeList", R"({"result":"0","item":[]})");
    auto screen = open();
    EXPECT_EQ(screen->tableview()->numberOfSections(), 0);
    EXPECT_TRUE(screen->footer()->isHidden());

    // A lone object in place of the array is read as a list of one; the total here is a number,
    // not text.
    answer("noticeList", R"({"result":"0","totalPage":1,"item":{"model.pkid":"1","model.subject":"停水"}})");
    screen->header()->triggerRefresh();
    settle();
    EXPECT_EQ(ids(*screen), std::vector<std::string>{"1"});

    // A failed page 2 leaves the page counter where it was.
    answer("noticeList", noticePage(2, 1, 1));
    screen->header()->triggerRefresh();
    settle();
    for (auto bad : {FakeHttpReply::drop(), FakeHttpReply::text(200, "<html>"), FakeHttpReply::json(R"({"result":"1"})"),
                     FakeHttpReply::json(R"({"item":[]})")}) {
        answer("noticeList", bad);
        screen->footer()->triggerRefresh();
        settle();
        EXPECT_FALSE(screen->footer()->isRefreshing());
        // If the counter stayed at 2 after a failure, the next round's pull would already be at
        // page 2 of 2 and ask for nothing.
        EXPECT_EQ(screen->currentPage(), 1);
        screen->header()->triggerRefresh();
        settle();
        EXPECT_FALSE(screen->header()->isRefreshing());
        // The old list has to survive a failed load of page 1, so it may be replaced only once a
        // good reply is in.
        EXPECT_EQ(ids(*screen), std::vector<std::string>{"p1-0"});
        EXPECT_FALSE(ui::ProgressHUD::isVisible());
    }
}

TEST_F(CommunityNoticesTest, ALoadOfPageOneDropsEarlierLoads) {
    answer("noticeList", [](const FakeHttpRequest& r) {
        FakeHttpReply reply = FakeHttpReply::json(noticePage(2, std::stoi(r.formField("pageNo").value_or("1")), 1));
        // Page 2 is held back so that page 1, asked for later, answers first.
        if (r.formField("pageNo") == "2") reply.delay = 0.4;
        return reply;
    });
    auto screen = open();
    screen->footer()->triggerRefresh();
    screen->header()->triggerRefresh();
    settle();
    // Had the late page 2 been appended, the list would read p1-0, p2-0 and the counter 2.
    EXPECT_EQ(ids(*screen), std::vector<std::string>{"p1-0"});
    EXPECT_EQ(screen->currentPage(), 1);
}

TEST_F(CommunityNoticesTest, ANoticeOpensItsPageOnTheCityServerOnly) {
    struct Case {
        std::string base;
        const char* htmlFlag;
        std::optional<std::string> opened;
    };
    const std::string base = city.baseUrl() + "/city";
    // The flag is appended to the base as it is, and the text null counts as no flag, which leaves
    // the base alone. In the last case everything before the @ would be read as user information,
    // which makes the part after it the host.
    const Case cases[] = {
        {base, "/notice/7.html", base + "/notice/7.html"},
        {base, "null", base},
        // Joined straight on, an address of its own is only a path on the city server.
        {base, "http://elsewhere/x", base + "http://elsewhere/x"},
        // After a base without a path it would name another host: nothing opens.
        {city.baseUrl(), "@elsewhere.example/x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.htmlFlag);
        // Set before opening, since the first load already goes to this base.
        platform::Settings::shared().setOverride("cityServerBase", c.base);
        const std::string reply = std::string(R"({"result":"0","item":[{"model.pkid":"7","model.subject":"通知","model.htmlFlag":")") +
                                  c.htmlFlag + "\"}]}";
        // With no path in the base the operation is at /city/community.cw and needs this route;
        // otherwise it is at /city/city/community.cw, which answer covers.
        city.route("POST", "/city/community.cw", [reply](const FakeHttpRequest&) { return FakeHttpReply::json(reply); });
        answer("noticeList", reply);
        auto screen = open();
        ASSERT_EQ(screen->arrayList().size(), 1u);
        ASSERT_TRUE(driver.selectRow(screen->tableview(), {0, 0}).ok());
        settle();
        auto page = std::dynamic_pointer_cast<KQ_WebViewController>(top());
        if (!c.opened) {
            EXPECT_EQ(top(), screen);
        } else {
            ASSERT_TRUE(page);
            EXPECT_EQ(page->URL(), *c.opened);
            EXPECT_EQ(page->getTitle(), "通知详情");
            EXPECT_TRUE(page->isHideBottom());
        }
        window->setRootViewController(nullptr);
        navigation.reset();
        settle();
    }
}

}  // namespace
