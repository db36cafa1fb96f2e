/*
 * Builds a button whose picture and caption are subviews placed from the construction frame, after
 * logging frame values.
 */
#include "app/common/main_view_item2.h"

#include <cstdio>

#include "platform/log/log.h"
#include "platform/ui/font.h"

namespace {

void logValue(const char* format, double value) {
    char text[64];
    // The size limit cuts a very long %f result at 63 characters.
    std::snprintf(text, sizeof text, format, value);
    platform::logDebug(text);
}

}  // namespace

MainViewItem2::MainViewItem2(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
    logValue("frame1==>%f", frame.origin.y);
    logValue("frame2==>%f", frame.origin.y);
    logValue("frame3==>%f", frame.size.height);
    setBackgroundColor(ui::Color::white());
    const ui::Float w = frame.size.width, h = frame.size.height;
    logView_ = std::make_shared<ui::ImageView>(ui::Rect((w - 60) / 2, 25, 60, 60));
    addSubview(logView_);
    // The picture ends at y 85, so the two stay apart from a height of 163 up.
    title_ = std::make_shared<ui::Label>(ui::Rect(0, h - 78, w, 20));
    title_->setTextAlignment(ui::TextAlignment::Center);
    title_->setFont(ui::Font::systemFont(14));
    addSubview(title_);
}
