#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/file_transfer_manager.h"
#include "app/common/kq_base_view_controller.h"
#include "app/contacts/choosers/kq_contact_group_custom_view_controller.h"
#include "app/contacts/groups/kq_group_member_view_controller.h"
#include "app/notices/notifications/kq_send_type_view_controller.h"
#include "platform/camera/image_picker.h"
#include "platform/media/audio_player.h"
#include "platform/media/audio_recorder.h"
#include "platform/messaging/group.h"
#include "platform/ui/image.h"
#include "platform/ui/table_view.h"

namespace platform {
class Timer;
struct Notification;
}  // namespace platform
namespace ui {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace ui

// "新增通知": a notice to chosen receivers, sent now or at a chosen time,
// with up to 300 characters, one picture and one voice clip of at most 30
// seconds. Opened plainly it chooses receivers among contacts and groups;
// with isGourp and a group it starts with that group's members and offers
// the member picker. "发送" uploads the picture, then the voice clip (each
// upload's report starts the send again), then posts the notice; uploads
// that succeeded are kept for a later attempt until a new picture or a new
// clip replaces them. Going back discards everything. Main thread.
class KQ_NotificationCreateViewController : public KQ_BaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate,
                                            public KQ_SendTypeViewControllerDelegate,
                                            public KQ_ContactGroupCustomDelegate,
                                            public KQ_GroupMemberViewDelegate,
                                            public platform::ImagePickerDelegate,
                                            public platform::AudioPlayerDelegate,
                                            public platform::AudioRecorderDelegate,
                                            public FileTransferManagerDelegate {
public:
    // The recorder button's tag is its state.
    enum RecorderState { kReady = 1010, kRecording = 1011, kRecorded = 1012, kPlaying = 1013, kPaused = 1014 };
    static constexpr int kMaxRecordSeconds = 30;
    static constexpr size_t kMaxTextLength = 300;  // UTF-16 units
    static constexpr int kTitleTag = 100;
    static constexpr int kAttachmentTag = 1122;
    static constexpr const char* kRecordFile = "selfRecord.wav";
    static constexpr const char* kAmrFile = "myselfRecord.amr";
    static constexpr const char* kMp3File = "myselfRecord.mp3";
    static constexpr double kBackDelay = 0.5;
    static constexpr double kKeyboardAnimation = 0.3;

    KQ_NotificationCreateViewController();
    ~KQ_NotificationCreateViewController() override;

    // Group mode, set by the opener before the view loads.
    bool isGourp() const { return isGourp_; }
    void setIsGourp(bool group) { isGourp_ = group; }
    const platform::im::Group& group() const { return group_; }
    void setGroup(platform::im::Group group) { group_ = std::move(group); }

    const std::vector<std::string>& sorceArray() const { return sorceArray_; }
    const std::vector<std::string>& sorceSArray() const { return sorceSArray_; }
    const GroupSelection& groupSorceDic() const { return groupSorceDic_; }
    int sendState() const { return sendState_; }
    const ui::ImagePtr& selectedImage() const { return selectedImage_; }
    int recordTime() const { return recordTime_; }
    int recorderState() const;
    int keyboardHeight() const { return keyboardHeight_; }
    bool keyboardIsShowing() const { return keyboardIsShowing_; }
    bool isSend() const { return isSend_; }
    bool isUploadImage() const { return isUploadImage_; }
    bool isUploadRecord() const { return isUploadRecord_; }
    const std::string& imageAddress() const { return imageAddress_; }
    const std::string& fileAddress() const { return fileAddress_; }
    // The recording's file and its conversions, in the temporary folder.
    static std::string recordPath();
    static std::string amrPath();
    static std::string mp3Path();

    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::Label>& numLabel() const { return numLabel_; }
    const std::shared_ptr<ui::Label>& timeTypeLabel() const { return timeTypeLabel_; }
    const std::shared_ptr<ui::ImageView>& attachmentView() const { return attachmentView_; }
    const std::shared_ptr<ui::Button>& recordButton() const { return recordButton_; }
    const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<ui::Label>& recordTimeLabel() const { return recordTimeLabel_; }
    const std::shared_ptr<ui::Label>& promptLabel() const { return promptLabel_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }

    void viewDidLoad() override;

    // "%d人" with the count of receivers.
    void setNumLabelContent();
    // The recorder button's tap, by its state.
    void recordAction();
    void deleteButtonAction();
    void recordTimeTick();
    // The picture sheet's buttons: 0 "拍照", 1 "从相册中选取", else cancel.
    void pictureSheetButton(int index);

    // --- Sending ---
    void sendNotification();
    void transformWAVToAMR();
    // The unreached MP3 form of the clip (LAME), uploaded like the AMR one.
    bool transformCAFToMP3();

    // --- Delegates ---
    void selectedSendState(int sendState, const std::string& selectedTime) override;
    bool viewControllerDidFinishSelectedSources(KQ_ContactGroupCustomViewController& chooser,
                                                const std::vector<std::string>& accounts,
                                                const GroupSelection& groups) override;
    bool viewController(const std::vector<std::string>& accounts, const std::string& groupId) override;
    void imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) override;
    void imagePickerDidCancel(platform::ImagePicker& picker) override;
    void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;
    void requestFinished(const platform::Value& key, const std::optional<std::string>& fileAddress) override;
    void requestFailed(const platform::Value& key, const FileTransferError& errorReason) override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void initData();
    void initView();
    void buildCells();
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);
    void openReceivers();
    void openSendTime();
    void showPictureSheet();
    void presentPicker(platform::ImagePickerSource source);
    void startRecording();
    void stopRecording();
    // The button shows the state's picture and carries it as its tag.
    void setRecorderState(int state);
    std::vector<SessionModel> groupMembers() const;
    void failUpload();
    void sendFailed(const std::string& message);
    void postNotice();

    bool isGourp_ = false;
    platform::im::Group group_;
    std::vector<std::string> sorceArray_;
    std::vector<std::string> sorceSArray_;
    GroupSelection groupSorceDic_;
    int sendState_ = 0;
    ui::ImagePtr selectedImage_;
    int recordTime_ = 0;
    int keyboardHeight_ = 0;
    bool keyboardIsShowing_ = false;
    std::vector<std::string> titleArray_;
    ui::ImagePtr recordImag_, recordPauseImg_, playImg_, pauseImg_;
    std::shared_ptr<platform::AudioRecorder> recorder_;
    std::shared_ptr<platform::AudioPlayer> player_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::ImagePicker> picker_;

    // Send state.
    bool isSend_ = false;
    bool isUploadImage_ = false;
    bool isUploadRecord_ = false;
    bool isUploadIing_ = false;
    bool isUploadRing_ = false;
    std::string imageAddress_;
    std::string fileAddress_;

    std::shared_ptr<ui::TableView> tableview_;
    std::vector<std::vector<std::shared_ptr<ui::TableViewCell>>> cells_;
    std::shared_ptr<ui::Label> numLabel_;
    std::shared_ptr<ui::Label> timeTypeLabel_;
    std::shared_ptr<ui::ImageView> attachmentView_;
    std::shared_ptr<ui::Button> recordButton_;
    std::shared_ptr<ui::Button> deleteButton_;
    std::shared_ptr<ui::Label> recordTimeLabel_;
    std::shared_ptr<ui::Label> promptLabel_;
    std::shared_ptr<ui::TextView> textView_;
};
