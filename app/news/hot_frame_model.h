#pragma once

#include <memory>

#include "platform/ui/geometry.h"

class HotModel;

// The layout of an older reader news row (title, pictures, time, comment and
// praise counters), computed once whenever the record is set. The feed keeps
// one per row as its list entry and reads back only the record. Frames a
// layout does not compute keep their previous values.
class HotFrameModel {
public:
    const std::shared_ptr<HotModel>& newsModel() const { return newsModel_; }
    // Stores the record and lays it out: fewer than two pictures in the
    // compact layout, two or more in the picture-strip layout.
    void setNewsModel(std::shared_ptr<HotModel> model);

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
    ui::Rect praiseImgLF() const { return praiseImgLF_; }
    ui::Rect praiseLF() const { return praiseLF_; }
    ui::Float cellH() const { return cellH_; }

    // The three layouts; only the first two are chosen by setNewsModel.
    void normalShow();
    void imgextra();
    void imgType();

private:
    void counters(ui::Float iconCentreY, ui::Float labelY);

    std::shared_ptr<HotModel> newsModel_;
    ui::Rect newsViewF_, imgIconF_, titleF_, replyF_, subtitleF_, otherImg1F_, otherImg2F_, timeF_, readImgF_,
        readLF_, praiseImgLF_, praiseLF_;
    ui::Float cellH_ = 0;
};
