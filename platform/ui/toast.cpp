/*
 * Builds a dark box around a wrapping label, sizes it to its text and places it over a parent
 * view. show() creates the toast and hands it to the shared overlay base with its duration, while
 * placeIn() supplies the geometry for a given parent. The toasts shown live in one list for the
 * whole program.
 */
#include "platform/ui/toast.h"

#include <algorithm>

#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

constexpr Float kPaddingX = 12;
constexpr Float kPaddingY = 8;

}  // namespace

// The static is created on first use and then returned by reference, so callers share and modify
// the same list.
template <>
std::vector<std::shared_ptr<Toast>>& TransientOverlay<Toast>::shownList() {
    static std::vector<std::shared_ptr<Toast>> toasts;
    return toasts;
}

Toast::Toast(std::string text, ToastPosition position) : text_(std::move(text)), position_(position) {
    setUserInteractionEnabled(false);
    setBackgroundColor(Color::withWhite(0, 0.8));
    layer().setCornerRadius(6);
    setClipsToBounds(true);
    label_ = std::make_shared<Label>();
    label_->setText(text_);
    label_->setFont(Font::systemFont(15));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    // No line limit, so a long message grows the box downwards instead of being cut.
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrap);
    addSubview(label_);
}

std::shared_ptr<Toast> Toast::show(std::string text, const std::shared_ptr<View>& view, double duration,
                                   ToastPosition position) {
    auto toast = std::make_shared<Toast>(std::move(text), position);
    present(toast, view, duration);
    return toast;
}

// In a 320 by 480 parent the text may be 320 * 0.8 - 24 = 232 wide. A text of 100 by 18 makes a
// box of 124 by 34, and at the bottom its y is 480 - 72 - 34 = 374.
void Toast::placeIn(const View& parent) {
    const Rect b = parent.bounds();
    const Float maxWidth = std::max<Float>(0, b.width() * 0.8 - 2 * kPaddingX);
    const Size text = label_->sizeThatFits({maxWidth, kFloatMax});
    const Size size{std::min(text.width, maxWidth) + 2 * kPaddingX, text.height + 2 * kPaddingY};
    Float y = 0;
    switch (position_) {
        case ToastPosition::Top: y = b.minY() + b.height() * 0.15; break;
        case ToastPosition::Center: y = b.midY() - size.height / 2; break;
        case ToastPosition::Bottom: y = b.maxY() - b.height() * 0.15 - size.height; break;
    }
    setFrame({b.midX() - size.width / 2, y, size.width, size.height});
    // Called directly so the label has its frame at once, without waiting for a layout pass.
    layoutSubviews();
}

void Toast::layoutSubviews() {
    const Rect b = bounds();
    // The inverse of the padding added in placeIn(); a box smaller than its padding gives the
    // label size 0.
    label_->setFrame({kPaddingX, kPaddingY, std::max<Float>(0, b.width() - 2 * kPaddingX),
                      std::max<Float>(0, b.height() - 2 * kPaddingY)});
}

std::vector<std::string> Toast::visibleTexts() {
    std::vector<std::string> texts;
    for (auto& toast : visible()) texts.push_back(toast->text());
    return texts;
}

}  // namespace ui
