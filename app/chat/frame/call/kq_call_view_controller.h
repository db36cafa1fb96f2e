/*
 * Declares the call page: a view controller that is also the delegate of the call service, of its
 * alert and of the camera's frame output. Outside code gets a page from initWithSession and the
 * user drives it through the action methods, while the service reports through
 * callSessionStatusChanged. Views, timer and call state belong to the main thread. Camera frames
 * come in on a separate queue and have a converter of their own, so the two sides share as little
 * state as possible.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/chat/frame/call/call_frames.h"
#include "platform/camera/capture_session.h"
#include "platform/media/audio_session.h"
#include "platform/messaging/delegates.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/view_controller.h"

// Forward declarations are enough here because the members below are only shared_ptrs to these
// types. Code that calls into them has to include the real headers.
class CaptureVideoPreviewView;
namespace platform {
class DispatchQueue;
class PhoneCallMonitor;
class Timer;
namespace im {
class Client;
}
}  // namespace platform
namespace ui {
class Button;
class ImageView;
class Label;
class RemoteVideoView;
class TapGestureRecognizer;
}  // namespace ui

// The full-screen page of one voice or video call: the partner and the call
// state, answer and reject (incoming) or hang-up, mute and loudspeaker while
// talking, the talk time, the front camera for video calls, and at the end a
// call message in the conversation with the partner. Closes on the
// service's end of the call. Main thread, camera frames on a queue of its own.
class KQ_CallViewController : public ui::ViewController,
                              public platform::im::CallDelegate,
                              public ui::AlertViewDelegate,
                              public platform::VideoDataOutputDelegate {
public:
    static constexpr int kFailureAlertTag = 100;
    static constexpr ui::Color kButtonColor = ui::Color::rgb(191, 48, 49);

    // The constructor is private, so this is the way in for other code. It puts the page under a
    // shared_ptr from the start, which weak delegate references to the page depend on.
    static std::shared_ptr<KQ_CallViewController> initWithSession(std::shared_ptr<platform::im::CallSession> session,
                                                                  bool isIncoming);
    ~KQ_CallViewController() override;

    // The accessors return references to the page's own members. A caller that needs the object
    // for longer than the page lives must copy the shared_ptr, not keep the reference.
    const std::shared_ptr<platform::im::CallSession>& callSession() const { return callSession_; }
    bool isIncoming() const { return isIncoming_; }
    const std::string& chatter() const { return chatter_; }
    int timeLength() const { return timeLength_; }

    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::View>& actionView() const { return actionView_; }
    const std::shared_ptr<ui::View>& topView() const { return topView_; }
    const std::shared_ptr<ui::Button>& silenceButton() const { return silenceButton_; }
    const std::shared_ptr<ui::Button>& speakerOutButton() const { return speakerOutButton_; }
    const std::shared_ptr<ui::Button>& rejectButton() const { return rejectButton_; }
    const std::shared_ptr<ui::Button>& answerButton() const { return answerButton_; }
    const std::shared_ptr<ui::Button>& hangupButton() const { return hangupButton_; }
    const std::shared_ptr<platform::CaptureSession>& captureSession() const { return captureSession_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapRecognizer() const { return tapRecognizer_; }
    // The far side's video (video calls only): the session's display view.
    const std::shared_ptr<ui::RemoteVideoView>& remoteVideoView() const { return remoteVideoView_; }

    void viewDidLoad() override;

    // --- Actions ---
    void silenceAction();
    void speakerOutAction();
    void answerAction();
    void rejectAction();
    void hangupAction();
    void viewTapAction();
    void timeTimerAction();

    // The talk-time text: "00:%i", "%i:%i", "%i:%i:%i".
    static std::string timeText(int seconds);

    void callSessionStatusChanged(const std::shared_ptr<platform::im::CallSession>& session,
                                  platform::im::CallEndReason reason, const platform::im::OptionalError& error) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    // Runs on the camera queue, not on the main thread. It must not touch views or call state
    // directly; frames_ is the member reserved for this side.
    void videoDataOutputDidOutputFrame(platform::VideoDataOutput& output, const platform::VideoFrame& frame) override;

private:
    KQ_CallViewController(std::shared_ptr<platform::im::CallSession> session, bool isIncoming);
    void setupSubviews();
    void initializeCamera();
    void showTalking();
    void insertMessageWithStr(const std::string& text);
    void close();
    void stopTimer();
    void stopCamera();

    std::shared_ptr<platform::im::CallSession> callSession_;
    // Direction and partner are const: one page serves one call, and both values can be read from
    // either thread without a lock.
    const bool isIncoming_;
    const std::string chatter_;
    int timeLength_ = 0;
    std::shared_ptr<platform::Timer> timeTimer_;
    // Empty at first, so a reader has to check for a value before using it.
    std::optional<platform::AudioCategory> audioCategory_;
    // Weak, so an open page does not keep the client alive. Lock it for each use and expect null
    // once the client has gone.
    std::weak_ptr<platform::im::Client> client_;
    std::shared_ptr<platform::PhoneCallMonitor> phoneCalls_;
    bool closed_ = false;

    std::shared_ptr<ui::Label> statusLabel_, timeLabel_, nameLabel_, silenceLabel_, speakerOutLabel_;
    std::shared_ptr<ui::ImageView> headerImageView_;
    std::shared_ptr<ui::View> topView_, actionView_;
    std::shared_ptr<ui::Button> silenceButton_, speakerOutButton_, rejectButton_, answerButton_, hangupButton_;
    std::shared_ptr<ui::TapGestureRecognizer> tapRecognizer_;
    std::shared_ptr<ui::RemoteVideoView> remoteVideoView_;
    std::shared_ptr<ui::View> smallView_;
    std::shared_ptr<CaptureVideoPreviewView> smallCaptureLayer_;
    std::shared_ptr<platform::CaptureSession> captureSession_;
    std::shared_ptr<platform::CaptureDeviceInput> captureInput_;
    std::shared_ptr<platform::VideoDataOutput> captureOutput_;
    std::shared_ptr<platform::DispatchQueue> cameraQueue_;
    // Touched on the camera queue only.
    CallFrameConverter frames_;
};
