// Affair tracking against the fake hall server and the camera stand-in: the
// container's tabs and right button, the QR scanner, and the combined query
// with its paged result list.
#include <gtest/gtest.h>

#include "app/hall/applications/my_apply_vc.h"
#include "app/hall/documents/image_db_vc.h"
#include "app/hall/hall_paging.h"
#include "app/hall/tracking/barcode_scanner_vc.h"
#include "app/hall/tracking/event_query_detail_vc.h"
#include "app/hall/tracking/event_query_vc.h"
#include "app/hall/tracking/query_detail_vc.h"
#include "app/hall/tracking/query_main_vc.h"
#include "app/common/kq_qr_view_controller.h"
#include "platform/camera/camera_scene.h"
#include "platform/camera/capture_device.h"
#include "platform/camera/capture_session.h"
#include "platform/runtime/timer.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// Drives the tracking screens through simulated taps, camera codes and scripted server replies,
// then checks the navigation stack, the request bodies and the toasts. Tests reach a record in
// three ways: a scanned code, a number entered in the query form, or a tapped row of the result
// list. Replies have to be scripted before the screen that asks for them is shown, and the helpers
// drain pending work before a check reads the outcome. Camera state is shared by the whole
// process, so the fixture resets it on both sides of a test. The last test exercises the page
// counter alone.
constexpr const char* kTrackQueryOp = "ywcx/ywcx_integratedQuery";
constexpr const char* kTrackRecordOp = "ywcx/ywcx_itemHandle";

// Builds a JSON array whose rows are numbered from `from` upwards, so that pages fetched
// separately join into one sequence: (15, 5) yields SB1015 to SB1019. The row index in the joined
// list then equals the number after the 1000 offset. A count of 0 gives "[]".
std::string trackResults(int from, int count) {
    std::string out = "[";
    for (int i = from; i < from + count; ++i) {
        if (i != from) out += ",";
        out += R"({"F_APPLICANT_NAME":"申请人)" + std::to_string(i) + R"(","F_APPLICATIONCODE":"SB)" +
               std::to_string(1000 + i) + R"("})";
    }
    return out + "]";
}

class AffairTrackingTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // Starts from default camera state, because a test such as the one that denies
        // authorization changes static state that outlives its own fixture.
        platform::CameraHardware::reset();
        // Empty successful lists stand in for these operations, so a test scripts a reply itself
        // only where the content matters to it.
        hall.answer("ywcx/ywcx_myItem_List", FakeHallServer::flag(1, "[]"));
        hall.answer("ywcx/ywcx_meansList", FakeHallServer::flag(1, "[]"));
        hall.answer(kTrackRecordOp, FakeHallServer::flag(1, "[]"));
    }
    void TearDown() override {
        platform::CameraHardware::reset();
        HallTest::TearDown();
    }
    std::shared_ptr<QueryMainVC> openTracking() {
        auto tracking = std::make_shared<QueryMainVC>();
        host(tracking);
        settle();
        return tracking;
    }
    // Tells three states apart: nullopt when there is no right item, "(no button)" when its custom
    // view is not a button, and otherwise the title. A button without a title gives "", which is
    // how the tests recognise the image button.
    std::optional<std::string> rightTitle(ui::ViewController& screen) {
        auto item = screen.navigationItem()->rightBarButtonItem();
        if (!item) return std::nullopt;
        auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
        if (!button) return std::string("(no button)");
        return button->titleForState(ui::ControlState::Normal).value_or("");
    }
    // The ASSERTs end just this helper, not the test that called it, so a missing button also
    // shows up in the caller's later checks.
    void pressRight(ui::ViewController& screen) {
        auto item = screen.navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item);
        ASSERT_TRUE(driver.tap(item->customView()).ok());
        runUntilIdle();
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }
    // Compares with a small tolerance because the expected frames come from divisions such as 320
    // / 6, which have no exact binary value.
    static void expectFrame(const ui::Rect& actual, const ui::Rect& expected) {
        EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
        EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
        EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
        EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
    }
    // The scanner pushed over a plain root, shown.
    std::shared_ptr<BarcodeScannerVC> openScanner() {
        // The root below matters twice: the scanner has something to be pushed over, and stack
        // sizes can be predicted, with the scanner as entry two and a record opened from it as
        // entry three.
        host(std::make_shared<ui::ViewController>());
        auto scanner = std::make_shared<BarcodeScannerVC>();
        navigation->pushViewController(scanner, false);
        runUntilIdle();
        return scanner;
    }
};

TEST_F(AffairTrackingTest, TabsSwitchPagesAndTheRightButtonFollowsThem) {
    auto tracking = openTracking();
    EXPECT_EQ(tracking->childViewControllers().size(), 3u);
    EXPECT_EQ(tracking->currentVC(), tracking->myApplyVC());
    EXPECT_EQ(tracking->myApplyVC()->height(), 49);
    EXPECT_EQ(tracking->eventQueryVC()->height(), 49);
    EXPECT_EQ(tracking->imageDBVC()->superVC(), tracking);
    EXPECT_EQ(rightTitle(*tracking), "编辑");

    // Into deleting mode: "完成", kept while other tabs show.
    pressRight(*tracking);
    EXPECT_TRUE(tracking->myApplyVC()->tableView()->isEditing());
    EXPECT_EQ(rightTitle(*tracking), "完成");
    EXPECT_EQ(tracking->type1(), 0);
    // Goes through the tab bar's own button handler, while the later switches call the container's
    // titleButtonDidClick directly; both routes have to end on the same page logic.
    tracking->tabBar()->titleButtonAction(*std::static_pointer_cast<ui::Button>(tracking->tabBar()->subviews()[1]));
    runUntilIdle();
    EXPECT_EQ(tracking->currentVC(), tracking->eventQueryVC());
    EXPECT_EQ(rightTitle(*tracking), "");  // the QR image button
    EXPECT_EQ(tracking->type(), 0);
    tracking->titleButtonDidClick(2);
    runUntilIdle();
    EXPECT_EQ(tracking->currentVC(), tracking->imageDBVC());
    EXPECT_FALSE(rightTitle(*tracking));
    // Coming back to tab 0 must restore the title from the page's editing state. A container that
    // reset the button to "编辑" here would disagree with a table that is still editing.
    tracking->titleButtonDidClick(0);
    runUntilIdle();
    EXPECT_EQ(rightTitle(*tracking), "完成");
    EXPECT_TRUE(tracking->myApplyVC()->tableView()->isEditing());
    pressRight(*tracking);
    EXPECT_EQ(rightTitle(*tracking), "编辑");
    EXPECT_FALSE(tracking->myApplyVC()->tableView()->isEditing());

    // The QR button of tab 1 opens the scanner.
    tracking->titleButtonDidClick(1);
    runUntilIdle();
    pressRight(*tracking);
    EXPECT_TRUE(std::dynamic_pointer_cast<BarcodeScannerVC>(top()));
    // A memory warning keeps the pages as children, so tabs still switch.
    navigation->popViewController(false);
    runUntilIdle();
    tracking->didReceiveMemoryWarning();
    EXPECT_EQ(tracking->childViewControllers().size(), 3u);
    tracking->titleButtonDidClick(2);
    runUntilIdle();
    EXPECT_EQ(tracking->currentVC(), tracking->imageDBVC());
    // Valid indexes run from 0 to 2. An index outside them must leave the current page in place.
    tracking->titleButtonDidClick(7);
    EXPECT_EQ(tracking->currentVC(), tracking->imageDBVC());
}

TEST_F(AffairTrackingTest, ScannerFramesTheBoxAndTellsTheCameraWhereToRead) {
    auto scanner = openScanner();
    ASSERT_TRUE(scanner->isScanning());
    // With these numbers H is 504 and A is 404: the box is laid out in the area above the bottom
    // 100 points. It starts at about (53.3, 67.3) and measures about 213.3 by 269.3.
    const ui::Float W = 320, H = 568 - 64, A = H - 100;
    expectFrame(scanner->viewPreview()->frame(), ui::Rect(0, 0, W, H));
    expectFrame(scanner->boxView()->frame(), ui::Rect(W / 6, A / 6, 2 * W / 3, 2 * A / 3));
    expectFrame(scanner->tipsLabel()->frame(), ui::Rect(0, H - 100, 320, 30));
    EXPECT_EQ(scanner->tipsLabel()->text(), "将二维码放入框内，即可自动扫描");
    // The axes are crossed: horizontal measures are divided by the height and vertical ones by the
    // width. That gives about 0.106, 0.210, 0.423 and 0.842. Dividing each by its own axis would
    // make the camera read a region other than the box drawn on screen.
    const platform::NormalizedRect interest{(W / 6) / H, (A / 6) / W, (2 * W / 3) / H, (2 * A / 3) / W};
    EXPECT_EQ(scanner->output()->rectOfInterest(), interest);
    EXPECT_EQ(scanner->output()->metadataObjectTypes(), std::vector{platform::MetadataObjectType::QRCode});
    ASSERT_EQ(scanner->dimmingViews().size(), 4u);
    expectFrame(scanner->dimmingViews()[0]->frame(), ui::Rect(0, 0, W, A / 6));
    // The lower strip starts where the box ends, at about 336.7, and its height of about 167.3
    // takes it to the bottom edge at 504. It therefore also covers the hint, which starts at 404.
    expectFrame(scanner->dimmingViews()[2]->frame(), ui::Rect(0, 5 * A / 6, W, A / 6 + 100));
    expectFrame(scanner->dimmingViews()[3]->frame(), ui::Rect(5 * W / 6, A / 6, W / 6, 2 * A / 3));
    // The sweep moves 5 points a tick and jumps back once below the box.
    const ui::Float start = scanner->scanLayer()->frame().minY();
    advance(BarcodeScannerVC::kSweepInterval);
    EXPECT_EQ(scanner->scanLayer()->frame().minY(), start + 5);
    advance(10);  // more ticks than the box is high
    // One step of 5 is allowed past the box's height, since the layer may overshoot by a tick
    // before it jumps back. The limit here is about 274.3.
    EXPECT_LE(scanner->scanLayer()->frame().minY(), scanner->boxView()->frame().height() + 5);
}

TEST_F(AffairTrackingTest, ScannerWithoutACameraStaysAnEmptyPreview) {
    // Has to come before the scanner is shown, because showing it is what starts the scan.
    platform::CameraHardware::setAuthorization(platform::CameraAuthorization::Denied);
    auto scanner = openScanner();
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_FALSE(scanner->boxView());
    EXPECT_FALSE(scanner->timer());
    EXPECT_TRUE(scanner->viewPreview()->subviews().empty());
    // showCode returns how many reports were delivered; 0 means that no running capture picked the
    // code up.
    EXPECT_EQ(platform::CameraScene::showCode("SB1"), 0u);
}

TEST_F(AffairTrackingTest, OnlyTheFirstQrCodeOfAScanOpensOneRecord) {
    auto scanner = openScanner();
    // Other kinds of code are not reported at all.
    EXPECT_EQ(platform::CameraScene::showCode("6901234567892", platform::MetadataObjectType::EAN13), 0u);
    // Several reports before the stop took effect: one record.
    platform::CameraScene::showCode("SB20261102001");
    platform::CameraScene::showCode("SB-other");
    platform::CameraScene::showCode("SB-third");
    ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<QueryDetailVC>(top()) != nullptr; }, 10.0));
    // The predicate never holds, so this simply runs for the full 0.2 seconds and its result is
    // ignored. Without the pause, a second record opened by a late report could be missed.
    runUntil([] { return false; }, 0.2);  // late reports have had their chance
    runUntilIdle();
    // Root, scanner and one record. A second accepted report would have made it four.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<QueryDetailVC>(top())->code(), "SB20261102001");
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_FALSE(scanner->timer());
    settle();
}

TEST_F(AffairTrackingTest, LeavingStopsTheScanAndReturningBuildsOneFreshOverlay) {
    auto scanner = openScanner();
    // Both objects are kept from the first showing, because the scanner replaces its own on return
    // and the old ones could no longer be checked through it.
    auto firstTimer = scanner->timer();
    const auto firstSession = scanner->captureSession();
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    runUntilIdle();
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_FALSE(firstTimer->isValid());
    EXPECT_FALSE(firstSession->isRunning());
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_TRUE(scanner->isScanning());
    // The return must build a new session, not restart the stopped one.
    EXPECT_NE(scanner->captureSession(), firstSession);
    // One preview, one box, one hint and four dimming views: nothing stacked.
    EXPECT_EQ(scanner->viewPreview()->subviews().size(), 7u);
    EXPECT_EQ(scanner->boxView()->subviews().size(), 1u);
}

TEST_F(AffairTrackingTest, QueryFormOpensARecordByNumberOrTheListByNames) {
    hall.answer(kTrackQueryOp, FakeHallServer::flag(1, "[]"));
    auto tracking = openTracking();
    tracking->titleButtonDidClick(1);
    runUntilIdle();
    auto form = tracking->eventQueryVC();
    EXPECT_EQ(form->inputField()->placeholder(), "编号");
    EXPECT_EQ(form->inputField1()->placeholder(), "企业名称");
    EXPECT_EQ(form->inputField2()->placeholder(), "申请人姓名");
    // Empty: nothing.
    form->searchAction();
    runUntilIdle();
    EXPECT_EQ(top(), tracking);

    struct Case {
        const char* number;
        const char* firm;
        const char* applicant;
        std::optional<std::string> code;  // a record with this code, else the list
    };
    // The cases share one form that keeps its text, so the order matters: the last one must clear
    // the number left by the blank case, or that number would win again.
    const Case cases[] = {
        {"SB1", "维萨云栖", "周远", "SB1"},    // a number wins over the names
        {"   ", "", "", "   "},               // a blank-looking number is a number
        {"", "维萨云栖", "", std::nullopt},   // names: the list
    };
    for (const auto& c : cases) {
        // All three fields are set in each round, including to empty, so nothing carries over from
        // the round before.
        form->inputField()->setText(c.number);
        form->inputField1()->setText(c.firm);
        form->inputField2()->setText(c.applicant);
        form->searchAction();
        runUntilIdle();
        // A case without a code expects the list. The choice depends on the number field being
        // empty, not on its being blank: three spaces are passed on untrimmed as the code.
        if (c.code) {
            auto record = std::dynamic_pointer_cast<QueryDetailVC>(top());
            ASSERT_TRUE(record) << c.number;
            EXPECT_EQ(record->code(), *c.code);
        } else {
            auto list = std::dynamic_pointer_cast<EventQueryDetailVC>(top());
            ASSERT_TRUE(list);
            ASSERT_TRUE(waitForRequests(kTrackQueryOp, 1));
            // On the wire the names trade places: "sqrname" the applicant, "ywname" the firm.
            EXPECT_EQ(hall.requests(kTrackQueryOp).back().body,
                      "userToken=tok9F2c&pos=380702&sqrname=&ywname=%E7%BB%B4%E8%90%A8%E4%BA%91%E6%A0%96&page=1&row=15");
        }
        // Returns to the form without animation, so the next round starts from the same stack
        // depth.
        navigation->popToViewController(tracking, false);
        settle();
    }
    EXPECT_EQ(form->inputField1()->text(), "维萨云栖");  // the form keeps its input
}

TEST_F(AffairTrackingTest, ResultListPagesUntilAShortPageAndAsksAFailedPageAgain) {
    std::vector<FakeHttpReply> replies{FakeHallServer::flag(1, trackResults(0, 15)), FakeHallServer::refused("稍后再试"),
                                       FakeHallServer::flag(1, trackResults(15, 5))};
    std::size_t next = 0;
    // Hands out the replies in order and repeats the last one once they run out, so an unexpected
    // extra request gets an answer and is caught by the count check instead of by an out-of-range
    // exception.
    hall.answer(kTrackQueryOp, [&](const FakeHttpRequest&) { return replies.at(std::min(next++, replies.size() - 1)); });
    auto list = std::make_shared<EventQueryDetailVC>();
    list->setSqrname("维萨");
    list->setYwname("周远");
    host(list);
    ASSERT_TRUE(waitForRequests(kTrackQueryOp, 1));
    EXPECT_EQ(list->data().size(), 15u);
    // 15 rows fill a page of 15, so the list cannot yet know whether more follow and must not
    // report the end.
    EXPECT_FALSE(list->isNull());
    driver.runLayout();
    auto cell = list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "申请人0");
    EXPECT_EQ(cell->detailTextLabel()->text(), "SB1000");

    list->footer()->triggerRefresh();
    ASSERT_TRUE(waitForRequests(kTrackQueryOp, 2));
    // A refused page has to end the footer's refreshing too, otherwise the list would stay busy
    // and the next pull could not be told apart from the stuck one.
    runUntil([&] { return !list->footer()->isRefreshing(); }, 5.0);
    EXPECT_EQ(toasts(), std::vector<std::string>{"稍后再试"});
    EXPECT_EQ(list->data().size(), 15u);
    // The failed page 2 is asked again, and is short: the end.
    list->pullUp();
    ASSERT_TRUE(waitForRequests(kTrackQueryOp, 3));
    const auto requests = hall.requests(kTrackQueryOp);
    // The page number advances only when rows arrive. The refusal left it at 2, so requests two
    // and three ask for the same page and no rows are skipped.
    EXPECT_NE(requests[1].body.find("page=2&row=15"), std::string::npos);
    EXPECT_NE(requests[2].body.find("page=2&row=15"), std::string::npos);
    EXPECT_EQ(list->data().size(), 20u);
    // Five rows are fewer than the 15 asked for, which marks the end: 15 + 5 = 20 rows in total.
    EXPECT_TRUE(list->isNull());
    // Clears the earlier refusal toast, so the next check sees just the message caused by pulling
    // past the end.
    ui::Toast::hideAll();
    list->pullUp();
    runUntilIdle();
    EXPECT_EQ(hall.count(kTrackQueryOp), 3u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"再也没有更多啦~~"});
    // A tap opens the tapped application's record.
    ASSERT_TRUE(driver.selectRow(list->tableView(), ui::IndexPath::forRow(16, 0)).ok());
    runUntilIdle();
    auto record = std::dynamic_pointer_cast<QueryDetailVC>(top());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->code(), "SB1016");
}

TEST_F(AffairTrackingTest, BadResultPagesKeepTheRows) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::vector<std::string> toasts;
    };
    // A refusal shows the server's own text, while an unreadable body and data of the wrong shape
    // stay silent. The rows and the page number must be untouched in all three.
    const Case cases[] = {
        {"refused", FakeHallServer::refused("查询失败"), {"查询失败"}},
        {"not JSON", FakeHallServer::notJson(), {}},
        {"data not a list", FakeHallServer::flag(1, R"({"F_APPLICANT_NAME":"x"})"), {}},
    };
    for (const auto& c : cases) {
        ui::Toast::hideAll();
        // Forgets the previous round's requests; otherwise the wait below would be satisfied at
        // once by an old one.
        hall.http.clearRequests();
        hall.answer(kTrackQueryOp, c.reply);
        auto list = std::make_shared<EventQueryDetailVC>();
        list->setYwname("周远");
        host(list);
        ASSERT_TRUE(waitForRequests(kTrackQueryOp, 1)) << c.name;
        EXPECT_EQ(toasts(), c.toasts) << c.name;
        EXPECT_TRUE(list->data().empty()) << c.name;
        // Still 1, so the next attempt would ask for the first page again.
        EXPECT_EQ(list->paging().next(), 1) << c.name;
    }
}

TEST(HallPagingTest, AdvancesOnArrivalEndsOnAShortPageAndStartsAgainOnReset) {
    HallPaging paging(10);
    EXPECT_EQ(paging.next(), 1);
    // Takes the page number and how many rows it brought. 10 of 10 is a full page, so the counter
    // moves to 2 without ending.
    paging.arrived(1, 10);
    EXPECT_EQ(paging.next(), 2);
    EXPECT_FALSE(paging.isNull());
    // When the total is an exact multiple of the page size, the end is recognised only by one
    // more, empty page. That page still counts as loaded.
    paging.arrived(2, 0);
    EXPECT_TRUE(paging.isNull());
    EXPECT_EQ(paging.loaded(), 2);
    paging.reset();
    EXPECT_FALSE(paging.isNull());
    EXPECT_EQ(paging.next(), 1);
}

}  // namespace
