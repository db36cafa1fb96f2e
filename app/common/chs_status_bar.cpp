/*
 * Builds a window over the status bar and drives the notice strip inside it. A text given to
 * setMessage is cut by subString, put in the label and revealed by show; hide, or a tap, puts the
 * strip away. showLastMsg sends the newest queued message down the same path and leaves it in the
 * queue. The label must hold its text before show is called, because show gives up on an empty
 * label.
 */
#include "app/common/chs_status_bar.h"

#include <mutex>

#include "platform/text/utf16.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"

CHSStatusBar::CHSStatusBar(const ui::Rect&) : ui::Window(ui::Rect(0, 0, kWidth, kHeight)) {
    auto root = std::make_shared<ui::ViewController>();
    setRootViewController(root);
    // The strip hangs on the window itself, not on this view, so hiding the view does not hide the
    // strip.
    root->view()->setHidden(true);
    setWindowLevel(ui::kWindowLevelStatusBar + 1);
    setClipsToBounds(true);

    const ui::Float width = bounds().width();
    const ui::Float height = bounds().height();

    backgroundView_ = std::make_shared<ui::View>(ui::Rect(0, 0, kWidth, kHeight));
    backgroundView_->setClipsToBounds(true);
    backgroundView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
    // The recogniser lives in the window's own tree, so it never outlives it.
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([this](ui::GestureRecognizer&) { contentViewClicked(); });
    backgroundView_->addGestureRecognizer(tap);
    addSubview(backgroundView_);

    // Its right 80 points lie outside the window and are clipped.
    messageView_ = std::make_shared<ui::View>(ui::Rect(width - 120, 0, 200, height));
    messageView_->setTag(kMessageViewTag);
    messageView_->setBackgroundColor(ui::Color::black());
    backgroundView_->addSubview(messageView_);

    icon_ = std::make_shared<ui::ImageView>(ui::Image::named("prompt.png"));
    // In messageView_'s coordinates: y 10 is half the strip's 20-point height.
    icon_->setCenter(ui::Point(2, 10));
    icon_->setTag(kIconTag);
    icon_->setHidden(true);
    messageView_->addSubview(icon_);

    lblStatus_ = std::make_shared<ui::Label>(ui::Rect(12, 0, 180, height));
    lblStatus_->setBackgroundColor(ui::Color::black());
    lblStatus_->setShadowOffset(ui::Size(0, 1));
    lblStatus_->setTextColor(ui::Color::white());
    lblStatus_->setFont(ui::Font::systemFont(13));
    lblStatus_->setNumberOfLines(1);
    messageView_->addSubview(lblStatus_);

    indicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
    indicator_->setFrame(ui::Rect(lblStatus_->frame().minX() - 20, 4, height - 8, height - 8));
    indicator_->setHidesWhenStopped(true);
    addSubview(indicator_);

    backgroundView_->setHidden(true);
}

CHSStatusBar::~CHSStatusBar() = default;

std::shared_ptr<CHSStatusBar> CHSStatusBar::sharedInstance() {
    static std::mutex mutex;
    static std::shared_ptr<CHSStatusBar> instance;
    // The lock covers the test and the creation together, so two threads asking first get the same
    // window. An instance whose frame has lost its width is replaced, and holders of the old
    // pointer keep the old window.
    std::lock_guard lock(mutex);
    if (instance && instance->frame().width() > 0) return instance;
    instance = std::make_shared<CHSStatusBar>(ui::Rect::zero());
    // canShow requires a visible window; the strip inside stays hidden until show.
    instance->setHidden(false);
    return instance;
}

void CHSStatusBar::addTransition(const std::shared_ptr<ui::View>& view) {
    ++transitions_;
    // The animation block is empty: show and hide change the hidden flag themselves after this
    // call. The count goes up even when hide runs on a strip that is already hidden.
    ui::View::transition(view, kTransitionDuration, ui::AnimationOptions::TransitionNone, [] {});
}

void CHSStatusBar::show() {
    if (!canShow()) return;
    // Comes before the text test, so the indicator stops even when an empty label keeps the strip
    // from appearing.
    if (indicator_->isAnimating()) indicator_->stopAnimating();
    if (lblStatus_->text().empty()) return;
    addTransition(backgroundView_);
    if (backgroundView_->isHidden()) backgroundView_->setHidden(false);
}

void CHSStatusBar::hide() {
    if (indicator_->isAnimating()) indicator_->stopAnimating();
    addTransition(backgroundView_);
    if (!backgroundView_->isHidden()) backgroundView_->setHidden(true);
}

void CHSStatusBar::transitionLabel() { addTransition(messageView_); }

std::optional<std::string> CHSStatusBar::getLastMessage() {
    if (!messages_.empty()) return messages_.back();
    if (network_.empty()) hide();
    return std::nullopt;
}

void CHSStatusBar::showLastMsg() { setMessage(getLastMessage()); }

bool CHSStatusBar::canShow() const { return !isHidden() && !ui::Application::shared().isStatusBarHidden(); }

void CHSStatusBar::setMessage(std::optional<std::string> message) {
    if (!message || message->empty()) {
        // Only the text is cleared; a strip already on screen stays there until hide.
        lblStatus_->setText({});
        return;
    }
    lblStatus_->setText(subString(message, kMessageLength));
    show();
}

void CHSStatusBar::contentViewClicked() { hide(); }

std::string CHSStatusBar::subString(const std::optional<std::string>& text, int length) {
    if (!text || text->empty() || length < 1) return {};
    const std::u16string units = platform::utf8ToUtf16(*text);
    // Computed as long long, so a large length cannot overflow an int when doubled.
    const long long full = 2LL * length;
    long long width = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        width += (c > 0x4E00 && c < 0x9FFF) ? 2 : 1;
        // Both values are tested because a step of 2 can jump over full − 1, but no step can pass
        // both. With length 13, full is 26: thirty Latin letters reach 25 at index 24 and keep 24
        // letters, and thirty characters of width 2 reach 26 at index 12 and keep 12. A text of
        // width 24 or less stays whole. With length 1 the first character already stops the loop,
        // so the result is empty.
        if (width == full || width == full - 1) {
            size_t end = i;
            // Never cut between the halves of a surrogate pair.
            if (end > 0 && c >= 0xDC00 && c <= 0xDFFF && units[end - 1] >= 0xD800 && units[end - 1] <= 0xDBFF) --end;
            return platform::utf16ToUtf8(std::u16string_view(units).substr(0, end));
        }
    }
    return *text;
}
