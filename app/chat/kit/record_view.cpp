/*
 * Builds a fixed square from two labels, a microphone glyph and a hint line, and then changes only
 * the hint as the finger moves. Showing, hiding and recording are left to the owner.
 */
#include "app/chat/kit/record_view.h"

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"

RecordView::RecordView() : ui::View(ui::Rect(0, 0, kSide, kSide)) {
    setBackgroundColor(ui::Color::withWhite(0, 0.6));
    layer().setCornerRadius(8);
    auto microphone = std::make_shared<ui::Label>(ui::Rect(0, 20, kSide, 60));
    microphone->setText("\U0001F3A4");
    microphone->setFont(ui::Font::systemFont(40));
    microphone->setTextAlignment(ui::TextAlignment::Center);
    addSubview(microphone);
    // With kSide at 140 the hint spans x 5 to 135 and y 100 to 130, below the glyph, which ends at
    // y 80.
    textLabel_ = std::make_shared<ui::Label>(ui::Rect(5, kSide - 40, kSide - 10, 30));
    textLabel_->setFont(ui::Font::systemFont(12));
    textLabel_->setTextColor(ui::Color::white());
    textLabel_->setTextAlignment(ui::TextAlignment::Center);
    textLabel_->setText(kSlideToCancel);
    addSubview(textLabel_);
}

void RecordView::recordButtonTouchDown() {
    textLabel_->setText(kSlideToCancel);
    textLabel_->setBackgroundColor(ui::Color::clear());
}

void RecordView::recordButtonDragOutside() {
    textLabel_->setText(kReleaseToCancel);
    textLabel_->setBackgroundColor(ui::Color::rgb(160, 40, 40));
}

// Sliding back in restores the starting hint and clears the red background.
void RecordView::recordButtonDragInside() { recordButtonTouchDown(); }
