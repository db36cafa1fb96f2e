#pragma once

#include <memory>

#include "platform/ui/geometry.h"

class NewsModel;

// The layout of one headline row, computed once when the record is set:
// fewer than two pictures give the one-picture row (80 points), two or more
// the three-picture row (150 points, 170 when the title takes more than one
// line at the row's width). A rectangle the chosen layout does not set is
// the empty rectangle at the origin, which hides the view placed in it.
class NewsFrameModel {
public:
    const std::shared_ptr<NewsModel>& newsModel() const { return newsModel_; }
    void setNewsModel(std::shared_ptr<NewsModel> model);

    // Whether the three-picture layout was chosen.
    bool showsThreePictures() const { return threePictures_; }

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

    // The three layouts; setNewsModel chooses between the first two.
    void normalShow();
    void imgextra();
    void imgType();

private:
    void clear();

    std::shared_ptr<NewsModel> newsModel_;
    bool threePictures_ = false;
    ui::Rect newsViewF_, imgIconF_, titleF_, replyF_, subtitleF_, otherImg1F_, otherImg2F_, timeF_, readImgF_, readLF_;
    ui::Float cellH_ = 0;
};
