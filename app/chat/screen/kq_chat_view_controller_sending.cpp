// The chat's composing and sending: text with emoji and mentions, pictures,
// movies, voice recordings, locations, and re-sending.
#include <filesystem>
#include <system_error>

#include "app/chat/kit/record_view.h"
#include "app/chat/location/kq_location_view_controller.h"
#include "app/chat/mention/kq_chat_group_member_list_view_controller.h"
#include "app/chat/model/chat_send_helper.h"
#include "app/chat/model/message_model.h"
#include "app/chat/screen/kq_chat_view_controller.h"
#include "app/common/screen_categories.h"
#include "app/contacts/chat_db_manager.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/media/audio_session.h"
#include "platform/media/movie_export_session.h"
#include "platform/messaging/attachment.h"
#include "platform/messaging/client.h"
#include "platform/messaging/error.h"
#include "platform/messaging/message.h"
#include "platform/store/user_defaults.h"
#include "platform/text/uuid.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_view.h"

namespace {

// How long a movie's conversion may take before it counts as failed.
constexpr double kExportLimitSeconds = 120;

// A stored flag, set before a picker is presented and cleared when presenting fails, when the user
// cancels, or once the picker has been dismissed after a pick.
void setShowPicker(bool shown) { platform::UserDefaults::standard().setBool("isShowPicker", shown); }

}  // namespace

// Empty when the options turn extensions off. The privacy flag is sent as the text "1" or "0", not
// as a boolean.
platform::Value KQ_ChatViewController::extension(bool withAtList) const {
    if (!options_.extensions) return {};
    platform::Value ext = platform::Value::object({{"BurnAfterReading", isPrivacy_ ? "1" : "0"}});
    // Reads the mentions as they are now, so it has to be called before messageSent() ends them.
    if (withAtList) ext.set("atList", mentions_.atList());
    return ext;
}

// --- text and mentions ----------------------------------------------------------------

void KQ_ChatViewController::didSendText(const std::string& text) {
    if (text.empty()) return;
    mentions_.setInputMessage("");
    sendTextMessage(text);
}

void KQ_ChatViewController::sendTextMessage(const std::string& text) {
    // The extension is built while the mentions still belong to this text; moving this below
    // messageSent() would send the text without them.
    auto message = ChatSendHelper::sendTextMessageWithString(text, chatter_, isChatGroup_, false, extension(true));
    // A mention travels with the one message whose text holds it.
    mentions_.messageSent();
    if (!message) return;
    // Set before addMessage, which turns it to read again when the options ask for that.
    message->setIsRead(false);
    addMessage(message);
}

void KQ_ChatViewController::inputTextViewDidChange(ui::TextView& textView) {
    // Mentions exist only in group chats; elsewhere the text is left as typed.
    if (!isChatGroup_) return;
    // The tracker compares the text with the cursor position and may answer with a corrected text,
    // a wish to open the picker, or both. The text is put in place first, so that a member picked
    // later is inserted into the corrected text.
    auto change = mentions_.textChanged(textView.text(), textView.selectedRange().location);
    if (change.newText) textView.setText(*change.newText);
    if (change.openPicker) openMentionPicker();
}

// The choice comes back through didSelectMember. The picker gets only a weak reference, so it does
// not keep the chat alive.
void KQ_ChatViewController::openMentionPicker() {
    auto picker = std::make_shared<KQ_ChatGroupMemberListViewController>();
    picker->setChatGroupId(chatter_);
    picker->setDelegate(std::weak_ptr<AtMemeberDelegate>(me()));
    if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void KQ_ChatViewController::didSelectMember(const std::string& account) {
    auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(account, chatter_);
    std::string name;
    // The remark wins if it is not empty, then the user name, then an empty name: a remark of ""
    // with user name "Li" gives "Li". An account without a local row is still inserted, with an
    // empty name.
    if (row) name = row->remark && !row->remark->empty() ? *row->remark : row->username.value_or("");
    auto textView = chatToolBar_ ? chatToolBar_->inputTextView() : nullptr;
    if (!textView) return;
    textView->setText(mentions_.insertMember(textView->text(), account, name));
}

// --- pictures and movies ----------------------------------------------------------------

void KQ_ChatViewController::presentPicker(platform::ImagePickerSource source, const char* mediaType) {
    setShowPicker(true);
    if (chatToolBar_) chatToolBar_->endEditing(true);
    // A new picker for each use, kept in the member because its answer comes later and other
    // events may have to close it.
    imagePicker_ = platform::ImagePicker::create();
    imagePicker_->setSourceType(source);
    imagePicker_->setMediaTypes({mediaType});
    imagePicker_->setDelegate(std::weak_ptr<platform::ImagePickerDelegate>(me()));
    // No delegate call can be counted on if the picker never appeared, so the flag is taken back
    // here.
    if (!imagePicker_->present()) setShowPicker(false);
}

void KQ_ChatViewController::moreViewPhotoAction() {
    presentPicker(platform::ImagePickerSource::PhotoLibrary, platform::kMediaTypeImage);
}

void KQ_ChatViewController::moreViewTakePicAction() {
    presentPicker(platform::ImagePickerSource::Camera, platform::kMediaTypeImage);
}

void KQ_ChatViewController::moreViewVideoAction() {
    presentPicker(platform::ImagePickerSource::Camera, platform::kMediaTypeMovie);
}

void KQ_ChatViewController::moreViewLocationAction() {
    if (chatToolBar_) chatToolBar_->endEditing(true);
    auto picker = std::make_shared<KQ_LocationViewController>();
    picker->setDelegate(std::weak_ptr<LocationViewDelegate>(me()));
    if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void KQ_ChatViewController::imagePickerDidFinishPicking(platform::ImagePicker& picker,
                                                        const platform::PickedMedia& media) {
    // The flag falls only when the dismissal has ended, while the sending below starts without
    // waiting for it.
    picker.dismiss([] { setShowPicker(false); });
    if (media.mediaType == platform::kMediaTypeMovie) {
        // A movie without a file address sends nothing, and the return keeps it from being treated
        // as a picture.
        if (media.mediaURL) sendPickedMovie(*media.mediaURL);
        return;
    }
    if (media.originalImage) sendImageMessage(*media.originalImage);
}

void KQ_ChatViewController::imagePickerDidCancel(platform::ImagePicker& picker) {
    setShowPicker(false);
    picker.dismiss();
}

// Takes over the picked file: it is deleted after the conversion whether that worked or not,
// unless the result has the same path. The calling thread waits for the conversion.
void KQ_ChatViewController::sendPickedMovie(const std::string& path) {
    auto converted = convert2Mp4(path);
    std::error_code error;
    // The comparison protects the file about to be sent. A pick that no longer exists is not an
    // error.
    if ((!converted || *converted != path) && std::filesystem::exists(path, error)) {
        // A failed removal is only logged and does not stop the sending.
        if (!std::filesystem::remove(path, error))
            platform::logWarning("failed to remove file, error:" + error.message() + ".");
    }
    if (!converted) {
        HUDCategory::showHint(*this, platform::localizedString("message.videoConvertFail"));
        return;
    }
    sendVideoMessage(platform::im::Attachment::fromFile(*converted, "video.mp4"));
}

// Turns the asynchronous export into a plain call: it returns the path of the finished file, or
// nothing if the preset is not offered, no session can be made, time runs out, or the export ends
// in any state but completed.
std::optional<std::string> KQ_ChatViewController::convert2Mp4(const std::string& movePath) {
    const auto presets = platform::MovieExportSession::compatiblePresets(movePath);
    if (std::find(presets.begin(), presets.end(), platform::kMoviePresetHighestQuality) == presets.end())
        return std::nullopt;
    auto session = platform::MovieExportSession::create(movePath, platform::kMoviePresetHighestQuality);
    if (!session) return std::nullopt;
    std::filesystem::path output(movePath);
    output.replace_extension("mp4");
    std::error_code error;
    // An ".mp4" pick would be exported onto itself: the copy gets a name of
    // its own.
    if (output == std::filesystem::path(movePath) || std::filesystem::exists(output, error))
        output.replace_filename(output.stem().string() + "-" + platform::uuidString() + ".mp4");
    session->setOutputPath(output.string());
    session->setOutputFileType(platform::kMovieFileTypeMpeg4);
    session->setShouldOptimizeForNetworkUse(true);
    // The session holds this block, so a strong reference inside it would keep the session alive
    // through itself. The block only logs; the result is read from the status further down.
    std::weak_ptr<platform::MovieExportSession> weakSession = session;
    session->exportAsynchronously([weakSession] {
        auto s = weakSession.lock();
        if (!s) return;
        switch (s->status()) {
        case platform::MovieExportSession::Status::Completed: platform::logInfo("completed."); break;
        case platform::MovieExportSession::Status::Cancelled: platform::logInfo("cancelled."); break;
        case platform::MovieExportSession::Status::Failed:
            platform::logWarning("failed, error:" + s->error().message + ".");
            break;
        default: platform::logInfo("others."); break;
        }
    });
    // After 120 seconds the export is cancelled, and a second wait of up to 120 seconds gives it
    // time to stop before the caller deletes its source. The longest stay here is therefore about
    // 240 seconds.
    if (!session->waitUntilDone(kExportLimitSeconds)) {
        session->cancelExport();
        session->waitUntilDone(kExportLimitSeconds);
        return std::nullopt;
    }
    // The wait only tells that the export has ended; a failed or cancelled one ends too.
    if (session->status() != platform::MovieExportSession::Status::Completed) return std::nullopt;
    return output.string();
}

void KQ_ChatViewController::sendImageMessage(const platform::Bitmap& image) {
    // Shared pattern of the senders below: the helper makes and sends the message, and a null
    // result means no row is added. Mentions are left out, since they belong to text alone.
    if (auto message = ChatSendHelper::sendImageMessageWithImage(image, chatter_, isChatGroup_, false, extension(false)))
        addMessage(message);
}

void KQ_ChatViewController::sendVideoMessage(const std::shared_ptr<platform::im::Attachment>& video) {
    if (auto message = ChatSendHelper::sendVideo(video, chatter_, isChatGroup_, false, extension(false)))
        addMessage(message);
}

void KQ_ChatViewController::sendAudioMessage(const std::shared_ptr<platform::im::Attachment>& voice) {
    if (auto message = ChatSendHelper::sendVoice(voice, chatter_, isChatGroup_, false, extension(false)))
        addMessage(message);
}

// Called by the location picker through LocationViewDelegate; no extension is passed along here.
void KQ_ChatViewController::sendLocationLatitude(double latitude, double longitude, const std::string& address) {
    if (auto message = ChatSendHelper::sendLocationLatitude(latitude, longitude, address, chatter_, isChatGroup_, false))
        addMessage(message);
}

// --- voice ------------------------------------------------------------------------------

bool KQ_ChatViewController::canRecord() {
    bool granted = true;
    platform::AudioSession::shared().requestRecordPermission([&granted](bool answer) { granted = answer; });
    return granted;
}

void KQ_ChatViewController::didStartRecordingVoiceAction(RecordView& recordView) {
    // Without permission neither the recording view appears nor the recording starts.
    if (!canRecord()) return;
    auto root = view();
    const ui::Rect bounds = root->bounds();
    // The middle of the chat's own view: bounds of 320 by 480 give the point 160, 240.
    recordView.setCenter(ui::Point(bounds.size.width / 2, bounds.size.height / 2));
    // The parent view needs shared ownership of the subview, which a plain reference cannot give.
    if (auto shared = recordView.sharedAs<RecordView>()) {
        root->addSubview(shared);
        root->bringSubviewToFront(shared);
    }
    if (auto error = client_->device().startRecording())
        platform::logWarning(platform::localizedString("message.startRecordFail") + ": " + error->description);
}

void KQ_ChatViewController::didCancelRecordingVoiceAction(RecordView&) { client_->device().cancelRecording(); }

// The recording is handed over in a callback, which does nothing if the screen has gone by then.
void KQ_ChatViewController::didFinishRecoingVoiceAction(RecordView&) {
    std::weak_ptr<KQ_ChatViewController> weak = me();
    client_->device().stopRecording(
        [weak](const std::shared_ptr<platform::im::Attachment>& voice, const platform::im::OptionalError& error) {
            auto screen = weak.lock();
            if (!screen) return;
            if (error) {
                // A recording that is too short gets its hint with an offset of -40; other errors
                // use the default place. Either way nothing is sent.
                if (error->is(platform::im::ErrorCode::RecordTooShort))
                    HUDCategory::showHint(*screen, error->description, -40);
                else
                    HUDCategory::showHint(*screen, error->description);
                return;
            }
            if (voice) screen->sendAudioMessage(voice);
        });
}

// --- re-sending ---------------------------------------------------------------------------

void KQ_ChatViewController::messageCellResendTapped(MessageCell& cell) {
    // Taken before the reload below, which may give the cell to another row and with it another
    // model.
    auto model = cell.messageModel();
    if (!model || !model->message || !tableView_) return;
    // A cell that is no longer in the table skips the redraw, but its message is still sent again.
    if (auto index = tableView_->indexPathForCell(cell)) {
        tableView_->beginUpdates();
        tableView_->reloadRows({*index}, ui::TableViewRowAnimation::None);
        tableView_->endUpdates();
    }
    // The same message object is reused, so no row is added; didSendMessage later brings its row
    // up to date.
    client_->chat().resendMessage(model->message);
}
