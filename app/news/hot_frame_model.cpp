/*
 * Lays out a news row according to its number of pictures. setNewsModel stores the record and
 * picks a layout; the inherited layout step runs first, and counters then places the two counts
 * starting from the time's frame.
 */
#include "app/news/hot_frame_model.h"

#include "app/news/hot_model.h"
#include "platform/ui/image.h"

namespace {

ui::Size iconSize(const char* name) {
    auto image = ui::Image::named(name);
    return image ? image->size() : ui::Size{0, 0};
}

}  // namespace

void HotFrameModel::setNewsModel(std::shared_ptr<HotModel> model) {
    newsModel_ = std::move(model);
    // Without a record no layout runs, so the frames of the previous one stay.
    if (!newsModel_) return;
    if (newsModel_->pictureCount() < 2)
        normalShow();
    else
        imgextra();
}

void HotFrameModel::counters(ui::Float iconCentreY, ui::Float labelY) {
    const ui::Size read = iconSize("icon_comment1.png");
    // Each frame starts from the right edge of the one before, so these steps must keep their
    // order. An icon 14 high centred on 60 gets y 53.
    readImgF_ = {timeF_.maxX() + 10, iconCentreY - read.height / 2, read.width, read.height};
    readLF_ = {readImgF_.maxX() + 5, labelY, 40, 20};
    const ui::Size praise = iconSize("icon_good1.png");
    praiseImgLF_ = {readLF_.maxX() + 5, iconCentreY - praise.height / 2, praise.width, praise.height};
    praiseLF_ = {praiseImgLF_.maxX() + 5, labelY, 40, 20};
}

void HotFrameModel::normalShow() {
    layOutCompact(newsModel_ ? newsModel_->hot_news_title.value_or("") : "",
                  newsModel_ ? newsModel_->hot_news_modify_time.value_or("") : "");
    // The labels are 20 high from y 50, so their middle is 60, the same as the icons' centre.
    counters(50 + 10, 50);
}

void HotFrameModel::imgextra() {
    const ui::Float bottom = layOutStrip(newsModel_ ? newsModel_->hot_news_title.value_or("") : "",
                                         newsModel_ ? newsModel_->hot_news_modify_time.value_or("") : "");
    counters(bottom + 5 + 12.5, bottom + 7);
}

void HotFrameModel::imgType() { layOutWide(newsModel_ ? newsModel_->hot_news_title.value_or("") : ""); }
