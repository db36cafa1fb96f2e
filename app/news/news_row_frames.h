#pragma once

#include <string>

#include "platform/ui/geometry.h"

// The geometry both news rows share (headlines and the older reader news):
// the frames every row places and the three layouts' title, picture and
// time places. Each row's frame model adds its record and its counters.
class NewsRowFrames {
public:
    ui::Rect newsViewF() const { return newsViewF_; }
    ui::Rect imgIconF() const { return imgIconF_; }
    ui::Rect titleF() const { return titleF_; }
    ui::Rect replyF() const { return replyF_; }
    ui::Rect subtitleF() const { return subtitleF_; }
    ui::Rect otherImg1F() const { return otherImg1F_; }
    ui::Rect otherImg2F() const { return otherImg2F_; }
    ui::Rect timeF() const { return timeF_; }
    ui::Rect readImgF() const { return readImgF_; }
    ui::Rect readLF() const { return readLF_; }
    ui::Float cellH() const { return cellH_; }

protected:
    // The one-picture row (80 points): picture on the left, the title beside
    // it on one line or two, the time under it.
    void layOutCompact(const std::string& title, const std::string& time);
    // The three-picture row (150 points, 170 when the title takes more than
    // one line): title, three pictures side by side, the time under them.
    // Returns the pictures' bottom edge, where the counters' line starts.
    ui::Float layOutStrip(const std::string& title, const std::string& time);
    // The wide-picture row (170 points): title, one picture across the row.
    void layOutWide(const std::string& title);

    ui::Rect newsViewF_, imgIconF_, titleF_, replyF_, subtitleF_, otherImg1F_, otherImg2F_, timeF_, readImgF_, readLF_;
    ui::Float cellH_ = 0;
};
