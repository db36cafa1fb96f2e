/*
 * Runs the screen of one call, from ringing or dialling to its end. initWithSession registers the
 * screen for call events and cellular calls, then viewDidLoad builds the layout and, for video,
 * starts the camera. The answer, reject and hang-up buttons only ask the client for a change;
 * callSessionStatusChanged shows the outcome, starting the talk timer on Accepted and leaving a
 * chat message before closing on Disconnected. Frames take a separate path, from the camera queue
 * through the converter to the client. The closed_ flag keeps late call events from touching a
 * screen that has been torn down.
 */
#include "app/chat/frame/call/kq_call_view_controller.h"

#include "app/common/kq_qr_view_controller.h"
#include "app/common/screen_categories.h"
#include "platform/bundle/localization.h"
#include "platform/camera/capture_device.h"
#include "platform/device/phone_call_monitor.h"
#include "platform/log/log.h"
#include "platform/messaging/call_session.h"
#include "platform/messaging/client.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/remote_video_view.h"

namespace im = platform::im;

namespace {

std::shared_ptr<ui::Label> callLabel(ui::Rect frame, ui::Float fontSize) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// The selected image shows the "on" state, which silenceAction and speakerOutAction switch through
// setSelected.
std::shared_ptr<ui::Button> imageButton(ui::Rect frame, const char* image, const char* selected) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    button->setImage(ui::Image::named(image), ui::ControlState::Normal);
    button->setImage(ui::Image::named(selected), ui::ControlState::Selected);
    return button;
}

std::shared_ptr<ui::Button> titledButton(ui::Rect frame, const char* title) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    button->setTitle(std::string(title), ui::ControlState::Normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->setBackgroundColor(KQ_CallViewController::kButtonColor);
    return button;
}

}  // namespace

// The parameter has been moved from by the time chatter_ is set, so the name is read from
// callSession_. This relies on callSession_ being declared before chatter_.
KQ_CallViewController::KQ_CallViewController(std::shared_ptr<im::CallSession> session, bool isIncoming)
    : callSession_(std::move(session)), isIncoming_(isIncoming), chatter_(callSession_ ? callSession_->chatter() : "") {}

std::shared_ptr<KQ_CallViewController> KQ_CallViewController::initWithSession(std::shared_ptr<im::CallSession> session,
                                                                              bool isIncoming) {
    // A null session gives no screen, which is why the other methods use callSession_ without
    // checking it.
    if (!session) return nullptr;
    std::shared_ptr<KQ_CallViewController> screen(new KQ_CallViewController(std::move(session), isIncoming));
    // Without a client the screen is still returned; client_ stays empty and the later lock()
    // checks skip the requests.
    if (auto client = im::Client::shared()) {
        client->calls().addDelegate(std::weak_ptr<im::CallDelegate>(screen));
        screen->client_ = client;
    }
    // Each call screen replaces the watcher of the one before.
    screen->phoneCalls_ = platform::PhoneCallMonitor::create();
    std::weak_ptr<KQ_CallViewController> weak = screen;
    // The screen owns the watcher, so the handler holds only a weak reference; a strong one would
    // form a cycle and keep the screen alive.
    screen->phoneCalls_->setHandler([weak](platform::PhoneCallState state, const std::string&) {
        if (state != platform::PhoneCallState::Incoming) return;
        // The work is posted to the main run loop because it touches the interface. The screen may
        // close or go away before the post runs, so both are checked inside it.
        platform::RunLoop::main().post([weak] {
            auto me = weak.lock();
            if (!me || me->closed_) return;
            platform::logInfo("Call is incoming");
            me->stopTimer();
            // close follows at once and sets closed_, so a status event arriving after it is
            // ignored and adds no chat message.
            if (auto client = me->client_.lock())
                client->calls().endCall(me->callSession_->sessionId(), im::CallEndReason::Hangup);
            me->close();
        });
    });
    return screen;
}

// Covers a screen released without close; after close, stopTimer and stopCamera find nothing left
// to do. The delegate is removed by raw pointer, since weak references to this object have already
// expired here.
KQ_CallViewController::~KQ_CallViewController() {
    stopTimer();
    stopCamera();
    if (auto client = client_.lock()) client->calls().removeDelegate(this);
}

// --- Layout ---

void KQ_CallViewController::setupSubviews() {
    setEdgesForExtendedLayout(ui::RectEdge::None);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    const ui::Size size = root->bounds().size;
    // Added first so that it lies behind everything else; the panels above it have clear
    // backgrounds and let it show through.
    auto background = std::make_shared<ui::ImageView>(root->bounds());
    background->setImage(ui::Image::named("callBg.png"));
    background->setContentMode(ui::ContentMode::ScaleToFill);
    root->addSubview(background);

    topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, size.width, 150));
    topView_->setBackgroundColor(ui::Color::clear());
    root->addSubview(topView_);
    // Each row is placed from the one above: status ends at 40, time at 55, the picture spans 60
    // to 110 and the name 115 to 135, inside the panel's 150.
    statusLabel_ = callLabel(ui::Rect(10, 20, size.width - 20, 20), 15);
    topView_->addSubview(statusLabel_);
    timeLabel_ = callLabel(ui::Rect(0, statusLabel_->frame().maxY(), size.width, 15), 12);
    topView_->addSubview(timeLabel_);
    headerImageView_ = std::make_shared<ui::ImageView>(
        ui::Rect((size.width - 50) / 2, statusLabel_->frame().maxY() + 20, 50, 50));
    headerImageView_->setImage(ui::Image::named("chatListCellHead"));
    topView_->addSubview(headerImageView_);
    nameLabel_ = callLabel(ui::Rect(0, headerImageView_->frame().maxY() + 5, size.width, 20), 14);
    nameLabel_->setText(chatter_);
    topView_->addSubview(nameLabel_);

    actionView_ = std::make_shared<ui::View>(ui::Rect(0, size.height - 180, size.width, 180));
    actionView_->setBackgroundColor(ui::Color::clear());
    root->addSubview(actionView_);
    // Centres a 40-point button in each half. At width 320, half is 160 and m is 60, so the
    // buttons start at x 60 and 220.
    const ui::Float half = size.width / 2, m = (half - 40) / 2;
    silenceButton_ = imageButton(ui::Rect(m, 20, 40, 40), "call_silence", "call_silence_h");
    speakerOutButton_ = imageButton(ui::Rect(half + m, 20, 40, 40), "call_out", "call_out_h");
    silenceLabel_ = callLabel(ui::Rect(m, silenceButton_->frame().maxY() + 5, 40, 20), 13);
    silenceLabel_->setText(std::string("静音"));
    speakerOutLabel_ = callLabel(ui::Rect(half + m, speakerOutButton_->frame().maxY() + 5, 40, 20), 13);
    speakerOutLabel_->setText(std::string("免提"));
    // At width 320, a is 30, so reject and answer start at x 30 and 190. y is 115, and the buttons
    // end at 155 in the 180-high panel.
    const ui::Float a = (half - 100) / 2, y = speakerOutLabel_->frame().maxY() + 30;
    // The buttons and labels of the action panel are only created here. viewDidLoad and
    // showTalking add those that suit the call's state.
    rejectButton_ = titledButton(ui::Rect(a, y, 100, 40), "拒接");
    answerButton_ = titledButton(ui::Rect(half + a, y, 100, 40), "接听");
    hangupButton_ = titledButton(ui::Rect((size.width - 200) / 2, y, 200, 40), "挂断");

    auto self = sharedAs<KQ_CallViewController>();
    std::weak_ptr<KQ_CallViewController> weak = self;
    auto on = [&](const std::shared_ptr<ui::Button>& button, void (KQ_CallViewController::*action)()) {
        // The stored action copies weak and action, because the locals that the outer lambda
        // refers to end with this method. The weak reference keeps a button from holding its own
        // screen alive.
        button->addTarget(self, [weak, action] {
            if (auto me = weak.lock()) ((*me).*action)();
        }, ui::ControlEvents::TouchUpInside);
    };
    on(silenceButton_, &KQ_CallViewController::silenceAction);
    on(speakerOutButton_, &KQ_CallViewController::speakerOutAction);
    on(rejectButton_, &KQ_CallViewController::rejectAction);
    on(answerButton_, &KQ_CallViewController::answerAction);
    on(hangupButton_, &KQ_CallViewController::hangupAction);
}

void KQ_CallViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Must come before initializeCamera, which places the small preview by statusLabel_'s frame.
    setupSubviews();
    if (callSession_->type() == im::CallType::Video) {
        initializeCamera();
        std::weak_ptr<KQ_CallViewController> weak = sharedAs<KQ_CallViewController>();
        tapRecognizer_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto me = weak.lock()) me->viewTapAction();
        });
        view()->addGestureRecognizer(tapRecognizer_);
        // The video views were added later and would cover both panels, so the panels are raised
        // again. The small preview still shows through the clear top panel.
        view()->bringSubviewToFront(topView_);
        view()->bringSubviewToFront(actionView_);
        // The sink comes from the view that initializeCamera has just made; close clears it again
        // before removing that view.
        callSession_->setRemoteFrameSink(remoteVideoView_->frameSink());
    }
    if (isIncoming_) {
        statusLabel_->setText(std::string("等待接听..."));
        actionView_->addSubview(answerButton_);
        actionView_->addSubview(rejectButton_);
    } else {
        statusLabel_->setText(std::string("正在建立连接..."));
        actionView_->addSubview(hangupButton_);
    }
}

void KQ_CallViewController::initializeCamera() {
    auto root = view();
    const ui::Size size = root->bounds().size;
    remoteVideoView_ = std::make_shared<ui::RemoteVideoView>(root->bounds());
    remoteVideoView_->setBackgroundColor(ui::Color::clear());
    root->addSubview(remoteVideoView_);

    captureSession_ = platform::CaptureSession::create();
    // Gives the preview the screen's proportions at 80 wide: on a 320 × 568 screen the height is
    // 80 * 568 / 320 = 142.
    const ui::Float previewHeight = 80 * size.height / size.width;
    smallView_ = std::make_shared<ui::View>(ui::Rect(size.width - 90, statusLabel_->frame().maxY(), 80, previewHeight));
    smallView_->setBackgroundColor(ui::Color::clear());
    smallCaptureLayer_ = std::make_shared<CaptureVideoPreviewView>(captureSession_, ui::Rect(0, 0, 80, previewHeight));
    smallCaptureLayer_->setVideoGravity(CaptureVideoPreviewView::VideoGravity::ResizeAspectFill);
    smallView_->addSubview(smallCaptureLayer_);
    root->addSubview(smallView_);

    // Without a front camera the call goes on without local video.
    if (auto camera = platform::CaptureDevice::device(platform::CameraPosition::Front)) {
        // A minimum of 1/15 second per frame caps the camera at 15 frames a second. If the lock
        // fails, the camera is still used at its current rate.
        if (camera->lockForConfiguration()) {
            camera->setActiveVideoMinFrameDuration(1.0 / 15);
            camera->unlockForConfiguration();
        }
        captureInput_ = platform::CaptureDeviceInput::create(camera);
        if (captureInput_ && captureSession_->canAddInput(captureInput_)) captureSession_->addInput(captureInput_);
    }
    captureSession_->setSessionPreset("352x288");
    captureOutput_ = platform::VideoDataOutput::create();
    // CallFrameConverter reads one luma plane and one interleaved chroma plane, so this format and
    // the converter must change together.
    captureOutput_->setPixelFormat(platform::kPixelFormat420VideoRange);
    // When converting and sending fall behind, late frames are dropped instead of piling up as
    // delay.
    captureOutput_->setAlwaysDiscardsLateFrames(true);
    // The queue must stay serial: frames_ reuses its buffers, so two frames converted at the same
    // time would overwrite each other.
    cameraQueue_ = platform::DispatchQueue::serial("cn.call.camera.queue");
    captureOutput_->setSampleBufferDelegate(std::weak_ptr<platform::VideoDataOutputDelegate>(sharedAs<KQ_CallViewController>()),
                                            platform::CallbackQueue(cameraQueue_));
    if (captureSession_->canAddOutput(captureOutput_)) captureSession_->addOutput(captureOutput_);
    // Capture starts while the call is still ringing, so the local preview shows before anyone
    // answers.
    captureSession_->startRunning();
}

void KQ_CallViewController::videoDataOutputDidOutputFrame(platform::VideoDataOutput&, const platform::VideoFrame& frame) {
    // Runs on the camera queue, not the main thread. Until the call is accepted, frames are
    // discarded here and nothing is sent.
    if (callSession_->state() != im::CallState::Accepted) return;
    const auto* rotated = frames_.convert(frame);
    if (!rotated) {
        platform::logWarning("call: a camera frame that does not fit its size was dropped");
        return;
    }
    if (auto client = client_.lock())
        client->calls().sendVideoFrame(callSession_->sessionId(), *rotated, frame.width, frame.height);
}

// --- Talk time ---

std::string KQ_CallViewController::timeText(int seconds) {
    if (seconds < 60) return "00:" + std::to_string(seconds);
    if (seconds < 3600) return std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60);
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds % 3600 / 60) + ":" + std::to_string(seconds % 60);
}

void KQ_CallViewController::timeTimerAction() {
    // Besides the label, this count tells callSessionStatusChanged whether any talk time passed.
    ++timeLength_;
    timeLabel_->setText(timeText(timeLength_));
}

void KQ_CallViewController::stopTimer() {
    // Invalidating stops the repeats; dropping the reference alone need not. Calling this with no
    // timer does nothing.
    if (timeTimer_) timeTimer_->invalidate();
    timeTimer_.reset();
}

// --- Buttons ---

void KQ_CallViewController::silenceAction() {
    // The button's selected state is the mute state. It is flipped first, so the client receives
    // the new value.
    silenceButton_->setSelected(!silenceButton_->isSelected());
    if (auto client = client_.lock()) client->calls().markMuted(callSession_->sessionId(), silenceButton_->isSelected());
}

void KQ_CallViewController::speakerOutAction() {
    auto& audio = platform::AudioSession::shared();
    // Reads the state before the flip below: selected means the speaker is on, so this press
    // returns to the normal output.
    audio.overrideOutputAudioPort(speakerOutButton_->isSelected() ? platform::AudioPortOverride::None
                                                                  : platform::AudioPortOverride::Speaker);
    audio.setActive(true);
    speakerOutButton_->setSelected(!speakerOutButton_->isSelected());
}

void KQ_CallViewController::answerAction() {
    HUDCategory::showHint(*this, "正在初始化通话...");
    auto& audio = platform::AudioSession::shared();
    // Remembers the category in use before the call, so that hangupAction can put it back.
    audioCategory_ = audio.category();
    audio.setCategory(platform::AudioCategory::PlayAndRecord);
    audio.setActive(true);
    // Talking does not start here; the Accepted event leads to showTalking, which swaps the
    // buttons and starts the timer.
    if (auto client = client_.lock()) client->calls().answerCall(callSession_->sessionId());
}

void KQ_CallViewController::rejectAction() {
    stopTimer();
    HUDCategory::showHint(*this, "拒接通话...");
    // The screen stays open after this request and closes when the Disconnected event arrives.
    if (auto client = client_.lock()) client->calls().endCall(callSession_->sessionId(), im::CallEndReason::Reject);
}

void KQ_CallViewController::hangupAction() {
    stopTimer();
    HUDCategory::showHint(*this, "正在结束通话...");
    // Holds a value only after answerAction, so hanging up an outgoing call leaves the audio
    // category alone.
    if (audioCategory_) {
        auto& audio = platform::AudioSession::shared();
        audio.setCategory(*audioCategory_);
        audio.setActive(true);
    }
    if (auto client = client_.lock()) client->calls().endCall(callSession_->sessionId(), im::CallEndReason::Hangup);
}

void KQ_CallViewController::viewTapAction() {
    // Both panels follow the top panel's state, so one tap hides them together and the next brings
    // them back. Only video calls install this tap.
    const bool hidden = !topView_->isHidden();
    topView_->setHidden(hidden);
    actionView_->setHidden(hidden);
}

// --- Call events ---

void KQ_CallViewController::showTalking() {
    statusLabel_->setText(std::string("可以通话了..."));
    timeLength_ = 0;
    // A second Accepted event would otherwise leave the old timer running beside the new one,
    // counting two for each second.
    stopTimer();
    std::weak_ptr<KQ_CallViewController> weak = sharedAs<KQ_CallViewController>();
    timeTimer_ = platform::Timer::scheduled(1, true, [weak](platform::Timer&) {
        if (auto me = weak.lock()) me->timeTimerAction();
    });
    // An outgoing call has shown the hang-up button since viewDidLoad; an incoming one gets it now
    // in place of answer and reject.
    if (isIncoming_) {
        answerButton_->removeFromSuperview();
        rejectButton_->removeFromSuperview();
        actionView_->addSubview(hangupButton_);
    }
    // The casts give the list one element type, which a braced list of buttons and labels would
    // lack.
    for (const auto& part : {std::static_pointer_cast<ui::View>(silenceButton_), std::static_pointer_cast<ui::View>(silenceLabel_),
                             std::static_pointer_cast<ui::View>(speakerOutButton_),
                             std::static_pointer_cast<ui::View>(speakerOutLabel_)})
        actionView_->addSubview(part);
}

void KQ_CallViewController::callSessionStatusChanged(const std::shared_ptr<im::CallSession>& session,
                                                     im::CallEndReason reason, const im::OptionalError& error) {
    // Events for other sessions are ignored, as are those that come after close.
    if (closed_ || !session || session->sessionId() != callSession_->sessionId()) return;
    // An error takes priority over the session's state. The screen stays up behind the alert, and
    // alertViewClickedButtonAtIndex closes it.
    if (error) {
        statusLabel_->setText(std::string("连接失败"));
        insertMessageWithStr("通话失败");
        auto alert = ui::AlertView::create(platform::localizedString("error"), error->description,
                                           std::weak_ptr<ui::AlertViewDelegate>(sharedAs<KQ_CallViewController>()),
                                           platform::localizedString("ok"));
        alert->setTag(kFailureAlertTag);
        alert->show();
        return;
    }
    if (session->state() == im::CallState::Accepted) {
        showTalking();
        return;
    }
    if (session->state() != im::CallState::Disconnected) return;
    statusLabel_->setText(std::string("通话已挂断"));
    std::string text = "通话结束";
    // The reason picks the text only if no full second was counted: a hang-up at 0 gives "取消通话",
    // one after 12 seconds gives "通话结束".
    if (timeLength_ <= 0) {
        switch (reason) {
            case im::CallEndReason::Busy: text = "正在通话中"; break;
            case im::CallEndReason::Reject: text = "拒接通话"; break;
            case im::CallEndReason::Hangup: text = "取消通话"; break;
            default: break;
        }
    }
    insertMessageWithStr(text);
    close();
}

void KQ_CallViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
    // The tag limits this to the failure alert; which button was tapped makes no difference.
    if (alert.tag() != kFailureAlertTag) return;
    if (auto client = client_.lock()) client->calls().endCall(callSession_->sessionId(), im::CallEndReason::None);
    close();
}

void KQ_CallViewController::insertMessageWithStr(const std::string& text) {
    auto client = client_.lock();
    if (!client) return;
    // The message is a record inserted into the chat, not sent from here. It carries the current
    // user as sender even for incoming calls, and is marked read and delivered from the start.
    auto message = im::Message::create(chatter_, {im::MessageBody::text(text)});
    message->setConversationChatter(chatter_);
    message->setFrom(client->account().currentUsername());
    message->setIsRead(true);
    message->setDeliveryState(im::DeliveryState::Delivered);
    // The notification carries the message's id, so it is posted only once the message has been
    // stored.
    if (!client->chat().insertMessage(message)) return;
    platform::NotificationCenter::defaultCenter().post("insertCallMessage", platform::Value(message->messageId()));
}

// --- Closing ---

void KQ_CallViewController::stopCamera() {
    // captureSession_ marks whether there is anything to stop, so voice calls and repeated calls
    // return here.
    if (!captureSession_) return;
    // Capture is stopped before its input and output are detached.
    captureSession_->stopRunning();
    if (captureInput_) captureSession_->removeInput(captureInput_);
    if (captureOutput_) captureSession_->removeOutput(captureOutput_);
    captureSession_.reset();
    captureInput_.reset();
    captureOutput_.reset();
}

void KQ_CallViewController::close() {
    if (closed_) return;
    // Set before the teardown, so that a call event or second close arriving during it returns
    // early.
    closed_ = true;
    stopTimer();
    stopCamera();
    if (smallCaptureLayer_) smallCaptureLayer_->removeFromSuperview();
    smallCaptureLayer_.reset();
    if (smallView_) smallView_->removeFromSuperview();
    smallView_.reset();
    // Voice calls have no remote view. For video, the sink is cleared first so that no more frames
    // go to a view being removed.
    if (remoteVideoView_) {
        callSession_->setRemoteFrameSink(nullptr);
        remoteVideoView_->removeFromSuperview();
    }
    if (auto client = client_.lock()) client->calls().removeDelegate(this);
    // Posted after the camera, timer and delegate are released, so observers that react at once
    // find the call screen's resources already given up.
    platform::NotificationCenter::defaultCenter().post("callControllerClose");
    dismissViewController(true);
}
