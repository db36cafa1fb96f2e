/*
 * Runs the chat's input bar: a text field that grows with its text, a hold-to-talk button that
 * takes its place in voice mode, and the emoji and extras panels below. Text view and emoji events
 * arrive through Relay, button events through barOf, and both end in methods of the bar. Those
 * change the shared state (open panel, text height, keyboard height), and layoutBar turns it into
 * frames and reports the new height to the delegate. Code that changes one of these must therefore
 * reach layoutBar.
 */
#include "app/chat/kit/message_tool_bar.h"

#include <algorithm>

#include "app/chat/kit/facial_view.h"
#include "app/chat/kit/record_view.h"
#include "app/chat/model/convert_to_common_emoticons_helper.h"
#include "platform/runtime/notification_center.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf16.h"
#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_view.h"

namespace {

constexpr ui::Float kMinTextHeight = 34;
constexpr ui::Float kKeySide = 32;
const ui::Color kBarColor = ui::Color::rgb(247, 247, 247);
const ui::Color kKeyColor = ui::Color::rgb(90, 90, 90);

// The size test counts bytes: "+" is one byte and gets the large font, while the Chinese titles
// take several bytes each and get the small one.
std::shared_ptr<ui::Button> makeKey(const std::string& title) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, kKeySide, kKeySide));
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(kKeyColor, ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFont(title.size() == 1 ? 26 : 12));
    button->setBackgroundColor(ui::Color::white());
    button->layer().setCornerRadius(kKeySide / 2);
    return button;
}

// The bar a control belongs to, found through its superviews.
std::shared_ptr<MessageToolBar> barOf(const ui::View& view) {
    // Walks up from the control to the nearest bar; a control outside a bar yields null and its
    // event is dropped.
    for (auto v = view.superview(); v; v = v->superview())
        if (auto bar = std::dynamic_pointer_cast<MessageToolBar>(v)) return bar;
    return nullptr;
}

// The action captures only the method and looks the bar up when the event comes, so the buttons
// hold no reference back to their owner.
template <class Member>
void onEvent(const std::shared_ptr<ui::Button>& button, ui::ControlEvents events, Member member) {
    button->addAction(
        [member](ui::Control& sender) {
            if (auto bar = barOf(sender)) ((*bar).*member)();
        },
        events);
}

}  // namespace

// Hears the text view and the face page for the bar.
class MessageToolBar::Relay : public ui::TextViewDelegate, public FacialViewDelegate {
public:
    // Weak because the bar owns the relay; a strong pointer would form a cycle.
    explicit Relay(std::weak_ptr<MessageToolBar> bar) : bar_(std::move(bar)) {}

    bool textViewShouldBeginEditing(ui::TextView& view) override {
        if (auto bar = bar_.lock()) {
            // The panel closes first, so the keyboard takes its place and the delegate is called
            // with the bar already laid out.
            bar->showPanel(Panel::None);
            if (auto d = bar->delegate()) d->inputTextViewWillBeginEditing(view);
        }
        return true;
    }
    bool textViewShouldChangeTextInRange(ui::TextView&, ui::Range, const std::string& text) override {
        // The return key arrives as a lone newline. It sends the text and is refused as input, so
        // the newline doesn't end up in the field; a longer text that merely contains newlines is
        // let through.
        if (text != "\n") return true;
        if (auto bar = bar_.lock()) bar->sendInput();
        return false;
    }
    void textViewDidChange(ui::TextView& view) override {
        auto bar = bar_.lock();
        if (!bar) return;
        // The bar adjusts its height before the delegate hears of the change.
        bar->textChanged();
        if (auto d = bar->delegate()) d->inputTextViewDidChange(view);
    }
    void selectedFacialView(const std::string& face) override {
        if (auto bar = bar_.lock()) bar->appendFace(face);
    }
    void deleteSelected(const std::optional<std::string>&) override {
        if (auto bar = bar_.lock()) bar->deleteLastFace();
    }
    void sendFace() override {
        if (auto bar = bar_.lock()) bar->sendInput();
    }

private:
    std::weak_ptr<MessageToolBar> bar_;
};

// setUp needs self(), so it runs once the shared_ptr exists and not in the constructor.
std::shared_ptr<MessageToolBar> MessageToolBar::create(const ui::Rect& frame, ChatBarMoreView::Type moreType) {
    auto bar = std::make_shared<MessageToolBar>(frame);
    bar->setUp(moreType);
    return bar;
}

MessageToolBar::MessageToolBar(const ui::Rect& frame) : ui::View(frame) {}

// Both keyboard observers were registered under this pointer, so one call removes them.
MessageToolBar::~MessageToolBar() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void MessageToolBar::setUp(ChatBarMoreView::Type moreType) {
    relay_ = std::make_shared<Relay>(std::static_pointer_cast<MessageToolBar>(self()));
    setBackgroundColor(kBarColor);
    const ui::Float width = frame().size.width;

    barView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, kDefaultHeight));
    barView_->setBackgroundColor(kBarColor);
    addSubview(barView_);

    styleButton_ = makeKey("语音");
    styleButton_->setAccessibilityLabel("voice");
    onEvent(styleButton_, ui::ControlEvents::TouchUpInside, &MessageToolBar::styleButtonAction);
    barView_->addSubview(styleButton_);

    textView_ = std::make_shared<ui::TextView>(ui::Rect(0, 0, width - 130, kMinTextHeight));
    textView_->setFont(ui::Font::systemFont(16));
    textView_->setReturnKeyType(ui::ReturnKeyType::Send);
    textView_->setBackgroundColor(ui::Color::white());
    textView_->layer().setCornerRadius(4);
    textView_->setAccessibilityLabel("message input");
    textView_->setDelegate(relay_);
    barView_->addSubview(textView_);

    // Lies over the text field and starts hidden; styleButtonAction shows exactly one of the two.
    recordButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, textView_->frame());
    recordButton_->setTitle(std::string("按住 说话"), ui::ControlState::Normal);
    recordButton_->setTitle(std::string("松开 结束"), ui::ControlState::Highlighted);
    recordButton_->setTitleColor(kKeyColor, ui::ControlState::Normal);
    recordButton_->setBackgroundColor(ui::Color::white());
    recordButton_->layer().setCornerRadius(4);
    recordButton_->setHidden(true);
    onEvent(recordButton_, ui::ControlEvents::TouchDown, &MessageToolBar::recordButtonTouchDown);
    onEvent(recordButton_, ui::ControlEvents::TouchUpInside, &MessageToolBar::recordButtonTouchUpInside);
    // A touch cancelled by the system counts as a release outside, so the recording is dropped and
    // not sent.
    onEvent(recordButton_, ui::ControlEvents::TouchUpOutside | ui::ControlEvents::TouchCancel,
            &MessageToolBar::recordButtonTouchUpOutside);
    onEvent(recordButton_, ui::ControlEvents::TouchDragExit, &MessageToolBar::recordDragOutside);
    onEvent(recordButton_, ui::ControlEvents::TouchDragEnter, &MessageToolBar::recordDragInside);
    barView_->addSubview(recordButton_);

    faceButton_ = makeKey("表情");
    faceButton_->setAccessibilityLabel("face");
    onEvent(faceButton_, ui::ControlEvents::TouchUpInside, &MessageToolBar::faceButtonAction);
    barView_->addSubview(faceButton_);

    moreButton_ = makeKey("+");
    moreButton_->setAccessibilityLabel("more");
    onEvent(moreButton_, ui::ControlEvents::TouchUpInside, &MessageToolBar::moreButtonAction);
    barView_->addSubview(moreButton_);

    moreView_ = std::make_shared<ChatBarMoreView>(ui::Rect(0, kDefaultHeight, width, kMorePanelHeight), moreType);
    moreView_->setBackgroundColor(ui::Color::rgb(240, 242, 247));
    moreView_->setHidden(true);
    addSubview(moreView_);

    facePanel_ = std::make_shared<ui::View>(ui::Rect(0, kDefaultHeight, width, kFacePanelHeight));
    facePanel_->setBackgroundColor(ui::Color::rgb(240, 242, 247));
    facePanel_->setHidden(true);
    facialView_ = std::make_shared<FacialView>(ui::Rect(5, 5, width - 10, kFacePanelHeight - 10));
    facialView_->loadFacialView(1, ui::Size(30, 30));
    facialView_->setDelegate(relay_);
    facePanel_->addSubview(facialView_);
    addSubview(facePanel_);

    // Not added to any view here: the delegate receives it when recording starts, and the bar
    // takes it off its superview when recording ends.
    recordView_ = std::make_shared<RecordView>();

    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<MessageToolBar> weak = std::static_pointer_cast<MessageToolBar>(self());
    center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        auto bar = weak.lock();
        // The notification is sent for any text field's keyboard; only one raised by this bar's
        // own field may move the bar.
        if (!bar || !bar->textView_->isFirstResponder()) return;
        auto frame = ui::Keyboard::frameFromUserInfo(n.userInfo);
        bar->keyboardMoved(frame ? frame->size.height : ui::Keyboard::kHeight, true);
    });
    center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        // With the height already at 0 there is nothing to undo, which saves a layout and a report
        // to the delegate.
        if (auto bar = weak.lock(); bar && bar->keyboardHeight_ > 0) bar->keyboardMoved(0, false);
    });
    // Comes last because it sets the frames of all the subviews made above.
    layoutBar();
}

// Computes all frames from the panel, text height and keyboard height. The delegate is told on
// every call, even if the height came out the same.
void MessageToolBar::layoutBar() {
    const ui::Float width = frame().size.width;
    const ui::Float barHeight = std::max(kDefaultHeight, textHeight_ + 12);
    const ui::Float panelHeight = panel_ == Panel::More ? kMorePanelHeight : panel_ == Panel::Face ? kFacePanelHeight : 0;
    const ui::Float total = barHeight + panelHeight;

    ui::Rect rect = frame();
    // The bottom edge is fixed and the bar grows upwards. In a superview 600 high with a keyboard
    // of 250 the bottom is at 350; before the bar has a superview it keeps its current bottom
    // edge.
    const ui::Float bottom = superview() ? superview()->bounds().size.height - keyboardHeight_ : rect.maxY();
    rect.origin.y = bottom - total;
    rect.size.height = total;
    setFrame(rect);
    barView_->setFrame(ui::Rect(0, 0, width, barHeight));
    // Keys stay 7 above the bar's lower edge while the text grows: in a bar 72 high they start at
    // 33.
    const ui::Float keyY = barHeight - kKeySide - 7;
    styleButton_->setFrame(ui::Rect(6, keyY, kKeySide, kKeySide));
    textView_->setFrame(ui::Rect(44, 6, width - 44 - 86, textHeight_));
    recordButton_->setFrame(ui::Rect(44, (barHeight - kMinTextHeight) / 2, width - 44 - 86, kMinTextHeight));
    faceButton_->setFrame(ui::Rect(width - 80, keyY, kKeySide, kKeySide));
    moreButton_->setFrame(ui::Rect(width - 42, keyY, kKeySide, kKeySide));
    moreView_->setFrame(ui::Rect(0, barHeight, width, kMorePanelHeight));
    facePanel_->setFrame(ui::Rect(0, barHeight, width, kFacePanelHeight));
    moreView_->setHidden(panel_ != Panel::More);
    facePanel_->setHidden(panel_ != Panel::Face);

    // Reports all the space taken at the bottom, keyboard included: a bar of 72 over a keyboard of
    // 250 gives 322.
    if (auto d = delegate()) d->didChangeFrameToHeight(total + keyboardHeight_);
}

void MessageToolBar::keyboardMoved(ui::Float keyboardHeight, bool shown) {
    keyboardHeight_ = keyboardHeight;
    // Sets the field directly, since showPanel would lay out a second time. Hiding leaves the
    // panel alone, so the keyboard's departure does not close a panel.
    if (shown) panel_ = Panel::None;
    layoutBar();
}

// Measures the text at the field's current width and keeps the height between the two limits. Most
// edits do not change the height and end here without a layout. Code that sets the text itself
// calls this afterwards.
void MessageToolBar::textChanged() {
    const ui::Float fitted = textView_->sizeThatFits(ui::Size(textView_->frame().size.width, 0)).height;
    const ui::Float height = std::clamp(fitted, kMinTextHeight, kMaxTextHeight);
    if (height == textHeight_) return;
    textHeight_ = height;
    layoutBar();
}

// Does not touch the keyboard: the button actions dismiss it first, so that panel and keyboard do
// not add up.
void MessageToolBar::showPanel(Panel panel) {
    if (panel == panel_) return;
    panel_ = panel;
    layoutBar();
}

bool MessageToolBar::endEditing(bool force) {
    // True if the field was not being edited. Otherwise the field is asked to resign in either
    // case, and force only turns a refusal into true. The panel closes whatever the result.
    const bool ended = textView_->isFirstResponder() ? textView_->resignFirstResponder() || force : true;
    showPanel(Panel::None);
    return ended;
}

void MessageToolBar::styleButtonAction() {
    voiceMode_ = !voiceMode_;
    // The title names the mode the next tap leads to, not the current one.
    styleButton_->setTitle(std::string(voiceMode_ ? "键盘" : "语音"), ui::ControlState::Normal);
    if (voiceMode_ && textView_->isFirstResponder()) textView_->resignFirstResponder();
    showPanel(Panel::None);
    textView_->setHidden(voiceMode_);
    recordButton_->setHidden(!voiceMode_);
}

void MessageToolBar::faceButtonAction() {
    // Emoji go into the text field, so voice mode ends first. That call also closes an open panel,
    // after which the last line opens the emoji panel.
    if (voiceMode_) styleButtonAction();
    if (textView_->isFirstResponder()) textView_->resignFirstResponder();
    showPanel(panel_ == Panel::Face ? Panel::None : Panel::Face);
}

void MessageToolBar::moreButtonAction() {
    if (textView_->isFirstResponder()) textView_->resignFirstResponder();
    showPanel(panel_ == Panel::More ? Panel::None : Panel::More);
}

// The record view is put into its starting state before the delegate gets it.
void MessageToolBar::recordButtonTouchDown() {
    recording_ = true;
    recordView_->recordButtonTouchDown();
    if (auto d = delegate()) d->didStartRecordingVoiceAction(*recordView_);
}

void MessageToolBar::recordButtonTouchUpInside() {
    // The recording may already have been cancelled through cancelTouchRecord while the finger was
    // still down; the later release is then ignored.
    if (!recording_) return;
    recording_ = false;
    if (auto d = delegate()) d->didFinishRecoingVoiceAction(*recordView_);
    recordView_->removeFromSuperview();
}

void MessageToolBar::recordButtonTouchUpOutside() {
    if (!recording_) return;
    recording_ = false;
    if (auto d = delegate()) d->didCancelRecordingVoiceAction(*recordView_);
    recordView_->removeFromSuperview();
}

// Dragging only changes what the record view shows. Whether the recording is kept is decided on
// release.
void MessageToolBar::recordDragOutside() { recordView_->recordButtonDragOutside(); }
void MessageToolBar::recordDragInside() { recordView_->recordButtonDragInside(); }

// Takes the same path as a release outside, so the delegate is told of the cancellation; without a
// recording it does nothing.
void MessageToolBar::cancelTouchRecord() { recordButtonTouchUpOutside(); }

// Adds the face at the end of the text, wherever the cursor is.
void MessageToolBar::appendFace(const std::string& face) {
    textView_->setText(textView_->text() + face);
    textChanged();
}

void MessageToolBar::deleteLastFace() {
    const std::string& text = textView_->text();
    if (text.empty()) return;
    // An emoji spans several bytes and must go as a whole. If the table holds one of 4 bytes and
    // the text is "hi" plus that emoji, 6 bytes are cut to 2 and "hi" remains.
    for (const auto& pair : ConvertToCommonEmoticonsHelper::table()) {
        if (platform::hasSuffix(text, pair.emoji)) {
            textView_->setText(text.substr(0, text.size() - pair.emoji.size()));
            textChanged();
            return;
        }
    }
    // Without a matching emoji the last UTF-16 unit goes: "abc" has length 3 and is cut at index 2
    // to "ab". The text is not empty here, so length - 1 cannot wrap around.
    const std::size_t length = platform::utf16Length(text);
    textView_->setText(platform::substringToIndex(text, length - 1));
    textChanged();
}

// Shared by the return key and the emoji page's send button. The text is copied, so it stays valid
// if the delegate changes the field, which is cleared only after the delegate returns. Clearing is
// followed by textChanged to shrink the bar again.
void MessageToolBar::sendInput() {
    const std::string text = textView_->text();
    if (text.empty()) return;
    if (auto d = delegate()) d->didSendText(text);
    textView_->setText("");
    textChanged();
}
