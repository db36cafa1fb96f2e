// The children page against a fake school server: the strip's tiles and
// geometry, the state pictures, additions announced twice, and deletions
// that succeed or fail.
#include <gtest/gtest.h>

#include "app/common/ui_image_view_custom.h"
#include "app/life/school/apply_view_controller.h"
#include "app/life/school/approval_view_controller.h"
#include "app/life/school/zvq_school_vc.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "tests/app/life/school_fixture.h"

namespace {

// Makes one record as JSON text. The id goes out as a quoted string, and nothing is escaped, so a
// name must not contain quotes or backslashes.
std::string child(int pkid, const char* name, const char* state, const char* sex) {
    return std::string(R"({"pkid":")") + std::to_string(pkid) + R"(","stu_name":")" + name +
           R"(","approve_state":")" + state + R"(","stu_sex":")" + sex + R"("})";
}

// Numbers the children from 1, all with the same name, state and sex. With a count of 0 the data
// field is a string instead of an array, a form the page must also accept as a successful load.
std::string childrenReply(int count) {
    std::string data = "[";
    for (int i = 1; i <= count; ++i) data += (i > 1 ? "," : "") + child(i, "孩子", "1", "0");
    return R"({"flag":1,"data":)" + (count ? data + "]" : std::string(R"("")")) + "}";
}

class LifeChildrenPage : public SchoolScreenTest {
protected:
    // Each call builds a new page and hosts it in place of the previous one, then waits until its
    // requests have been answered.
    std::shared_ptr<ApprovalViewController> open() {
        page = std::make_shared<ApprovalViewController>();
        host(page);
        settle();
        return page;
    }
    // The same for a load that must arrive: a kept-alive connection the
    // server side closed fails a POST once (it is never sent twice), so such
    // a page is opened again.
    std::shared_ptr<ApprovalViewController> openLoaded() {
        // The add tile becomes usable only after a good load, which makes it the sign of success.
        // After three tries the last page is returned anyway, and the caller's own checks report
        // the failure.
        for (int attempt = 0; attempt < 3; ++attempt)
            if (open()->addTile()->isUserInteractionEnabled()) break;
        return page;
    }
    std::shared_ptr<ApprovalViewController> page;
};

TEST_F(LifeChildrenPage, StripGeometryForNoneOneAndFiveChildren) {
    const ui::Rect screen = ui::Screen::main().bounds();
    // Tiles start a quarter screen apart and are 10 narrower than that. On a screen 320 wide, w is
    // 70 and the tiles start at 0, 80, 160 and so on.
    const ui::Float w = (screen.width() - 40) / 4;
    for (int count : {0, 1, 5}) {
        route("home/index", FakeHttpReply::json(childrenReply(count)));
        // The page shows a school list below the strip, which asks for its own data.
        route("Home/School/getSchByPage", FakeHttpReply::json(R"({"flag":1,"data":""})"));
        openLoaded();
        ASSERT_EQ(static_cast<int>(page->tiles().size()), count);
        for (int i = 0; i < count; ++i) {
            const ui::Rect frame = page->tiles()[static_cast<std::size_t>(i)]->frame();
            EXPECT_DOUBLE_EQ(frame.minX(), i * screen.width() / 4) << count << " #" << i;
            EXPECT_DOUBLE_EQ(frame.width(), w);
            EXPECT_DOUBLE_EQ(frame.height(), w + 15);
            EXPECT_DOUBLE_EQ(frame.minY(), (screen.height() / 5 - 85) / 2);
        }
        // With five children on a 320 wide screen the last tile ends at 320 + 70 = 390, so the add
        // tile starts at 400 and the content is 400 + 140 = 540 wide. With none, the add tile
        // starts at 10.
        const ui::Float addX = count ? page->tiles().back()->frame().maxX() + 10 : 10;
        EXPECT_DOUBLE_EQ(page->addTile()->frame().minX(), addX) << count;
        EXPECT_TRUE(page->addTile()->isUserInteractionEnabled());
        EXPECT_DOUBLE_EQ(page->strip()->contentSize().width, addX + 2 * w) << count;
        // Normal mode: the school list fills the page area.
        EXPECT_EQ(page->currentVC(), page->schoolList());
        EXPECT_EQ(page->schoolList()->view()->superview(), page->pageArea());
    }
}

TEST_F(LifeChildrenPage, TilesShowNameAndStatePicture) {
    // The flag is a string here and a number in other replies; both must count as success. The
    // fourth record has no pkid and must not get a tile.
    route("home/index", FakeHttpReply::json(std::string(R"({"flag":"1","data":[)") + child(1, "林小满", "1", "0") + "," +
                                            child(2, "林小禾", "0", "1") + "," + child(3, "周一诺", "2", "1") +
                                            R"(,{"stu_name":"无编号"}]})"));
    openLoaded();
    ASSERT_EQ(page->tiles().size(), 3u);
    // In order: state 1 with sex 0, state 0 with sex 1, and state 2 with sex 1.
    const char* pictures[] = {"verify_boy.png", "zvq_user_ing_female.png", "zvq_user_cry.png"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(page->tiles()[i]->imageView()->image(), ui::Image::named(pictures[i])) << i;
    EXPECT_EQ(page->tiles()[1]->titleLable()->text(), "林小禾");
    EXPECT_EQ(page->tiles()[2]->pikId(), "3");
    EXPECT_EQ(bodies("home/index").front(), "userAccount=10001");
}

TEST_F(LifeChildrenPage, FailedOrMalformedLoadKeepsTheInertAddTile) {
    // Three ways to fail: a refusal in valid JSON, an error status with a body that is no JSON,
    // and a connection dropped without a reply.
    for (auto reply : {FakeHttpReply::json(R"({"flag":0,"data":[]})"), FakeHttpReply::text(500, "<html>error</html>"),
                       FakeHttpReply::drop()}) {
        route("home/index", reply);
        // Uses open, since openLoaded would take the inert add tile for a lost request and try
        // again.
        open();
        EXPECT_TRUE(page->tiles().empty());
        EXPECT_FALSE(page->addTile()->isUserInteractionEnabled());
    }
}

TEST_F(LifeChildrenPage, HiddenModeShowsTheWaitingNotice) {
    route("home/index", FakeHttpReply::json(childrenReply(1)));
    page = std::make_shared<ApprovalViewController>();
    // The mode is set before hosting, so the page is already in it when its view is built.
    page->setIsHide(true);
    host(page);
    settle();
    // In this mode the school list's view must not have been built at all, not merely be hidden.
    EXPECT_EQ(page->schoolList()->viewIfLoaded(), nullptr);
    EXPECT_EQ(page->waitingNotice()->titleForState(ui::ControlState::Normal), "正在审核中，请等候！");
    EXPECT_FALSE(page->waitingNotice()->isHidden());
}

// An addition is announced twice when the form closes to the page: one
// tile for each record the strip lacks, never twice.
TEST_F(LifeChildrenPage, TwoAdditionNoticesAddOneTile) {
    int loads = 0;
    // The first load knows only child 1; each later one also returns child 9, as if it had just
    // been added.
    route("home/index", [&](const FakeHttpRequest&) {
        ++loads;
        return FakeHttpReply::json(loads == 1 ? childrenReply(1)
                                              : std::string(R"({"flag":1,"data":[)") + child(1, "孩子", "1", "0") +
                                                    "," + child(9, "林小溪", "0", "1") + "]}");
    });
    openLoaded();
    platform::NotificationCenter::defaultCenter().post(ApplyViewController::kAddedNotification);
    platform::NotificationCenter::defaultCenter().post(ApplyViewController::kAddedNotification);
    // One load for opening and one for each notice. Waiting for the third matters: checked
    // earlier, the strip could hold two tiles simply because the second answer had not come yet.
    ASSERT_TRUE(runUntil([&] { return loads == 3; }));
    settle();
    ASSERT_EQ(page->tiles().size(), 2u);
    EXPECT_EQ(page->tiles()[1]->pikId(), "9");
    EXPECT_EQ(page->tiles()[1]->superview(), page->strip());
    const ui::Float w = (ui::Screen::main().bounds().width() - 40) / 4;
    // The new tile takes the place after the old one, and the add tile and the content width move
    // along with it.
    EXPECT_DOUBLE_EQ(page->tiles()[1]->frame().minX(), page->tiles()[0]->frame().maxX() + 10);
    EXPECT_DOUBLE_EQ(page->addTile()->frame().minX(), page->tiles()[1]->frame().maxX() + 10);
    EXPECT_DOUBLE_EQ(page->strip()->contentSize().width, page->addTile()->frame().minX() + 2 * w);
    EXPECT_EQ(page->data().size(), 2u);
}

TEST_F(LifeChildrenPage, DeletionRemovesTheTileOnlyWhenTheServerDid) {
    route("home/index", FakeHttpReply::json(std::string(R"({"flag":1,"data":[)") + child(1, "林小满", "1", "0") + "," +
                                            child(2, "林小禾", "0", "1") + "]}"));
    openLoaded();
    // Counts from before the first attempt, so a notice sent for the refused deletion would show
    // up.
    NotificationCount deleted(ApprovalViewController::kDeletedNotification);

    // Refused: the tile stays, the record too, and the page says so.
    route("home/index/deleteChilds", FakeHttpReply::json(R"({"flag":0,"data":"no"})"));
    // The long press shows the marker and raises the alert; the request goes out only after its
    // confirm button.
    const auto pressed = driver.longPress(page->tiles()[0]);
    ASSERT_TRUE(pressed.ok()) << pressed.description();
    EXPECT_FALSE(page->marker()->isHidden());
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    settle();
    EXPECT_EQ(page->tiles().size(), 2u);
    EXPECT_EQ(page->data().size(), 2u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"删除失败，请重试"});
    EXPECT_EQ(deleted.count, 0);
    ui::Toast::hideAll();

    // Accepted: each request names its own child.
    route("home/index/deleteChilds", FakeHttpReply::json(R"({"flag":"1","data":"删除成功"})"));
    // Measured before the deletion, while the tile still exists. The shift is one tile and its
    // gap: 70 + 10 = 80 on a 320 wide screen.
    const ui::Float addX = page->addTile()->frame().minX();
    const ui::Float shift = page->tiles()[0]->frame().width() + 10;
    // The press in the message runs only if the first one failed, because gtest evaluates streamed
    // text on failure alone.
    ASSERT_TRUE(driver.longPress(page->tiles()[0]).ok()) << driver.longPress(page->tiles()[0]).description();
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    settle();
    ASSERT_EQ(page->tiles().size(), 1u);
    EXPECT_EQ(page->tiles()[0]->pikId(), "2");
    // The remaining tile slides to the start of the strip.
    EXPECT_DOUBLE_EQ(page->tiles()[0]->frame().minX(), 0);
    EXPECT_DOUBLE_EQ(page->addTile()->frame().minX(), addX - shift);
    // Both bodies name child 1: the refused attempt left it first in the strip, so the second
    // press hit the same child.
    EXPECT_EQ(bodies("home/index/deleteChilds"), (std::vector<std::string>{"stuId=1", "stuId=1"}));
    ASSERT_EQ(deleted.count, 1);
    // The notice carries the records that are left, not the deleted one.
    ASSERT_EQ(deleted.last.count(), 1u);
    EXPECT_EQ(deleted.last[0]["pkid"].stringValue(), "2");
    // The marker may be hidden or taken off its parent view; either way it no longer shows.
    EXPECT_TRUE(page->marker()->isHidden() || !page->marker()->superview());

    // "取消" keeps everything.
    ASSERT_TRUE(driver.longPress(page->tiles()[0]).ok()) << driver.longPress(page->tiles()[0]).description();
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    settle();
    EXPECT_EQ(page->tiles().size(), 1u);
    // Still the two requests from before, so cancelling sent nothing.
    EXPECT_EQ(bodies("home/index/deleteChilds").size(), 2u);
}

}  // namespace
