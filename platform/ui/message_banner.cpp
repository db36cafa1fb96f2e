/*
 * Builds a notice strip from one or two labels, sizes it to its text and reports its life to a
 * weakly held delegate. show() attaches the delegate and the tap handler, hands the banner to
 * present(), then reports it shown. placeIn() sets the frame from the measured text and
 * layoutSubviews() divides that frame using the same measurements, so the two must change
 * together. A tap goes through tapped() to hide(), and didHide() passes on the closing.
 */
#include "platform/ui/message_banner.h"

#include <algorithm>

#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

constexpr Float kLineGap = 4;

std::shared_ptr<Label> makeLabel(const Font& font) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(Color::white());
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    return label;
}

}  // namespace

template <>
std::vector<std::shared_ptr<MessageBanner>>& TransientOverlay<MessageBanner>::shownList() {
    // The list holds strong references, so a banner in it lives on even when the caller of show()
    // drops the result.
    static std::vector<std::shared_ptr<MessageBanner>> banners;
    return banners;
}

MessageBanner::MessageBanner(std::optional<std::string> title, std::string message)
    : title_(std::move(title)), message_(std::move(message)) {
    setBackgroundColor(Color::withWhite(0.1, 0.9));
    layer().setCornerRadius(8);
    setClipsToBounds(true);
    // An empty title gets no label, just like a missing one, though title() still returns the
    // empty string.
    if (title_ && !title_->empty()) {
        titleLabel_ = makeLabel(Font::boldSystemFont(15));
        titleLabel_->setText(*title_);
        addSubview(titleLabel_);
    }
    messageLabel_ = makeLabel(Font::systemFont(14));
    messageLabel_->setText(message_);
    addSubview(messageLabel_);
}

std::shared_ptr<MessageBanner> MessageBanner::show(std::optional<std::string> title, std::string message,
                                                   const std::shared_ptr<View>& view, double duration,
                                                   std::weak_ptr<MessageBannerDelegate> delegate) {
    auto banner = std::make_shared<MessageBanner>(std::move(title), std::move(message));
    banner->delegate_ = std::move(delegate);
    // The banner keeps the recognizer, so a strong capture in its handler would form a cycle and
    // the banner would never be freed.
    std::weak_ptr<MessageBanner> weak = banner;
    banner->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (recognizer.state() != GestureRecognizerState::Recognized) return;
        if (auto b = weak.lock()) b->tapped();
    }));
    present(banner, view, duration);
    if (auto listener = banner->delegate_.lock()) listener->messageBannerDidShow(*banner);
    return banner;
}

void MessageBanner::placeIn(const View& parent) {
    const Rect b = parent.bounds();
    const Float top = parent.isWindow() ? Application::shared().statusBarFrame().height() : 0;
    const Float width = std::max<Float>(0, b.width() - 2 * kMargin);
    const Float textWidth = std::max<Float>(0, width - 2 * kPadding);
    // In a parent 320 wide the strip is 304 wide and its text 284. A message 17 high gives 37; a
    // title 18 high adds 22 with the gap, making 59.
    Float height = 2 * kPadding + messageLabel_->sizeThatFits({textWidth, kFloatMax}).height;
    if (titleLabel_) height += titleLabel_->sizeThatFits({textWidth, kFloatMax}).height + kLineGap;
    setFrame({b.minX() + kMargin, b.minY() + top + kMargin, width, height});
    layoutSubviews();
}

void MessageBanner::layoutSubviews() {
    const Rect b = bounds();
    const Float textWidth = std::max<Float>(0, b.width() - 2 * kPadding);
    Float y = kPadding;
    if (titleLabel_) {
        const Float h = titleLabel_->sizeThatFits({textWidth, kFloatMax}).height;
        titleLabel_->setFrame({kPadding, y, textWidth, h});
        y += h + kLineGap;
    }
    // In the strip of 59 the message starts at 32 and gets the remaining 17.
    messageLabel_->setFrame({kPadding, y, textWidth, std::max<Float>(0, b.height() - y - kPadding)});
}

void MessageBanner::tapped() {
    if (!isShown()) return;
    // The listener may hide the banner and drop its last reference; this one keeps it alive until
    // hide() returns.
    auto keep = sharedAs<MessageBanner>();
    if (auto listener = delegate_.lock()) listener->messageBannerWasTapped(*this);
    hide();
}

void MessageBanner::didHide() {
    if (auto listener = delegate_.lock()) listener->messageBannerDidHide(*this);
}

std::vector<std::string> MessageBanner::visibleMessages() {
    std::vector<std::string> messages;
    for (auto& banner : visible()) messages.push_back(banner->message());
    return messages;
}


}  // namespace ui
