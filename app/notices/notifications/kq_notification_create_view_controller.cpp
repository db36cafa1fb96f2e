// The composer: loading, the table, the receivers, the send time, the
// picture and the keyboard. The recorder and the send step have files of
// their own.
#include "app/notices/notifications/kq_notification_create_view_controller.h"

#include <algorithm>

#include "app/common/navigation_item_ex.h"
#include "app/contacts/chat_db_manager.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/timer.h"
#include "platform/store/sandbox.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_view.h"

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
constexpr ui::Color kGrey = ui::Color::rgb(153, 153, 153);

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, ui::Float size, ui::Color colour, ui::TextAlignment alignment) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(colour);
    l->setTextAlignment(alignment);
    return l;
}

ui::Float screenHeight() { return ui::Screen::main().bounds().height(); }

}  // namespace

KQ_NotificationCreateViewController::KQ_NotificationCreateViewController() = default;

// The three clean-ups cover what this object registered elsewhere: the upload delegate, the
// keyboard observers and the repeating timer.
KQ_NotificationCreateViewController::~KQ_NotificationCreateViewController() {
    // Uploads still running report to nobody; the keyboard's notices stop.
    FileTransferManager::removeDelegate(this);
    // The same pointer that initView passed to addObserver, so both keyboard observers go with one
    // call.
    platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
    if (timer_) timer_->invalidate();
}

std::string KQ_NotificationCreateViewController::recordPath() { return platform::Sandbox::tmpPath() + "/" + kRecordFile; }
std::string KQ_NotificationCreateViewController::amrPath() { return platform::Sandbox::tmpPath() + "/" + kAmrFile; }
std::string KQ_NotificationCreateViewController::mp3Path() { return platform::Sandbox::tmpPath() + "/" + kMp3File; }

// Before buildCells has made the button there is no stored state, and the recorder counts as
// ready.
int KQ_NotificationCreateViewController::recorderState() const { return recordButton_ ? recordButton_->tag() : kReady; }

// initData has to come before initView, because buildCells reads the row titles and the record
// image it sets. The group's members are added last, when the count label exists.
void KQ_NotificationCreateViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initData();
    initView();
    if (isGourp_) {
        // A notice written from a group starts with its members chosen. They go into both lists:
        // sorceArray_ is counted and sent, sorceSArray_ is what the choosers open with.
        for (const auto& member : groupMembers()) {
            const std::string account = member.user_account.value_or("");
            // An account listed twice is taken once, so the count on the row matches the receivers
            // sent.
            if (contains(sorceArray_, account)) continue;
            sorceArray_.push_back(account);
            sorceSArray_.push_back(account);
        }
        setNumLabelContent();
    }
}

// Prepares what the views and the recorder need but touches no view itself.
void KQ_NotificationCreateViewController::initData() {
    sorceArray_.reserve(10);
    titleArray_ = {"接收人", "发送时间", "附件"};
    recordImag_ = ui::Image::named("btn_audio_recording.png");
    recordPauseImg_ = ui::Image::named("recording_button.png");
    playImg_ = ui::Image::named("btn_audio_play.png");
    pauseImg_ = ui::Image::named("btn_audio_pause.png");
    sendState_ = 0;
    // One recorder serves the whole life of the screen, and each recording uses the same path.
    // 8000 samples of 2 bytes on one channel make 16000 bytes a second, so a full 30 seconds is
    // about 480000 bytes of sound.
    recorder_ = platform::AudioRecorder::create(recordPath(), platform::RecorderSettings{
                                                                  .encoding = platform::AudioEncoding::LinearPCM,
                                                                  .sampleRate = 8000,
                                                                  .channels = 1,
                                                                  .bitsPerSample = 16,
                                                              });
    if (recorder_) recorder_->setDelegate(sharedAs<KQ_NotificationCreateViewController>());
    // The receivers' chooser reads the buddy list: fetch it when there is none.
    if (auto client = platform::im::Client::shared())
        if (client->buddies().buddyList().empty()) client->buddies().fetchBuddyList([](const auto&, const auto&) {});
}

// Closures held by the bar buttons and the notification centre take the screen weakly, so that
// they do not keep it alive and the destructor can run.
void KQ_NotificationCreateViewController::initView() {
    auto self = sharedAs<KQ_NotificationCreateViewController>();
    std::weak_ptr<KQ_NotificationCreateViewController> weak = self;
    setTitle("新增通知");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->sendNotification();
    }, std::string("发送"));
    // The same 64 is taken off in keyboardShow and keyboardHide; the three have to change
    // together, or the table comes back from the keyboard with another height.
    tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, view()->bounds().width(), screenHeight() - 64),
                                                 ui::TableViewStyle::Plain);
    tableview_->setSectionHeaderHeight(0);
    tableview_->setBackgroundColor(kBackground);
    // The rows are built before the data source is set, so the table finds them when it first
    // asks.
    buildCells();
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);
    auto& centre = platform::NotificationCenter::defaultCenter();
    // Registered under this object's address, which the destructor uses to remove them.
    centre.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardShow(n);
    });
    centre.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardHide(n);
    });
}

// The rows keep their views (the recorder, the text) for the screen's life.
void KQ_NotificationCreateViewController::buildCells() {
    // Fills cells_ in the shape the table methods report: three rows in section 0 and one each in
    // sections 1 and 2. A row added here needs the row count, the heights and the selection switch
    // changed as well.
    const ui::Float width = view()->bounds().width();
    std::weak_ptr<KQ_NotificationCreateViewController> weak = sharedAs<KQ_NotificationCreateViewController>();
    // Starts from three empty sections, so a second call would replace the rows instead of adding
    // to them.
    cells_.assign(3, {});
    for (int row = 0; row < 3; ++row) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        // The picture row has no arrow, since its right edge holds the attachment image.
        cell->setAccessoryType(row == 2 ? ui::TableViewCellAccessoryType::None
                                        : ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto title = label(ui::Rect(15, 15, 100, 20), 16, kGrey, ui::TextAlignment::Left);
        title->setTag(kTitleTag);
        title->setText(titleArray_[row]);
        cell->contentView()->addSubview(title);
        if (row == 0) {
            // Starts at 100, beside the title, and ends 30 before the right edge to leave room for
            // the arrow: on a width of 320 it spans 100 to 290.
            numLabel_ = label(ui::Rect(100, 15, width - 130, 20), 14, kGrey, ui::TextAlignment::Right);
            numLabel_->setText("0人");
            cell->contentView()->addSubview(numLabel_);
        } else if (row == 1) {
            timeTypeLabel_ = label(ui::Rect(100, 15, width - 130, 20), 16, ui::Color::rgb(73, 73, 73), ui::TextAlignment::Right);
            timeTypeLabel_->setText("立即发送");
            cell->contentView()->addSubview(timeTypeLabel_);
        } else {
            auto icon = ui::Image::named("attachment.png");
            // A missing icon gives a size of zero, so the frame below can still be worked out.
            const ui::Size size = icon ? icon->size() : ui::Size(0, 0);
            // Keeps 18 free on the right and centres the icon in the row's height of 50: a 20 by
            // 20 icon on a width of 320 lands at x 282, y 15.
            attachmentView_ = std::make_shared<ui::ImageView>(
                ui::Rect(width - size.width - 18, 25 - size.height / 2, size.width, size.height));
            attachmentView_->setTag(kAttachmentTag);
            attachmentView_->setImage(icon);
            attachmentView_->setContentMode(ui::ContentMode::ScaleAspectFit);
            cell->contentView()->addSubview(attachmentView_);
        }
        cells_[0].push_back(cell);
    }

    auto recorderCell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    recorderCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto recorderView = std::make_shared<ui::View>(ui::Rect(0, 0, width, 120));
    recorderView->setBackgroundColor(ui::Color::clear());
    recordTimeLabel_ = label(ui::Rect(0, 5, width, 20), 17, ui::Color::black(), ui::TextAlignment::Center);
    recordTimeLabel_->setText("0s");
    recordTimeLabel_->setHidden(true);
    recorderView->addSubview(recordTimeLabel_);
    // Centred by taking half its width of 60 off the middle: on a width of 320 it starts at 130.
    recordButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width / 2 - 30, 30, 60, 60));
    recordButton_->setBackgroundImage(ui::Image::named("btn_bg_normal.png"), ui::ControlState::Normal);
    recordButton_->setBackgroundImage(ui::Image::named("btn_bg_press.png"), ui::ControlState::Selected);
    recordButton_->setImage(recordImag_, ui::ControlState::Normal);
    recordButton_->setTag(kReady);
    recordButton_->setAccessibilityLabel(std::string("录音"));
    // The screen owns the button and the button owns this closure, so a strong reference here
    // would be a cycle that keeps both alive.
    recordButton_->addAction(
        [weak] {
            if (auto screen = weak.lock()) screen->recordAction();
        },
        ui::ControlEvents::TouchUpInside);
    recorderView->addSubview(recordButton_);
    promptLabel_ = label(ui::Rect(0, 95, width, 20), 14, kGrey, ui::TextAlignment::Center);
    promptLabel_->setText("按下开始");
    recorderView->addSubview(promptLabel_);
    // Lies on the same line as the prompt, so only one of the two is shown: stopRecording swaps
    // the prompt for this button and deleteButtonAction swaps them back.
    deleteButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width / 2 - 10, 95, 20, 20));
    deleteButton_->setImage(ui::Image::named("btn_del_normal.png"), ui::ControlState::Normal);
    deleteButton_->setImage(ui::Image::named("btn_del_press.png"), ui::ControlState::Selected);
    deleteButton_->setAccessibilityLabel(std::string("删除录音"));
    deleteButton_->setHidden(true);
    deleteButton_->addAction(
        [weak] {
            if (auto screen = weak.lock()) screen->deleteButtonAction();
        },
        ui::ControlEvents::TouchUpInside);
    recorderView->addSubview(deleteButton_);
    recorderCell->contentView()->addSubview(recorderView);
    cells_[1].push_back(recorderCell);

    auto textCell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    textCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // 110 high with 5 above and below, which fills the row height of 120.
    textView_ = std::make_shared<ui::TextView>(ui::Rect(5, 5, width - 10, 110));
    textView_->setScrollEnabled(false);
    textView_->setEditable(true);
    textView_->setFont(ui::Font::named("Arial", 16));
    textView_->setTextAlignment(ui::TextAlignment::Left);
    textView_->setTextColor(ui::Color::black());
    textCell->contentView()->addSubview(textView_);
    cells_[2].push_back(textCell);
}

// Shows the size of sorceArray_, the list that is sent, so each change to that list has to be
// followed by a call here.
void KQ_NotificationCreateViewController::setNumLabelContent() {
    if (numLabel_) numLabel_->setText(std::to_string(sorceArray_.size()) + "人");
}

// Read from the local chat database on each call; a group it has no answer for gives an empty
// list, not an error.
std::vector<SessionModel> KQ_NotificationCreateViewController::groupMembers() const {
    return ChatDBManager::getChatDBManager().getGroupMembersByGroupId(group_.groupId).value_or(std::vector<SessionModel>{});
}

// --- Table ---

int KQ_NotificationCreateViewController::numberOfSectionsInTableView(ui::TableView&) { return 3; }

// Must agree with the number of cells buildCells puts into each section.
int KQ_NotificationCreateViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? 3 : 1;
}

std::shared_ptr<ui::TableViewCell> KQ_NotificationCreateViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // An index outside the built rows gets a blank cell instead of reading past the vectors; the
    // section is tested before it is used to look up the row.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(cells_.size()) || indexPath.row < 0 ||
        indexPath.row >= static_cast<int>(cells_[indexPath.section].size()))
        return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    return cells_[indexPath.section][indexPath.row];
}

ui::Float KQ_NotificationCreateViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& indexPath) {
    // 120 is also the height of the recorder's view and of the text field with its margins, so
    // these sizes change together.
    return indexPath.section == 0 ? 50 : 120;
}

ui::Float KQ_NotificationCreateViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    // 30 matches the header view built below; section 0 has no header view and gets next to no
    // space.
    return section == 0 ? 0.1 : 30;
}

ui::Float KQ_NotificationCreateViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }

std::shared_ptr<ui::View> KQ_NotificationCreateViewController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                              int section) {
    // The first section goes without a header because its rows carry their own titles.
    if (section == 0) return nullptr;
    const ui::Float width = view()->bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 30));
    header->setBackgroundColor(kBackground);
    auto title = label(ui::Rect(15, 0, width - 30, 30), 14, kGrey, ui::TextAlignment::Left);
    title->setText(section == 1 ? "语音" : "文字");
    header->addSubview(title);
    return header;
}

void KQ_NotificationCreateViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
    // Taken off at once, so the row is not still marked when the user comes back from a chooser.
    table.deselectRow(indexPath, true);
    // The recorder and text rows handle touches through their own views, so a tap on the rest of
    // them does nothing.
    if (indexPath.section != 0) return;
    switch (indexPath.row) {
    case 0: openReceivers(); break;
    case 1: openSendTime(); break;
    case 2: showPictureSheet(); break;
    default: break;
    }
}

// --- Receivers ---

void KQ_NotificationCreateViewController::openReceivers() {
    // The screen pushes one of two choosers: the member list for a notice written from a group,
    // the contacts otherwise. Both open with sorceSArray_ and report back through a delegate
    // method that replaces the lists.
    auto navigation = navigationController();
    if (!navigation) return;
    auto self = sharedAs<KQ_NotificationCreateViewController>();
    if (isGourp_) {
        auto picker = std::make_shared<KQ_GroupMemberViewController>(sorceSArray_);
        platform::im::Group group = group_;
        if (auto client = platform::im::Client::shared()) {
            // The messaging client's record is preferred only when it has a subject; without one,
            // or without a client, the group this screen was given is used.
            auto known = client->groups().groupWithId(group_.groupId);
            if (!known.subject.empty()) group = known;
        }
        picker->setGroup(group);
        picker->setMemberArray(groupMembers());
        picker->setIsSelectAll(true);
        picker->setDelegate(std::static_pointer_cast<KQ_GroupMemberViewDelegate>(self));
        navigation->pushViewController(picker, true);
        return;
    }
    // The chosen groups go along with the single accounts, so the chooser can open with the
    // earlier selection of both.
    auto chooser = std::make_shared<KQ_ContactGroupCustomViewController>(sorceSArray_, groupSorceDic_);
    chooser->setDelegate(std::static_pointer_cast<KQ_ContactGroupCustomDelegate>(self));
    navigation->pushViewController(chooser, true);
}

// The member list's answer replaces the earlier choice in both lists; nothing is merged, so an
// account no longer ticked is dropped.
bool KQ_NotificationCreateViewController::viewController(const std::vector<std::string>& accounts,
                                                         const std::string& /*groupId*/) {
    sorceArray_ = accounts;
    sorceSArray_ = accounts;
    setNumLabelContent();
    return true;
}

// Keeps the single accounts and the chosen groups apart for the next opening of the chooser, and
// joins them only in the list that is sent.
bool KQ_NotificationCreateViewController::viewControllerDidFinishSelectedSources(KQ_ContactGroupCustomViewController&,
                                                                                 const std::vector<std::string>& accounts,
                                                                                 const GroupSelection& groups) {
    sorceArray_ = accounts;
    sorceSArray_ = accounts;
    groupSorceDic_ = groups;
    // Members already present are skipped. Accounts a and b with a group of b and c give a, b, c
    // and "3人", while sorceSArray_ stays a and b.
    for (const auto& [groupId, members] : groupSorceDic_)
        for (const auto& account : members)
            if (!contains(sorceArray_, account)) sorceArray_.push_back(account);
    setNumLabelContent();
    return true;
}

// --- Send time ---

void KQ_NotificationCreateViewController::openSendTime() {
    // The chooser gets the present state and the label's text as they stand, so until a time is
    // chosen that text is "立即发送". Its answer arrives in selectedSendState.
    auto navigation = navigationController();
    if (!navigation) return;
    auto chooser = std::make_shared<KQ_SendTypeViewController>();
    chooser->setSendState(sendState_);
    chooser->setTime(timeTypeLabel_ ? timeTypeLabel_->text() : std::string());
    chooser->setDelegate(std::static_pointer_cast<KQ_SendTypeViewControllerDelegate>(
        sharedAs<KQ_NotificationCreateViewController>()));
    navigation->pushViewController(chooser, true);
}

// Keeps state and label in step, because postNotice reads both: the state decides whether a time
// is sent, and the label supplies it.
void KQ_NotificationCreateViewController::selectedSendState(int sendState, const std::string& selectedTime) {
    sendState_ = sendState;
    // Only state 1 shows the chosen time; any other puts the immediate wording back.
    if (timeTypeLabel_) timeTypeLabel_->setText(sendState == 1 ? selectedTime : std::string("立即发送"));
}

// --- Picture ---

void KQ_NotificationCreateViewController::showPictureSheet() {
    auto sheet = ui::ActionSheet::create(std::nullopt, {}, std::string("取消"), std::nullopt,
                                         {std::string("拍照"), std::string("从相册中选取")});
    std::weak_ptr<KQ_NotificationCreateViewController> weak = sharedAs<KQ_NotificationCreateViewController>();
    // The sheet holds this closure, and a weak reference lets the screen go while the sheet is
    // still open.
    sheet->setClickHandler([weak](ui::ActionSheet& shown, int index) {
        auto screen = weak.lock();
        if (!screen) return;
        // The button is recognised by its title, not its position, so the two texts must equal
        // those given to create above. Cancel and anything unknown become -1, which
        // pictureSheetButton ignores.
        const auto title = shown.buttonTitleAtIndex(index).value_or("");
        screen->pictureSheetButton(title == "拍照" ? 0 : title == "从相册中选取" ? 1 : -1);
    });
    sheet->showInView(view());
}

void KQ_NotificationCreateViewController::pictureSheetButton(int index) {
    if (index == 0) {
        const auto types = platform::ImagePicker::availableMediaTypes(platform::ImagePickerSource::Camera);
        // The camera has to be present and able to take still pictures; if either fails, the tap
        // has no effect and no picker appears.
        if (platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::Camera) &&
            contains(types, platform::kMediaTypeImage))
            presentPicker(platform::ImagePickerSource::Camera);
    } else if (index == 1) {
        if (platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::PhotoLibrary))
            presentPicker(platform::ImagePickerSource::PhotoLibrary);
    }
}

void KQ_NotificationCreateViewController::presentPicker(platform::ImagePickerSource source) {
    // Held in a member so that the picker outlives this call; opening another one replaces it.
    picker_ = platform::ImagePicker::create();
    picker_->setSourceType(source);
    picker_->setMediaTypes({platform::kMediaTypeImage});
    picker_->setDelegate(std::static_pointer_cast<platform::ImagePickerDelegate>(
        sharedAs<KQ_NotificationCreateViewController>()));
    picker_->present();
}

void KQ_NotificationCreateViewController::imagePickerDidFinishPicking(platform::ImagePicker& picker,
                                                                     const platform::PickedMedia& media) {
    std::weak_ptr<KQ_NotificationCreateViewController> weak = sharedAs<KQ_NotificationCreateViewController>();
    // Copied because the closure below may run after this call, when the media reference can no
    // longer be relied on.
    std::optional<platform::Bitmap> original = media.originalImage;
    // The picture is taken over when the picker has been dismissed. If the screen is gone or no
    // usable image came back, the earlier picture and its upload stay as they were.
    picker.dismiss([weak, original] {
        auto screen = weak.lock();
        if (!screen || !original) return;
        auto image = ui::Image::fromBitmap(*original);
        if (!image) return;
        screen->selectedImage_ = image;
        // The row shows the picked image in the frame made for the icon; the content mode set in
        // buildCells fits it in without distortion.
        if (screen->attachmentView_) screen->attachmentView_->setImage(image);
        // A new picture replaces an upload kept from a failed attempt.
        screen->isUploadImage_ = false;
        screen->imageAddress_.clear();
    });
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
}

// Leaves the chosen picture and its upload untouched, so cancelling a second pick keeps the first.
void KQ_NotificationCreateViewController::imagePickerDidCancel(platform::ImagePicker& picker) {
    picker.dismiss();
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
}

// --- Keyboard ---

void KQ_NotificationCreateViewController::keyboardShow(const platform::Notification& notification) {
    // Shrinks the table so that it ends above the keyboard, then scrolls if the text row is in
    // question. A notice without a frame counts as height 0.
    const auto frame = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::kKeyboardFrameEndUserInfoKey);
    const int height = frame ? static_cast<int>(frame->height()) : 0;
    keyboardIsShowing_ = true;
    int used = height;
    // The first height seen is kept as a lower bound. After a first 216, a later 252 is used as
    // 252, but a later 200 still gives 216, so the table does not grow while the keyboard is up.
    if (keyboardHeight_ < 1)
        keyboardHeight_ = height;
    else
        used = std::max(height, keyboardHeight_);
    const ui::Rect now = tableview_->frame();
    // On a screen 568 high with a keyboard of 216 the table gets 568 - 64 - 216 = 288.
    const ui::Rect target(now.minX(), now.minY(), now.width(), screenHeight() - 64 - used);
    auto table = tableview_;
    ui::View::animate(kKeyboardAnimation, [table, target] { table->setFrame(target); });
    // The text row is the last one, so bringing the end of the content to the table's lower edge
    // puts it just above the keyboard. Rows and headers add up to about 450, which with a table of
    // 288 gives an offset of about 162.
    if (!table->indexPathsForRowsInRect(cells_[2][0]->frame()).empty())
        table->setContentOffset(ui::Point(0, table->contentSize().height - table->frame().height()), true);
}

void KQ_NotificationCreateViewController::keyboardHide(const platform::Notification&) {
    // A hide notice without a show before it changes nothing.
    if (!keyboardIsShowing_) return;
    // Back to the full frame from initView. keyboardHeight_ is kept, so the next show can compare
    // with it.
    tableview_->setFrame(ui::Rect(0, 0, view()->bounds().width(), screenHeight() - 64));
    keyboardIsShowing_ = false;
}
