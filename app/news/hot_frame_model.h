#pragma once

#include <memory>

#include "app/news/news_row_frames.h"

class HotModel;

// The layout of an older reader news row (title, pictures, time, comment and
// praise counters), computed once whenever the record is set. The feed keeps
// one per row as its list entry and reads back only the record. Frames a
// layout does not compute keep their previous values.
class HotFrameModel : public NewsRowFrames {
public:
    const std::shared_ptr<HotModel>& newsModel() const { return newsModel_; }
    // Stores the record and lays it out: fewer than two pictures in the
    // compact layout, two or more in the picture-strip layout.
    void setNewsModel(std::shared_ptr<HotModel> model);

    ui::Rect praiseImgLF() const { return praiseImgLF_; }
    ui::Rect praiseLF() const { return praiseLF_; }

    // The three layouts; only the first two are chosen by setNewsModel.
    void normalShow();
    void imgextra();
    void imgType();

private:
    void counters(ui::Float iconCentreY, ui::Float labelY);

    std::shared_ptr<HotModel> newsModel_;
    ui::Rect praiseImgLF_, praiseLF_;
};
