#pragma once

#include <memory>
#include <string>

#include "app/chat/kit/chat_bar_more_view.h"
#include "platform/ui/view.h"

namespace ui {
class Button;
class TextView;
}  // namespace ui
class FacialView;
class RecordView;

// What the chat's tool bar reports to its screen.
class MessageToolBarDelegate {
public:
    virtual ~MessageToolBarDelegate() = default;
    virtual void inputTextViewWillBeginEditing(ui::TextView& /*textView*/) {}
    virtual void inputTextViewDidChange(ui::TextView& /*textView*/) {}
    // The return key or the face panel's send button, with a text that is not
    // empty; the input is cleared afterwards.
    virtual void didSendText(const std::string& /*text*/) {}
    // The record button: held down, released outside (cancel) or inside.
    virtual void didStartRecordingVoiceAction(RecordView& /*recordView*/) {}
    virtual void didCancelRecordingVoiceAction(RecordView& /*recordView*/) {}
    virtual void didFinishRecoingVoiceAction(RecordView& /*recordView*/) {}
    // The bar's top moved: `toHeight` is the distance from it to the bottom
    // of the bar's superview (bar, open panel and keyboard).
    virtual void didChangeFrameToHeight(ui::Float /*toHeight*/) {}
};

// The chat's input bar: a voice/text switch, the growing text view (return
// sends) or the hold-to-record button, the emoji key with its face panel and
// the "+" key with the "more" panel. It follows the keyboard up and down.
// Make it with create().
class MessageToolBar : public ui::View {
public:
    static constexpr ui::Float kDefaultHeight = 46;
    static constexpr ui::Float kMorePanelHeight = 80;
    static constexpr ui::Float kFacePanelHeight = 180;
    static constexpr ui::Float kMaxTextHeight = 90;

    static std::shared_ptr<MessageToolBar> create(const ui::Rect& frame, ChatBarMoreView::Type moreType);
    ~MessageToolBar() override;

    static ui::Float defaultHeight() { return kDefaultHeight; }

    void setDelegate(std::weak_ptr<MessageToolBarDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MessageToolBarDelegate> delegate() const { return delegate_.lock(); }

    const std::shared_ptr<ui::TextView>& inputTextView() const { return textView_; }
    const std::shared_ptr<ui::Button>& recordButton() const { return recordButton_; }
    const std::shared_ptr<ui::Button>& styleChangeButton() const { return styleButton_; }
    const std::shared_ptr<ui::Button>& faceButton() const { return faceButton_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<ChatBarMoreView>& moreView() const { return moreView_; }
    const std::shared_ptr<FacialView>& facialView() const { return facialView_; }
    const std::shared_ptr<RecordView>& recordView() const { return recordView_; }

    // Ends editing and closes an open panel.
    bool endEditing(bool force);
    // Drops a recording in progress (the delegate hears a cancel).
    void cancelTouchRecord();
    bool isRecording() const { return recording_; }

    // --- the controls' actions ---
    void styleButtonAction();
    void faceButtonAction();
    void moreButtonAction();
    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordDragOutside();
    void recordDragInside();
    // The face panel's events.
    void appendFace(const std::string& face);
    void deleteLastFace();
    void sendInput();

    explicit MessageToolBar(const ui::Rect& frame);

private:
    enum class Panel { None, Face, More };
    class Relay;
    void setUp(ChatBarMoreView::Type moreType);
    void showPanel(Panel panel);
    void layoutBar();
    void textChanged();
    void keyboardMoved(ui::Float keyboardTop, bool shown);

    std::weak_ptr<MessageToolBarDelegate> delegate_;
    std::shared_ptr<Relay> relay_;
    std::shared_ptr<ui::View> barView_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Button> recordButton_;
    std::shared_ptr<ui::Button> styleButton_;
    std::shared_ptr<ui::Button> faceButton_;
    std::shared_ptr<ui::Button> moreButton_;
    std::shared_ptr<ChatBarMoreView> moreView_;
    std::shared_ptr<ui::View> facePanel_;
    std::shared_ptr<FacialView> facialView_;
    std::shared_ptr<RecordView> recordView_;
    Panel panel_ = Panel::None;
    bool voiceMode_ = false;
    bool recording_ = false;
    ui::Float textHeight_ = 34;
    ui::Float keyboardHeight_ = 0;
};
