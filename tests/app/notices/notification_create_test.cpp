// The composer: its rows, receivers in both modes, the send time, the
// picture, the voice recorder and the keyboard.
#include <gtest/gtest.h>

#include "app/contacts/choosers/kq_contact_group_custom_view_controller.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "tests/app/notices/composer_fixture.h"

namespace {

using Composer = KQ_NotificationCreateViewController;

// Fixture for the composer's tests, adding two shortcuts to ComposerTest. One reads a row's title
// through the table's data source call, the other plays the system's part by posting keyboard
// notifications. Each test calls open() first, since composer is dereferenced without a check
// afterwards.
class NotificationCreateTest : public ComposerTest {
protected:
    // Asks the composer for the cell directly instead of searching the table's visible cells, then
    // finds the title by its tag. A cell without that label gives "", so the comparison fails with
    // readable text instead of a null dereference. The cell itself has to exist.
    std::string rowTitle(int row) {
        auto cell = composer->tableViewCellForRowAtIndexPath(*composer->tableview(), {0, row});
        auto title = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(Composer::kTitleTag));
        return title ? title->text() : "";
    }
    // Posts a show or hide notification with the end frame of a keyboard docked to the bottom
    // edge. On a 568 point high screen, a height of 216 gives a frame starting at y = 352. The
    // hide notification carries the same frame, so the composer has to go by the notification's
    // name and not by the frame.
    void keyboard(bool show, ui::Float height) {
        const ui::Rect screen = ui::Screen::main().bounds();
        platform::Value info = platform::Value::object(
            {{ui::kKeyboardFrameEndUserInfoKey,
              ui::Keyboard::frameValue(ui::Rect(0, screen.height() - height, screen.width(), height))}});
        platform::NotificationCenter::defaultCenter().post(
            show ? ui::kKeyboardWillShowNotification : ui::kKeyboardWillHideNotification, {}, info);
        // A second of test time passes before the caller looks at the table, so the frame it reads
        // is the settled one.
        advance(1);
    }
};

TEST_F(NotificationCreateTest, TheRowsOfAFreshNotice) {
    ASSERT_TRUE(open());
    EXPECT_EQ(composer->getTitle(), "新增通知");
    EXPECT_EQ(composer->pageName(), "通知-创建页面");
    auto& table = *composer->tableview();
    EXPECT_EQ(table.frame(), ui::Rect(0, 0, 320, 568 - 64));
    EXPECT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(composer->tableViewHeightForRowAtIndexPath(table, {0, row}), 50);
    EXPECT_EQ(composer->tableViewHeightForRowAtIndexPath(table, {1, 0}), 120);
    EXPECT_EQ(composer->tableViewHeightForHeaderInSection(table, 1), 30);
    EXPECT_EQ(rowTitle(0), "接收人");
    EXPECT_EQ(rowTitle(1), "发送时间");
    EXPECT_EQ(rowTitle(2), "附件");
    EXPECT_EQ(composer->numLabel()->text(), "0人");
    EXPECT_EQ(composer->timeTypeLabel()->text(), "立即发送");
    const ui::Size clip = composer->attachmentView()->image()->size();
    // The expected frame is worked out from the picture's own size, so another icon doesn't break
    // the test. It ends 18 points short of the right edge and is centred on the middle of the 50
    // point row: a 20 by 20 icon would sit at (282, 15).
    EXPECT_EQ(composer->attachmentView()->frame(), ui::Rect(320 - clip.width - 18, 25 - clip.height / 2, clip.width, clip.height));
    EXPECT_EQ(composer->recordButton()->tag(), Composer::kReady);
    // 130 points remain on either side of the 60 point button, which centres it across the 320
    // point width.
    EXPECT_EQ(composer->recordButton()->frame(), ui::Rect(130, 30, 60, 60));
    EXPECT_EQ(composer->promptLabel()->text(), "按下开始");
    EXPECT_TRUE(composer->recordTimeLabel()->isHidden());
    EXPECT_TRUE(composer->deleteButton()->isHidden());
    // The text view keeps a margin of 5 points on each side of a 320 by 120 area, 120 being the
    // height expected above for the row of section 1.
    EXPECT_EQ(composer->textView()->frame(), ui::Rect(5, 5, 310, 110));
    EXPECT_TRUE(composer->sorceArray().empty());
}

TEST_F(NotificationCreateTest, GroupModeStartsWithTheMembersOnce) {
    ASSERT_TRUE(open("g1"));
    EXPECT_TRUE(composer->isGourp());
    EXPECT_EQ(composer->sorceArray(), (std::vector<std::string>{kAccount, "10002", "10003", "10004", "10005"}));
    // In group mode both arrays hold the same members. They differ after the contacts-and-groups
    // chooser has answered, where sorceSArray keeps just the contacts picked directly.
    EXPECT_EQ(composer->sorceSArray(), composer->sorceArray());
    EXPECT_EQ(composer->numLabel()->text(), "5人");

    // The receivers row opens the member picker with them ticked.
    ASSERT_TRUE(ui::Driver().selectRow(composer->tableview(), {0, 0}).ok());
    advance(1);
    auto picker = std::dynamic_pointer_cast<KQ_GroupMemberViewController>(top());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isSelectAll());
    EXPECT_EQ(picker->group().groupId, "g1");
    // The picker's list has six entries while the composer holds five receivers, so the two sizes
    // must not be expected to match. The ticks are compared with the composer's five.
    EXPECT_EQ(picker->memberArray().size(), 6u);
    EXPECT_EQ(picker->selectedContacts(), composer->sorceArray());
    // Its answer replaces the receivers.
    EXPECT_TRUE(composer->viewController(std::vector<std::string>{"10004"}, "g1"));
    // The four other members are gone from both arrays, so the answer is not merged with the
    // earlier receivers.
    EXPECT_EQ(composer->sorceArray(), std::vector<std::string>{"10004"});
    EXPECT_EQ(composer->sorceSArray(), std::vector<std::string>{"10004"});
    EXPECT_EQ(composer->numLabel()->text(), "1人");
}

TEST_F(NotificationCreateTest, BothChoosersAnswersReplaceTheReceivers) {
    ASSERT_TRUE(open());
    // The contacts-and-groups chooser: contacts first, then the groups'
    // members not among them; the user's own account stays.
    KQ_ContactGroupCustomViewController chooser;
    // The overlaps are deliberate. After the contacts a and b, g1 adds c and the user's account
    // because b is already there, and g2 adds d for the same reason. That makes five receivers out
    // of seven ids.
    const GroupSelection groups{{"g1", {"b", "c", kAccount}}, {"g2", {"d", "b"}}};
    EXPECT_TRUE(composer->viewControllerDidFinishSelectedSources(chooser, {"a", "b"}, groups));
    EXPECT_EQ(composer->sorceArray(), (std::vector<std::string>{"a", "b", "c", kAccount, "d"}));
    EXPECT_EQ(composer->sorceSArray(), (std::vector<std::string>{"a", "b"}));
    // The groups are kept exactly as picked, repeated members included, because the chooser is
    // later restored from this map and from sorceSArray, not from the flattened list.
    EXPECT_EQ(composer->groupSorceDic(), groups);
    EXPECT_EQ(composer->numLabel()->text(), "5人");

    // Reopened, the chooser starts from what the composer holds.
    ASSERT_TRUE(ui::Driver().selectRow(composer->tableview(), {0, 0}).ok());
    advance(1);
    auto shown = std::dynamic_pointer_cast<KQ_ContactGroupCustomViewController>(top());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->selectedContacts(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(shown->groupSelect(), groups);
    navigation->popViewController(false);
    settle();

    // A second answer replaces the first entirely.
    EXPECT_TRUE(composer->viewControllerDidFinishSelectedSources(chooser, {"e"}, {}));
    // The empty group map matters here: if the earlier groups were still counted, c, the account
    // and d would appear after e.
    EXPECT_EQ(composer->sorceArray(), std::vector<std::string>{"e"});
    EXPECT_EQ(composer->numLabel()->text(), "1人");
}

TEST_F(NotificationCreateTest, TheSendTimeRow) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(ui::Driver().selectRow(composer->tableview(), {0, 1}).ok());
    advance(1);
    auto chooser = std::dynamic_pointer_cast<KQ_SendTypeViewController>(top());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->sendState(), 0);
    EXPECT_EQ(chooser->time(), "立即发送");
    // The composer is called directly, as the chooser would call it, so the test doesn't depend on
    // the chooser's own controls.
    composer->selectedSendState(1, "2015-05-01 15:30");
    EXPECT_EQ(composer->timeTypeLabel()->text(), "2015-05-01 15:30");
    EXPECT_EQ(composer->sendState(), 1);
    // State 0 is passed together with a date on purpose. The state decides what the row shows, so
    // the date is ignored and the label returns to immediate sending.
    composer->selectedSendState(0, "2015-05-01 15:30");
    EXPECT_EQ(composer->timeTypeLabel()->text(), "立即发送");
    EXPECT_EQ(composer->sendState(), 0);
}

TEST_F(NotificationCreateTest, APictureFromTheLibraryReplacesTheLastOne) {
    ASSERT_TRUE(open());
    // Remembered before the first pick to show that a picture of another size is fitted into the
    // icon's frame and doesn't resize the view.
    const ui::Rect frame = composer->attachmentView()->frame();
    pickPicture(8);
    ASSERT_TRUE(composer->selectedImage());
    EXPECT_EQ(composer->attachmentView()->image(), composer->selectedImage());
    EXPECT_EQ(composer->attachmentView()->frame(), frame);
    const auto first = composer->selectedImage();
    // A different size from the first picture, so that the width alone tells which of the two the
    // composer holds, here and after the cancelled picker below.
    pickPicture(16);
    EXPECT_NE(composer->selectedImage(), first);
    EXPECT_EQ(composer->selectedImage()->size().width, 16);

    // Without a camera, "拍照" does nothing; a cancelled picker changes nothing.
    platform::ImagePicker::setSourceAvailable(platform::ImagePickerSource::Camera, false);
    ui::Driver driver;
    ASSERT_TRUE(driver.selectRow(composer->tableview(), {0, 2}).ok());
    ASSERT_TRUE(driver.pressAlertButton("拍照").ok());
    advance(1);
    EXPECT_FALSE(platform::ImagePicker::presented());
    ASSERT_TRUE(driver.selectRow(composer->tableview(), {0, 2}).ok());
    ASSERT_TRUE(driver.pressAlertButton("从相册中选取").ok());
    advance(1);
    ASSERT_TRUE(platform::ImagePicker::presented());
    ASSERT_TRUE(platform::ImagePicker::presented()->cancel());
    advance(1);
    // Still the second picture: cancelling neither clears the selection nor brings back the first.
    EXPECT_EQ(composer->selectedImage()->size().width, 16);
}

TEST_F(NotificationCreateTest, TheRecordersStates) {
    ASSERT_TRUE(open());
    platform::AudioInput::pushTone(440, 5, 8000);
    // One tap on the recorder and what the screen must show right after it. An empty string stands
    // for a hidden label.
    struct Step {
        const char* name;
        double wait;   // seconds before the tap
        int state;     // after the tap
        const char* prompt;  // "" hidden
        bool deleteShown;
        const char* time;  // "" hidden
    };
    // The steps run on one composer and build on each other, so their order can't change. The time
    // stays at "3s" during playback because it gives the clip's length and not the playing
    // position, and the delete button appears once there is a clip.
    const Step steps[] = {
        {"start", 0, Composer::kRecording, "按下结束", false, "0s"},
        {"stop after 3 s", 3, Composer::kRecorded, "", true, "3s"},
        {"play", 0, Composer::kPlaying, "", true, "3s"},
        {"pause", 1, Composer::kPaused, "", true, "3s"},
        {"resume", 0, Composer::kPlaying, "", true, "3s"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        advance(s.wait);
        tapRecorder();
        EXPECT_EQ(composer->recorderState(), s.state);
        // A hidden label counts as "", whatever text it still holds, so leftover text behind a
        // hidden label doesn't fail a step.
        EXPECT_EQ(composer->promptLabel()->isHidden() ? "" : composer->promptLabel()->text(), s.prompt);
        EXPECT_EQ(composer->deleteButton()->isHidden(), !s.deleteShown);
        EXPECT_EQ(composer->recordTimeLabel()->isHidden() ? "" : composer->recordTimeLabel()->text(), s.time);
    }
    EXPECT_EQ(composer->recordTime(), 3);
    EXPECT_EQ(composer->recordButton()->imageForState(ui::ControlState::Normal)->name(), "btn_audio_pause.png");
    // The clip plays to its end.
    advance(5);
    // Five seconds outlast the whole 3 second clip, so playback has ended by itself without
    // another tap. The state returns to recorded, ready to play again, and not to ready.
    EXPECT_EQ(composer->recorderState(), Composer::kRecorded);
    EXPECT_EQ(composer->recordButton()->imageForState(ui::ControlState::Normal)->name(), "btn_audio_play.png");

    // Delete: back to ready.
    composer->deleteButtonAction();
    EXPECT_EQ(composer->recorderState(), Composer::kReady);
    EXPECT_EQ(composer->recordTime(), 0);
    EXPECT_TRUE(composer->recordTimeLabel()->isHidden());
    // The text is reset even though the label is hidden, so the next recording doesn't begin by
    // showing the old "3s".
    EXPECT_EQ(composer->recordTimeLabel()->text(), "0s");
    EXPECT_EQ(composer->promptLabel()->text(), "按下开始");
    EXPECT_FALSE(composer->promptLabel()->isHidden());
    EXPECT_TRUE(composer->deleteButton()->isHidden());

    // Stopped before the first tick: no clip.
    tapRecorder();
    advance(0.5);
    tapRecorder();
    // The state moves on to recorded although less than a second passed. Only recordTime being 0
    // sets this apart from a recording with a usable clip.
    EXPECT_EQ(composer->recorderState(), Composer::kRecorded);
    EXPECT_EQ(composer->recordTime(), 0);
}

TEST_F(NotificationCreateTest, ARecordingStopsByItselfAtThirtySeconds) {
    ASSERT_TRUE(open());
    // The tone is made longer than the limit, so it is the recorder that ends the clip and not the
    // input running out.
    platform::AudioInput::pushTone(440, 40, 8000);
    tapRecorder();
    advance(29);
    EXPECT_EQ(composer->recorderState(), Composer::kRecording);
    EXPECT_EQ(composer->recordTimeLabel()->text(), "29s");
    // This brings the total to 34 seconds with no second tap. The recorded time must be 30 and not
    // 34.
    advance(5);
    EXPECT_EQ(composer->recorderState(), Composer::kRecorded);
    EXPECT_EQ(composer->recordTime(), 30);
    EXPECT_EQ(composer->recordTimeLabel()->text(), "30s");
    EXPECT_FALSE(composer->deleteButton()->isHidden());
    EXPECT_EQ(composer->recordButton()->imageForState(ui::ControlState::Normal)->name(), "btn_audio_play.png");
    const auto clip = platform::readWavFile(Composer::recordPath());
    ASSERT_TRUE(clip);
    // The file is measured as well as the counter, with a tenth of a second allowed, since sound
    // arrives in blocks and need not end exactly on the limit.
    EXPECT_NEAR(clip->duration(), 30, 0.1);
}

TEST_F(NotificationCreateTest, TheTableMakesRoomForTheKeyboard) {
    ASSERT_TRUE(open());
    struct Step {
        bool show;
        ui::Float keyboard;
        ui::Float tableHeight;
        int stored;
    };
    // The table has 504 points without a keyboard and 288 above one of 216. At 252 it shrinks to
    // 252, yet the stored height stays 216. At 200 the stored 216 wins, giving 288 again. Each
    // step starts from what the previous one left.
    const Step steps[] = {
        {true, 216, 568 - 64 - 216, 216},
        {true, 252, 568 - 64 - 252, 216},  // a taller one shrinks it more
        {true, 200, 568 - 64 - 216, 216},  // a lower one keeps the first height
        {false, 200, 568 - 64, 216},
        {false, 200, 568 - 64, 216},       // hiding twice changes nothing
    };
    for (const auto& s : steps) {
        keyboard(s.show, s.keyboard);
        EXPECT_EQ(composer->tableview()->frame().height(), s.tableHeight);
        EXPECT_EQ(composer->keyboardHeight(), s.stored);
        EXPECT_EQ(composer->keyboardIsShowing(), s.show);
    }
    // Still heard with another screen over it, and after coming back.
    push(std::make_shared<ui::ViewController>());
    // The composer is covered here, so it must keep observing while off screen. 230 is above the
    // stored 216, so the new height is the one that counts.
    keyboard(true, 230);
    EXPECT_EQ(composer->tableview()->frame().height(), 568 - 64 - 230);
    navigation->popViewController(false);
    settle();
    keyboard(false, 230);
    EXPECT_EQ(composer->tableview()->frame().height(), 568 - 64);
}

}  // namespace
