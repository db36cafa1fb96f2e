#pragma once

#include <memory>

#include "app/news/news_row_frames.h"

class NewsModel;

// The layout of one headline row, computed once when the record is set:
// fewer than two pictures give the one-picture row (80 points), two or more
// the three-picture row (150 points, 170 when the title takes more than one
// line at the row's width). A rectangle the chosen layout does not set is
// the empty rectangle at the origin, which hides the view placed in it.
class NewsFrameModel : public NewsRowFrames {
public:
    const std::shared_ptr<NewsModel>& newsModel() const { return newsModel_; }
    void setNewsModel(std::shared_ptr<NewsModel> model);

    // Whether the three-picture layout was chosen.
    bool showsThreePictures() const { return threePictures_; }

    // The three layouts; setNewsModel chooses between the first two.
    void normalShow();
    void imgextra();
    void imgType();

private:
    void clear();

    std::shared_ptr<NewsModel> newsModel_;
    bool threePictures_ = false;
};
