// The material list of an online application against the fake hall server:
// both loads, the grid, the three ways of adding a picture, uploads and
// their outcomes, deletion, submission and the picture viewer over it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app/hall/applications/apply_detail_cvc.h"
#include "app/hall/documents/image_db_vc.h"
#include "app/hall/materials/apply_section_header_reusable_view.h"
#include "app/hall/materials/image_avatar_browser.h"
#include "app/hall/materials/image_cell.h"
#include "platform/camera/image_picker.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "tests/app/hall/hall_fixture.h"

// Stands for the hall screen, which pops the navigation back to it (found
// by its class name).
namespace apply_detail_hall {
class KQ_ZWTMainViewController : public ui::ViewController {};
}  // namespace apply_detail_hall

namespace {

// open() loads a screen whose from is 1 through the history operation and any other through the
// materials operation. The two also name the application differently in their bodies: sxid for the
// history, F_GUID for the materials.
constexpr const char* kMaterialsOp = "wssb/wssb_app_materials";
constexpr const char* kHistoryOp = "wssb/wssb_matter_infohis";
constexpr const char* kUploadOp = "wssb/wssb_materials_upload";
constexpr const char* kDeleteOp = "wssb/wssb_materials_del";
constexpr const char* kSubmitOp = "wssb/wssb_matter_submit";

// Neither record has a "data" list, so both sections start without pictures and their add cell is
// item 0.
constexpr const char* kTwoMaterials =
    R"([{"F_GUID":"C1","F_MATERIALNAME":"身份证","F_PX":"1"},{"F_GUID":"C2","F_MATERIALNAME":"户口簿","F_PX":"2"}])";
// The three F_OK codes cover the review states the tests read back: "0" shows as 未通过, "1" as 已通过
// and "2" as 未审核. P1 is therefore the picture that refuses deletion. The paths are empty, so none
// of these pictures ever gets an image. C2 has an empty list and gives the upload tests a clean
// section beside a filled one.
constexpr const char* kStoredPictures = R"([
  {"F_GUID":"C1","F_MATERIALNAME":"身份证","F_PX":"1","data":[
     {"F_GUID":"P0","path":"","F_OK":"0"},{"F_GUID":"P1","path":"","F_OK":"1"},{"F_GUID":"P2","path":"","F_OK":"2"}]},
  {"F_GUID":"C2","F_MATERIALNAME":"户口簿","F_PX":"2","data":[]}])";

// Returns the data of the first part with that name. A missing part gives nullopt, which equals no
// string, so a comparison with an expected value fails for an absent field just as it does for a
// wrong one.
std::optional<std::string> partOf(const FakeHttpRequest& request, std::string_view name) {
    for (const auto& part : request.multipartFields)
        if (part.name == name) return part.data;
    return std::nullopt;
}

// Fixture for the material list. The picker's availability and the opened viewer are static state
// that outlives a screen, so both are reset before and after each test; otherwise a camera
// switched off or a viewer left open in one test would reach the next.
class ApplyDetailTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        platform::ImagePicker::resetAvailability();
        ImageAvatarBrowser::reset();
    }
    void TearDown() override {
        // The viewer goes first, while the screen and navigation it was opened over still exist;
        // the base fixture is taken down last, in the reverse order of SetUp.
        ImageAvatarBrowser::reset();
        platform::ImagePicker::resetAvailability();
        HallTest::TearDown();
    }
    // The screen, loaded with `reply`, on top of `below` when given.
    std::shared_ptr<ApplyDetailCVC> open(int from, FakeHttpReply reply,
                                         std::shared_ptr<ui::ViewController> below = nullptr) {
        const char* op = from == 1 ? kHistoryOp : kMaterialsOp;
        // The reply has to be in place before the screen is hosted or pushed, because showing the
        // screen is what sends the load.
        hall.answer(op, std::move(reply));
        auto screen = std::make_shared<ApplyDetailCVC>();
        screen->setFrom(from);
        screen->setGuid("G1");
        screen->setPhone("0551-62001001");
        screen->setDepId("D001");
        screen->setMark(1);
        if (below) {
            // The lower controller becomes the root and the screen is pushed over it without
            // animation, which gives a later pop somewhere to go.
            host(below);
            navigation->pushViewController(screen, false);
            runUntilIdle();
        } else {
            host(screen);
        }
        // Counts requests since the last clearRequests(), so a test that opens several screens
        // must clear between them or this wait is met by the earlier load. It is EXPECT because
        // gtest's ASSERT macros return void and cannot stand in a function that returns a value.
        EXPECT_TRUE(waitForRequests(op, 1));
        driver.runLayout();
        return screen;
    }
    // Runs a layout first, since a cell exists only once the grid has been laid out after its
    // latest change. The result is null when there is no cell at that place or it is of another
    // class, so callers assert it before use.
    std::shared_ptr<ImageCell> item(ApplyDetailCVC& screen, int section, int row) {
        driver.runLayout();
        return std::dynamic_pointer_cast<ImageCell>(
            screen.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(row, section)));
    }
    void tapItem(ApplyDetailCVC& screen, int section, int row) {
        // A failed ASSERT here leaves only this helper. The calling test goes on with its next
        // statement.
        ASSERT_TRUE(driver.selectItem(screen.collectionView(), ui::IndexPath::forItem(row, section)).ok());
    }
    // The add cell follows the pictures, so its row equals their number: 0 in an empty section, 3
    // in the first section of kStoredPictures. It moves on by one with each added picture and has
    // to be worked out again before each tap.
    int addCell(ApplyDetailCVC& screen, int section) {
        return static_cast<int>(screen.data()[static_cast<size_t>(section)].pictures.size());
    }
    // The add cell of the section, the album, and a picture.
    void pickFromAlbum(ApplyDetailCVC& screen, int section) {
        // Tapping the add cell also makes its section the one that receives the picture; the
        // picker itself is told nothing about sections.
        tapItem(screen, section, addCell(screen, section));
        ASSERT_TRUE(driver.pressAlertButton("从手机相册选择").ok());
        auto picker = platform::ImagePicker::presented();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pickImage(*platform::Bitmap::create(12, 8)));
        runUntilIdle();
    }
    // Waits until no picture of the screen uploads any more.
    bool uploadsDone(ApplyDetailCVC& screen) {
        // The data is read afresh on each turn, so a picture removed after a failed upload counts
        // as finished too. With no pictures the answer is true at once, which means this says
        // something only after a pick has added its entry.
        return runUntil([&] {
            for (const auto& section : screen.data())
                for (const auto& picture : section.pictures)
                    if (picture.uploading) return false;
            return true;
        });
    }
    // Identifiers in display order. A picture that has none yet appears as "-", which keeps an
    // unfinished upload apart from one whose identifier is an empty string.
    static std::vector<std::string> guids(const ApplyDetailCVC& screen, int section) {
        std::vector<std::string> out;
        for (const auto& picture : screen.data()[static_cast<size_t>(section)].pictures)
            out.push_back(picture.guid.value_or("-"));
        return out;
    }
};

TEST_F(ApplyDetailTest, ANewApplicationShowsOneSectionPerMaterialWithItsAddCell) {
    auto screen = open(0, FakeHallServer::flag(1, kTwoMaterials));
    EXPECT_EQ(hall.requests(kMaterialsOp)[0].body, "userToken=tok9F2c&F_GUID=G1&pos=380702");
    EXPECT_EQ(screen->getTitle(), "申报");
    // The grid is 444 high. The bar below starts at 464 and is 40 high, so it ends at 504, which
    // is the window's 568 less 64.
    EXPECT_EQ(screen->collectionView()->frame(), ui::Rect(0, 0, 320, 568 - 124));
    ASSERT_EQ(screen->collectionView()->numberOfSections(), 2);
    EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 1);
    // Five items share the width left after 32: 288 / 5 = 57.6, less 10 gives 47.6. Here the items
    // are square and have no status label; on the editable screen they are 20 taller to hold one.
    const ui::Float w = (320.0 - 32) / 5 - 10;
    auto add = item(*screen, 0, 0);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->frame().size, ui::Size(w, w));
    EXPECT_EQ(add->imageView()->image(), ui::Image::named("addpic"));
    EXPECT_FALSE(add->statusLabel());
    auto header = std::dynamic_pointer_cast<ApplySectionHeaderReusableView>(
        screen->collectionView()->supplementaryViewForElementKind(ui::kCollectionElementKindSectionHeader,
                                                                  ui::IndexPath::forItem(0, 1)));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text(), "户口簿");
    EXPECT_EQ(header->frame().height(), 30);
    // The department bar with the screen's values.
    EXPECT_EQ(screen->bottomView()->frame(), ui::Rect(0, 568 - 104, 320, 40));
    EXPECT_EQ(screen->bottomView()->middleButton()->titleForState(ui::ControlState::Normal), "提交");
    EXPECT_EQ(screen->bottomView()->phone(), "0551-62001001");
    EXPECT_EQ(screen->bottomView()->depId(), "D001");
    EXPECT_EQ(screen->bottomView()->mark(), 1);
}

TEST_F(ApplyDetailTest, AnEditableApplicationShowsItsStoredPicturesWithReviewStates) {
    auto screen = open(1, FakeHallServer::flag(1, kStoredPictures));
    EXPECT_EQ(hall.requests(kHistoryOp)[0].body, "userToken=tok9F2c&sxid=G1&pos=380702");
    // Three stored pictures and the add cell. The section without pictures still has its add cell.
    ASSERT_EQ(screen->collectionView()->numberOfItemsInSection(0), 4);
    EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(1), 1);
    const ui::Float w = (320.0 - 32) / 5 - 10;
    std::vector<std::string> statuses;
    for (int row = 0; row < 4; ++row) {
        auto cell = item(*screen, 0, row);
        ASSERT_TRUE(cell);
        // The add cell, row 3, has the same size as the pictures, 47.6 by 67.6, and carries a
        // status label with empty text, so the loop can treat the four rows alike.
        EXPECT_EQ(cell->frame().size, ui::Size(w, w + 20));
        statuses.push_back(cell->statusLabel()->text());
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"未通过", "已通过", "未审核", ""}));
    // A picture not downloaded (no address here) opens no viewer.
    tapItem(*screen, 0, 0);
    EXPECT_FALSE(ImageAvatarBrowser::isShown());
    // The tap made section 0 the current one even though nothing opened. Calls to deleteDidClick()
    // in other tests depend on this, as they pass only a row.
    EXPECT_EQ(screen->editSection(), 0);
}

TEST_F(ApplyDetailTest, BadLoadsShowTheirMessageAndAnEmptyGrid) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::vector<std::string> toasts;
        int sections;
    };
    // Only a refusal and a dead connection have something to tell the user. Unreadable or wrongly
    // shaped answers leave an empty grid without a message.
    const Case cases[] = {
        {"refused", FakeHallServer::refused("申报不存在"), {"申报不存在"}, 0},
        {"not JSON", FakeHallServer::notJson(), {}, 0},
        {"data not a list", FakeHallServer::flag(1, R"({"F_GUID":"C1"})"), {}, 0},
        {"empty list", FakeHallServer::flag(1, "[]"), {}, 0},
        {"dead server", FakeHallServer::silence(), {"网络不太给力哦~~"}, 0},
        // Records missing their keys still make sections; other elements none.
        {"missing keys", FakeHallServer::flag(1, R"([{"F_PX":"1","data":"x"}, 5, "a"])"), {}, 1},
    };
    for (int from : {0, 1}) {
        for (const auto& c : cases) {
            // toasts() would otherwise still hold the message of the previous case, and the
            // comparison is with the whole list.
            ui::Toast::hideAll();
            auto screen = open(from, c.reply);
            EXPECT_EQ(toasts(), c.toasts) << c.name << " from " << from;
            EXPECT_EQ(screen->collectionView()->numberOfSections(), c.sections) << c.name;
            EXPECT_FALSE(indicatorShown()) << c.name;
            // Only the "missing keys" case gets here. Its "data" is a string and gives no
            // pictures, so the one section holds just its add cell; the number and the string
            // beside the record make no section.
            if (c.sections) {
                EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 1) << c.name;
            }
            // Lets the next open() wait for its own load instead of finding this one already
            // counted.
            hall.http.clearRequests();
        }
    }
}

TEST_F(ApplyDetailTest, TheAddCellOffersTheLibraryTheCameraAndTheAlbum) {
    auto screen = open(0, FakeHallServer::flag(1, kTwoMaterials));
    // Section 1 has no pictures, so its item 0 is the add cell. Section 1 rather than 0 shows that
    // editSection follows the tap and is not just at its initial value.
    tapItem(*screen, 1, 0);
    EXPECT_EQ(screen->editSection(), 1);
    auto sheet = std::dynamic_pointer_cast<ui::ActionSheet>(ui::Driver::frontDialog());
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->title());
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"我的资料库", "拍照", "从手机相册选择", "取消"}));
    // Screens pushed over this one go back with "返回".
    ASSERT_TRUE(screen->navigationItem()->backBarButtonItem());
    EXPECT_EQ(screen->navigationItem()->backBarButtonItem()->title(), "返回");

    // The library in choosing mode, told to hand its choice here.
    ASSERT_TRUE(driver.pressAlertButton("我的资料库").ok());
    runUntilIdle();
    auto library = std::dynamic_pointer_cast<ImageDBVC>(navigation->topViewController());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->from(), 1);
    // The cast turns the screen into the interface pointer the library holds, so both sides of the
    // comparison have the same type.
    EXPECT_EQ(library->delegate(), std::static_pointer_cast<ImageDBDelegate>(screen));
    // The list has to be on top again before its cells are tapped for the next choice.
    navigation->popViewController(false);
    runUntilIdle();

    // No camera: the reminder, and no picker.
    platform::ImagePicker::setSourceAvailable(platform::ImagePickerSource::Camera, false);
    tapItem(*screen, 0, 0);
    ASSERT_TRUE(driver.pressAlertButton("拍照").ok());
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提醒");
    EXPECT_EQ(alert->message(), "您的设备没有相机");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
    EXPECT_FALSE(platform::ImagePicker::presented());
    // The reminder must be gone before the next tap, because frontDialog() and pressAlertButton()
    // work on whichever dialog is in front.
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());

    // With one, the picker on the camera, cropping allowed.
    platform::ImagePicker::setSourceAvailable(platform::ImagePickerSource::Camera, true);
    tapItem(*screen, 0, 0);
    ASSERT_TRUE(driver.pressAlertButton("拍照").ok());
    auto picker = platform::ImagePicker::presented();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), platform::ImagePickerSource::Camera);
    EXPECT_TRUE(picker->allowsEditing());
    picker->cancel();
    runUntilIdle();
    EXPECT_FALSE(platform::ImagePicker::presented());

    // No album: nothing at all.
    platform::ImagePicker::setSourceAvailable(platform::ImagePickerSource::PhotoLibrary, false);
    tapItem(*screen, 0, 0);
    ASSERT_TRUE(driver.pressAlertButton("从手机相册选择").ok());
    EXPECT_FALSE(platform::ImagePicker::presented());
    // Unlike the missing camera, a missing album brings no reminder. Up to here no way of adding
    // has yielded a picture, so no upload was sent either.
    EXPECT_FALSE(ui::Driver::frontDialog());
    EXPECT_EQ(hall.count(kUploadOp), 0u);
}

TEST_F(ApplyDetailTest, AnUploadSpinsThenKeepsItsIdentifierOrLeavesWithItsMessage) {
    // `stays` says whether the new picture is still in its section after the answer. It does so
    // only when the server confirms the upload; every other outcome in the table takes it out
    // again.
    struct Case {
        const char* name;
        FakeHttpReply reply;
        bool stays;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"stored", FakeHallServer::confirmed(R"("uploadclid":"U9")"), true, {}},
        {"HTTP 500", FakeHallServer::errorPage(), false, {"上传失败，请重试"}},
        {"silence", FakeHallServer::silence(), false, {"上传失败，请重试"}},
        {"not confirmed", FakeHallServer::resultFalse(), false, {"服务器未对接成功,请重试..."}},
        {"another flag", FakeHallServer::refused("图片太大"), false, {"图片太大"}},
        {"not JSON", FakeHallServer::notJson(), false, {}},
    };
    for (const auto& c : cases) {
        ui::Toast::hideAll();
        hall.http.clearRequests();
        // The promise holds the server's answer back until the spinning state has been checked.
        // Answered at once, the upload could be over before the cell is looked at. The wait has a
        // limit of 20 seconds, and a failed ASSERT destroys the promise, which also ends the wait.
        std::promise<void> answer;
        std::shared_future<void> answered = answer.get_future().share();
        // The reply and the shared future are captured by value. A plain future cannot be copied,
        // so a handler holding one could not be copied either.
        hall.answer(kUploadOp, [reply = c.reply, answered](const FakeHttpRequest&) {
            answered.wait_for(std::chrono::seconds(20));
            return reply;
        });
        // The picture goes into the empty section 1 while section 0 keeps three stored ones, so a
        // failed upload that removed the wrong entry would show there.
        auto screen = open(1, FakeHallServer::flag(1, kStoredPictures));
        pickFromAlbum(*screen, 1);
        // At once: a spinning item in place of the picture, "未审核" below it.
        ASSERT_EQ(screen->data()[1].pictures.size(), 1u) << c.name;
        auto spinning = item(*screen, 1, 0);
        ASSERT_TRUE(spinning);
        EXPECT_TRUE(spinning->indicator()->isAnimating()) << c.name;
        EXPECT_TRUE(spinning->imageView()->isHidden()) << c.name;
        EXPECT_EQ(spinning->statusLabel()->text(), "未审核");
        answer.set_value();
        ASSERT_TRUE(uploadsDone(*screen)) << c.name;
        runUntilIdle();

        ASSERT_EQ(hall.count(kUploadOp), 1u) << c.name;
        const auto request = hall.requests(kUploadOp)[0];
        EXPECT_EQ(partOf(request, "pos"), "380702");
        EXPECT_EQ(partOf(request, "userToken"), "tok9F2c");
        EXPECT_EQ(partOf(request, "F_GUID"), "G1");
        // Two identifiers travel together: F_GUID names the application and clid the material,
        // here C2 for section 1. For the file only its presence is checked.
        EXPECT_EQ(partOf(request, "clid"), "C2");
        EXPECT_TRUE(partOf(request, "file"));
        EXPECT_EQ(guids(*screen, 0), (std::vector<std::string>{"P0", "P1", "P2"})) << c.name;
        EXPECT_EQ(guids(*screen, 1), c.stays ? std::vector<std::string>{"U9"} : std::vector<std::string>{})
            << c.name;
        // "Not confirmed" and "another flag" differ in whose words are shown: the first has the
        // app's fixed text, the second the server's own message. An answer that is not JSON
        // removes the picture without a word.
        EXPECT_EQ(toasts(), c.toasts) << c.name;
        if (c.stays) {
            auto shown = item(*screen, 1, 0);
            EXPECT_FALSE(shown->indicator()->isAnimating());
            EXPECT_FALSE(shown->imageView()->isHidden());
            EXPECT_TRUE(shown->imageView()->image());
        }
    }
}

TEST_F(ApplyDetailTest, TwoUploadsInTwoSectionsEachEndOnTheirOwnPicture) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The answer is built from the request's own clid, so C1 can only yield "U-C1". An identifier
    // that ends on the wrong picture can then be recognised by its value.
    hall.answer(kUploadOp, [released](const FakeHttpRequest& request) {
        const std::string clid = partOf(request, "clid").value_or("");
        // The first one answers last.
        if (clid == "C1") released.wait_for(std::chrono::seconds(20));
        return FakeHallServer::confirmed("\"uploadclid\":\"U-" + clid + "\"");
    });
    auto screen = open(0, FakeHallServer::flag(1, kTwoMaterials));
    pickFromAlbum(*screen, 0);
    pickFromAlbum(*screen, 1);
    // Waits for the second section alone, as uploadsDone() could not return while the first answer
    // is held back.
    ASSERT_TRUE(runUntil([&] { return !screen->data()[1].pictures[0].uploading; }));
    // With the second answer already in, the first picture must still be uploading; an answer
    // credited to the oldest upload, or to the first section, would have ended it.
    EXPECT_TRUE(screen->data()[0].pictures[0].uploading);
    release.set_value();
    ASSERT_TRUE(uploadsDone(*screen));
    EXPECT_EQ(guids(*screen, 0), std::vector<std::string>{"U-C1"});
    EXPECT_EQ(guids(*screen, 1), std::vector<std::string>{"U-C2"});
}

TEST_F(ApplyDetailTest, ALibraryChoiceUploadsIntoTheTappedSectionAndAMissingPictureNothing) {
    hall.answer(kUploadOp, FakeHallServer::confirmed(R"("uploadclid":"U1")"));
    // Opening the library sends its own list request, which needs an answer although this test
    // does not look at the list.
    hall.answer("ywcx/ywcx_meansList", FakeHallServer::flag(1, "[]"));
    auto screen = open(0, FakeHallServer::flag(1, kTwoMaterials));
    tapItem(*screen, 1, 0);
    ASSERT_TRUE(driver.pressAlertButton("我的资料库").ok());
    runUntilIdle();
    // The return value tells the library whether its choice was taken: false without an image, and
    // then no entry is added; true when an upload starts.
    EXPECT_FALSE(screen->didSelectItem(nullptr));
    EXPECT_TRUE(screen->data()[1].pictures.empty());
    // Called directly while the library is still on top. No section is passed, so the picture goes
    // to the one remembered from the tap on section 1, whose material is C2.
    EXPECT_TRUE(screen->didSelectItem(ui::Image::fromColor(ui::Color::rgb(1, 2, 3), {10, 10})));
    ASSERT_TRUE(uploadsDone(*screen));
    EXPECT_EQ(guids(*screen, 0), std::vector<std::string>{});
    EXPECT_EQ(guids(*screen, 1), std::vector<std::string>{"U1"});
    EXPECT_EQ(partOf(hall.requests(kUploadOp)[0], "clid"), "C2");
    // The library screen is still open with a list load of its own; settling gives that time to
    // end before the fixture is taken down.
    settle();
}

TEST_F(ApplyDetailTest, ADeletionRemovesThePictureItWasSentForOrNothing) {
    auto log = std::make_shared<platform::MemoryLogSink>();
    // Named so that it lives until the end of the test; an unnamed result would be destroyed at
    // the end of this statement.
    auto guard = platform::installLogSink(log);
    hall.answer(kDeleteOp, FakeHallServer::confirmed());
    auto screen = open(1, FakeHallServer::flag(1, kStoredPictures));

    // A passed picture stays, and nothing is sent.
    tapItem(*screen, 0, 1);
    screen->deleteDidClick(1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"该资料审核已通过，不能进行删除操作"});
    EXPECT_EQ(hall.count(kDeleteOp), 0u);

    // Picture 2 of section 0; before the answer section 1 is tapped (the
    // indicator keeps touches off the view, so the tap comes in code).
    tapItem(*screen, 0, 2);
    screen->deleteDidClick(2);
    screen->collectionViewDidSelectItemAtIndexPath(*screen->collectionView(), ui::IndexPath::forItem(0, 1));
    // Closes the sheet that the tap on the add cell of section 1 has opened.
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    // The current section is now 1, which has no pictures. An answer applied to the current
    // section and row would therefore miss P2; it has to find the picture it was sent for, which
    // the body names.
    EXPECT_EQ(screen->editSection(), 1);
    ASSERT_TRUE(waitForRequests(kDeleteOp, 1));
    EXPECT_EQ(hall.requests(kDeleteOp)[0].body, "userToken=tok9F2c&clid=P2&pos=380702");
    EXPECT_TRUE(log->contains("DataAccess action 10002"));
    EXPECT_EQ(guids(*screen, 0), (std::vector<std::string>{"P0", "P1"}));

    // Refusals change nothing.
    for (auto reply : {FakeHallServer::resultFalse(), FakeHallServer::refused("不能删除"), FakeHallServer::silence()}) {
        hall.answer(kDeleteOp, reply);
        // Section 0 must be tapped again in each round, since the tap above left section 1 as the
        // current one.
        tapItem(*screen, 0, 0);
        screen->deleteDidClick(0);
        settle();
    }
    // Messages have not been cleared since the start, so the list begins with the refusal for the
    // passed picture. The last three follow the order of the replies in the loop.
    EXPECT_EQ(toasts(), (std::vector<std::string>{"该资料审核已通过，不能进行删除操作", "服务器未对接成功,请重试...",
                                                  "不能删除", "网络不太给力哦~~"}));
    EXPECT_EQ(guids(*screen, 0), (std::vector<std::string>{"P0", "P1"}));
    // Two answers for one picture: the second finds it gone.
    hall.answer(kDeleteOp, FakeHallServer::confirmed());
    // Both requests are for P0, as neither answer can be handled between the two calls. After the
    // first removal P1 moves up to row 0, so a second removal by row would take P1 although it has
    // passed review.
    screen->deleteDidClick(0);
    screen->deleteDidClick(0);
    // Six in all: one for P2, three refused or unanswered ones, and these two.
    ASSERT_TRUE(waitForRequests(kDeleteOp, 6));
    EXPECT_EQ(guids(*screen, 0), (std::vector<std::string>{"P1"}));
}

TEST_F(ApplyDetailTest, APictureStillUploadingCannotBeDeleted) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    hall.answer(kUploadOp, [released](const FakeHttpRequest&) {
        released.wait_for(std::chrono::seconds(20));
        return FakeHallServer::confirmed(R"("uploadclid":"U1")");
    });
    auto screen = open(0, FakeHallServer::flag(1, kTwoMaterials));
    pickFromAlbum(*screen, 0);
    // The viewer opens on the uploading picture all the same.
    tapItem(*screen, 0, 0);
    // The stored pictures without an address open no viewer; this one has its image from the
    // picker, so it can be shown before the server has answered.
    ASSERT_TRUE(ImageAvatarBrowser::isShown());
    ASSERT_TRUE(driver.tapBarButton("删除").ok());
    ASSERT_TRUE(driver.pressAlertButton("删除").ok());
    runUntilIdle();
    // Even a confirmed deletion sends nothing here, as the picture has no identifier yet that a
    // request could name.
    EXPECT_EQ(hall.count(kDeleteOp), 0u);
    release.set_value();
    ASSERT_TRUE(uploadsDone(*screen));
    // The attempt must not disturb the upload either: its answer still finds the entry and gives
    // it the identifier.
    EXPECT_EQ(guids(*screen, 0), std::vector<std::string>{"U1"});
}

TEST_F(ApplyDetailTest, TheViewerDeletesAnUploadedPictureAndGivesTheScreenItsButtonBack) {
    hall.answer(kUploadOp, FakeHallServer::confirmed(R"("uploadclid":"U1")"));
    hall.answer(kDeleteOp, FakeHallServer::confirmed());
    auto screen = open(0, FakeHallServer::flag(1, kTwoMaterials));
    // The viewer puts its own button in this place. Keeping the object lets the checks compare by
    // identity, so a new button with the same title would not pass for the restored one.
    auto own = ui::BarButtonItem::withTitle("帮助");
    screen->navigationItem()->setRightBarButtonItem(own);
    pickFromAlbum(*screen, 0);
    ASSERT_TRUE(uploadsDone(*screen));

    // Opened: the tapped picture grows to the full width; a tap on the back
    // button's place closes it instead of leaving the screen.
    auto origin = item(*screen, 0, 0)->imageView();
    tapItem(*screen, 0, 0);
    ASSERT_TRUE(ImageAvatarBrowser::isShown());
    EXPECT_EQ(origin->alpha(), 0);
    // The full width is reached only at the end of the opening animation, so the clock is moved on
    // by its duration first. Closing needs the same before isShown() turns false.
    advance(ImageAvatarBrowser::kAnimationDuration);
    EXPECT_EQ(ImageAvatarBrowser::shownImageView()->frame().width(), 320);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->displayTitle(), "删除");
    ASSERT_TRUE(driver.tapAt(ui::Point(20, 40)).ok());
    advance(ImageAvatarBrowser::kAnimationDuration);
    EXPECT_FALSE(ImageAvatarBrowser::isShown());
    EXPECT_EQ(origin->alpha(), 1);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), own);

    // Opened and closed on the backdrop: the screen's own button again.
    tapItem(*screen, 0, 0);
    ASSERT_TRUE(ImageAvatarBrowser::isShown());
    ASSERT_TRUE(driver.tapBarButton("删除").ok());
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    // Cancelling the question returns to the open viewer; only a confirmation or a closing tap
    // ends it.
    EXPECT_TRUE(ImageAvatarBrowser::isShown());
    ASSERT_TRUE(driver.tapGesture(ImageAvatarBrowser::backdrop()).ok());
    advance(1);
    EXPECT_FALSE(ImageAvatarBrowser::isShown());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), own);

    // Confirmed: sent for the uploaded identifier, then gone.
    tapItem(*screen, 0, 0);
    ASSERT_TRUE(driver.tapBarButton("删除").ok());
    ASSERT_TRUE(driver.pressAlertButton("删除").ok());
    // The screen has its own button back as soon as the deletion is confirmed, before the server's
    // answer is waited for.
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), own);
    ASSERT_TRUE(waitForRequests(kDeleteOp, 1));
    // The identifier is the one the upload's answer gave, so the viewer deletes new pictures the
    // same way as stored ones.
    EXPECT_EQ(hall.lastField(kDeleteOp, "clid"), "U1");
    EXPECT_TRUE(screen->data()[0].pictures.empty());
    EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 1);
}

TEST_F(ApplyDetailTest, ASubmissionAlertsAndReturnsToTheHallScreenWhenThereIsOne) {
    hall.answer(kSubmitOp, FakeHallServer::confirmed());
    // It lies directly under the screen, so the button of the success alert has a controller of
    // the right class to return to.
    auto hallScreen = std::make_shared<apply_detail_hall::KQ_ZWTMainViewController>();
    auto screen = open(0, FakeHallServer::flag(1, kTwoMaterials), hallScreen);
    // Sent although no material has a picture.
    ASSERT_TRUE(driver.tap(screen->bottomView()->middleButton()).ok());
    ASSERT_TRUE(waitForRequests(kSubmitOp, 1));
    // The submission names the application as sxid even on a new one, whose load called the same
    // value F_GUID.
    EXPECT_EQ(hall.requests(kSubmitOp)[0].body, "userToken=tok9F2c&sxid=G1&pos=380702");
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "申报上传成功,可以在[我的查询]中查看您的申报哦~");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"返回首页"});
    ASSERT_TRUE(driver.pressAlertButton("返回首页").ok());
    // The pop is animated, so the clock has to move before the top controller is checked.
    advance(1);
    EXPECT_EQ(navigation->topViewController(), hallScreen);
}

TEST_F(ApplyDetailTest, WithoutTheHallScreenASubmissionStaysAndARefusalShowsWhy) {
    // The controller below is a plain one. Going back a single step would reach it, so staying on
    // top shows that the return looks for the hall screen and not just for the previous one.
    auto screen = open(1, FakeHallServer::flag(1, kStoredPictures), std::make_shared<ui::ViewController>());
    hall.answer(kSubmitOp, FakeHallServer::resultFalse());
    screen->middleButtonDidClick();
    ASSERT_TRUE(waitForRequests(kSubmitOp, 1));
    // The alert with its way back belongs to a confirmed submission only; an unconfirmed one
    // leaves the user on the list with a message.
    EXPECT_FALSE(ui::Driver::frontDialog());
    EXPECT_EQ(toasts(), std::vector<std::string>{"服务器未对接成功,请重试..."});

    hall.answer(kSubmitOp, FakeHallServer::confirmed());
    screen->middleButtonDidClick();
    // Two counts the refused submission as well, since the requests were not cleared in between.
    ASSERT_TRUE(waitForRequests(kSubmitOp, 2));
    ASSERT_TRUE(driver.pressAlertButton("返回首页").ok());
    advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);
}

}  // namespace
