// The composer's send step: the picture's upload, the voice clip's
// conversion and upload, then "savemessage". Each upload's report starts
// sendNotification again, which goes on with the next step.
#include "app/notices/notifications/kq_notification_create_view_controller.h"

#include <cstring>

#include "app/notices/notifications/notification_requests.h"
#include "platform/log/log.h"
#include "platform/media/amr_codec.h"
#include "platform/media/mp3_encoder.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/atomic_file.h"
#include "platform/text/utf16.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_view.h"

namespace {

platform::Bytes bytesOf(const std::string& text) { return platform::Bytes(text.begin(), text.end()); }

}  // namespace

// Ends a send attempt: releasing isSend_ is what lets the next tap on the send button through.
void KQ_NotificationCreateViewController::sendFailed(const std::string& message) {
    ui::ProgressHUD::showError(message);
    isSend_ = false;
}

// Runs once for each step still open. With a new picture and a new clip it is entered three times:
// the first uploads the picture, the second the clip, the third checks the fields and posts.
void KQ_NotificationCreateViewController::sendNotification() {
    // Drops further taps while an attempt is under way. requestFinished has to clear the flag
    // before it calls in again.
    if (isSend_) return;
    isSend_ = true;
    // A recording still running ends here, as its second tap would, and
    // the clip so far is sent.
    if (recorderState() == kRecording) stopRecording();
    if (isViewLoaded()) view()->endEditing(true);
    ui::ProgressHUD::show(std::string("发送中.."));

    if (!isUploadImage_ && selectedImage_) {
        isUploadIing_ = true;
        auto jpeg = selectedImage_->jpegData(0.1);
        // The encoding is tested first, so the bytes are only dereferenced when there are some. An
        // upload that cannot start ends like one that failed later.
        if (!jpeg || !FileTransferManager::fileUpload(*jpeg, sharedAs<KQ_NotificationCreateViewController>(),
                                                      platform::Value::bytes(*jpeg)))
            failUpload();
        return;
    }
    // recordTime_ counts whole seconds, so this step runs once at least one tick has passed and
    // the clip has no upload yet.
    if (!isUploadRecord_ && recordTime_ > 0) {
        isUploadRing_ = true;
        transformWAVToAMR();
        return;
    }
    // The fields are checked after the uploads. A failed check keeps the upload flags, so the next
    // attempt does not upload the same files again.
    if (sorceArray_.empty()) return sendFailed("请选择接收人");
    const std::string text = textView_ ? textView_->text() : std::string();
    if (text.empty()) return sendFailed("文字内容为必填");
    // Counted in UTF-16 units: a Chinese character in common use counts as one, most emoji as two
    // or more.
    if (platform::utf16Length(text) > kMaxTextLength) return sendFailed("文字内容限制最多300字");
    postNotice();
}

void KQ_NotificationCreateViewController::postNotice() {
    NotificationRequests::Draft draft;
    draft.content = textView_ ? textView_->text() : std::string();
    draft.receivers = sorceArray_;
    draft.imagePath = imageAddress_;
    draft.recordPath = fileAddress_;
    // The label's text is itself the value sent, so a change to its wording or format changes the
    // request.
    if (sendState_ != 0 && timeTypeLabel_) draft.sendTime = timeTypeLabel_->text();
    // The request keeps the screen until its reply has been handled.
    auto self = sharedAs<KQ_NotificationCreateViewController>();
    CityServer::post(NotificationRequests::saveMessage(draft), [self](std::optional<std::string> body) {
        ui::ProgressHUD::dismiss();
        const auto answer = NotificationRequests::readAnswer(body);
        switch (answer.kind) {
        case NotificationRequests::Answer::Kind::NoReply: return self->sendFailed("发布失败");
        case NotificationRequests::Answer::Kind::Failed:
            return self->sendFailed(answer.message.empty() ? std::string("发布失败") : answer.message);
        case NotificationRequests::Answer::Kind::Succeeded: break;
        }
        // isSend_ stays set after a success, so a tap during the delay before the screen closes
        // cannot post the notice twice.
        ui::ProgressHUD::showSuccess("发布成功");
        std::weak_ptr<KQ_NotificationCreateViewController> weak = self;
        platform::RunLoop::main().postAfter(kBackDelay, [weak] {
            if (auto screen = weak.lock()) screen->back();
        });
    });
}

// Converts the recorder's file into a second file and uploads that one's bytes; an empty result
// counts as a failed conversion. The upload's report comes back through requestFinished.
void KQ_NotificationCreateViewController::transformWAVToAMR() {
    if (!platform::convertWavToAmr(recordPath(), amrPath())) return sendFailed("语音转换失败");
    auto amr = platform::readFile(amrPath());
    if (!amr || amr->empty()) return sendFailed("语音转换失败");
    const auto bytes = bytesOf(*amr);
    if (!FileTransferManager::fileMp3Upload(bytes, sharedAs<KQ_NotificationCreateViewController>(),
                                            platform::Value::bytes(bytes)))
        failUpload();
}

bool KQ_NotificationCreateViewController::transformCAFToMP3() {
    constexpr size_t kSkippedBytes = 4096;
    constexpr size_t kBlockFrames = 8192;
    constexpr int kInputRate = 11025;
    const auto recording = platform::readFile(recordPath());
    auto encoder = platform::Mp3Encoder::create(kInputRate, 2);
    if (!recording || !encoder) return false;
    platform::Bytes mp3;
    // A recording shorter than the skipped part gives a start at its end, hence no samples and no
    // loop below.
    const size_t start = std::min(kSkippedBytes, recording->size());
    // Whole 16-bit samples only: 10001 bytes leave 5905 after the skip, which makes 2952 samples
    // and drops the odd last byte.
    const size_t samples = (recording->size() - start) / sizeof(std::int16_t);
    std::vector<std::int16_t> pcm(samples);
    if (samples) std::memcpy(pcm.data(), recording->data() + start, samples * sizeof(std::int16_t));
    for (size_t at = 0; at < pcm.size(); at += kBlockFrames * 2) {
        // The last block may be short: 40000 samples go in as 16384, 16384 and 7232.
        const size_t count = std::min(kBlockFrames * 2, pcm.size() - at);
        auto frames = encoder->encode(std::span<const std::int16_t>(pcm.data() + at, count));
        if (!frames) return false;
        mp3.insert(mp3.end(), frames->begin(), frames->end());
    }
    // The encoder may still hold frames after the last block; without the flush the end of the
    // clip would be lost.
    auto last = encoder->flush();
    if (!last) return false;
    mp3.insert(mp3.end(), last->begin(), last->end());
    if (!platform::writeFileAtomically(mp3Path(), std::string(mp3.begin(), mp3.end()))) return false;
    platform::logInfo("MP3生成成功: " + mp3Path());
    // It stands in for the voice step of a send.
    isSend_ = true;
    isUploadRing_ = true;
    return FileTransferManager::fileMp3Upload(mp3, sharedAs<KQ_NotificationCreateViewController>(),
                                              platform::Value::bytes(mp3));
}

void KQ_NotificationCreateViewController::requestFinished(const platform::Value&,
                                                          const std::optional<std::string>& fileAddress) {
    // A report without an address is treated as a failure, so an empty address is never stored as
    // a finished upload.
    if (!fileAddress || fileAddress->empty()) return failUpload();
    // The running flag tells whose address this is. The picture's is tested first, matching the
    // order in which sendNotification starts the uploads.
    if (isUploadIing_) {
        imageAddress_ = *fileAddress;
        isUploadImage_ = true;
        isUploadIing_ = false;
    } else if (isUploadRing_) {
        fileAddress_ = *fileAddress;
        isUploadRecord_ = true;
        isUploadRing_ = false;
    }
    // Cleared before the call, or sendNotification would return at its first line and the send
    // would stop after one upload.
    isSend_ = false;
    sendNotification();
}

void KQ_NotificationCreateViewController::requestFailed(const platform::Value&, const FileTransferError&) {
    failUpload();
}

// Takes the progress sign down before the error is shown. The finished flag of the failed upload
// stays false, so the next attempt uploads that file again.
void KQ_NotificationCreateViewController::failUpload() {
    ui::ProgressHUD::dismiss();
    sendFailed(isUploadIing_ ? "图片上传失败" : "语音上传失败");
}
