/*
 * Computes row rectangles from the screen width and the measured text. Each layout writes only the
 * rectangles it uses, so clearing old ones is left to the caller. The time is measured to its
 * exact width so that a counter can follow directly after it.
 */
#include "app/news/news_row_frames.h"

#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"

namespace {

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }

// Font size 14 has to match the time label in NewsRowView, or the text would not fit its frame;
// the same holds for size 16 and the title.
ui::Float timeWidth(const std::string& time) {
    return ui::TextMeasurer::shared().sizeOfLine(time, ui::Font::systemFont(14)).width;
}

bool titleWraps(const std::string& title, ui::Float width) {
    return ui::TextMeasurer::shared().boundingRect(title, ui::Font::systemFont(16), {width, ui::kFloatMax}).height() > 25;
}

}  // namespace

void NewsRowFrames::layOutCompact(const std::string& title, const std::string& time) {
    const ui::Float W = screenWidth();
    newsViewF_ = {0, 0, W, 80};
    cellH_ = 80;
    imgIconF_ = {10, 10, 80, 60};
    // The picture ends at x = 90 and the title starts at 100; W - 110 leaves 10 points free on the
    // right.
    titleF_ = titleWraps(title, W - 110) ? ui::Rect{100, 5, W - 110, 48} : ui::Rect{100, 10, W - 110, 21};
    timeF_ = {100, 50, timeWidth(time), 20};
}

ui::Float NewsRowFrames::layOutStrip(const std::string& title, const std::string& time) {
    const ui::Float W = screenWidth();
    const bool tall = titleWraps(title, W - 20);
    // A one-line title ends at 31, putting the pictures at 41 to 111 and the time at 116 to 141. A
    // taller one ends at 55, giving 60 to 130 and 135 to 160.
    const ui::Float rowHeight = tall ? 170 : 150;
    const ui::Float gap = tall ? 5 : 10;
    titleF_ = tall ? ui::Rect{10, 5, W - 20, 50} : ui::Rect{10, 10, W - 20, 21};
    newsViewF_ = {0, 0, W, rowHeight};
    cellH_ = rowHeight;
    // The 30 is two margins of 10 and two gaps of 5. At W = 375 each picture is 115 wide, they
    // start at 10, 130 and 250, and the last ends at 365.
    const ui::Float p = (W - 30) / 3;
    const ui::Float y = titleF_.maxY() + gap;
    imgIconF_ = {10, y, p, 70};
    otherImg1F_ = {imgIconF_.maxX() + 5, y, p, 70};
    otherImg2F_ = {otherImg1F_.maxX() + 5, y, p, 70};
    const ui::Float bottom = imgIconF_.maxY();
    timeF_ = {10, bottom + 5, timeWidth(time), 25};
    return bottom;
}

void NewsRowFrames::layOutWide(const std::string& title) {
    const ui::Float W = screenWidth();
    const ui::Size line = ui::TextMeasurer::shared().sizeOfLine(title, ui::Font::systemFont(16));
    newsViewF_ = {0, 0, W, 170};
    titleF_ = {10, 10, line.width + 10, line.height};
    imgIconF_ = {10, titleF_.maxY() + 10, W - 20, 102};
    cellH_ = 170;
}
