/*
 * Picks a headline row's layout from its picture count and completes it with the read counter. The
 * shared base places title, pictures and time; normalShow and imgextra then put the icon and count
 * to the right of the time, so the base layout has to run first.
 */
#include "app/news/news_frame_model.h"

#include "app/news/news_model.h"
#include "platform/ui/image.h"

namespace {

ui::Size viewCountIconSize() {
    auto image = ui::Image::named("icon_over.png");
    return image ? image->size() : ui::Size{0, 0};
}

std::string titleOf(const std::shared_ptr<NewsModel>& model) {
    return model ? model->headline_title.value_or("") : std::string();
}

std::string timeOf(const std::shared_ptr<NewsModel>& model) {
    return model ? model->headline_modify_time.value_or("") : std::string();
}

}  // namespace

void NewsFrameModel::setNewsModel(std::shared_ptr<NewsModel> model) {
    newsModel_ = std::move(model);
    // A layout sets only some rectangles, so without this a record set after a three-picture one
    // would keep the old second and third picture places.
    clear();
    if (!newsModel_) return;
    // A record without a picture list counts as having none and gets the one-picture row.
    const size_t pictures = newsModel_->pic ? newsModel_->pic->size() : 0;
    if (pictures < 2)
        normalShow();
    else
        imgextra();
}

void NewsFrameModel::clear() {
    threePictures_ = false;
    newsViewF_ = imgIconF_ = titleF_ = replyF_ = subtitleF_ = otherImg1F_ = otherImg2F_ = timeF_ = readImgF_ =
        readLF_ = ui::Rect::zero();
    cellH_ = 0;
}

void NewsFrameModel::normalShow() {
    layOutCompact(titleOf(newsModel_), timeOf(newsModel_));
    const ui::Size icon = viewCountIconSize();
    // The time runs from y = 50 to 70, so 60 is its middle: an icon 14 high starts at 53.
    readImgF_ = {timeF_.maxX() + 10, 60 - icon.height / 2, icon.width, icon.height};
    readLF_ = {readImgF_.maxX() + 5, 50, 80, 20};
}

void NewsFrameModel::imgextra() {
    threePictures_ = true;
    const ui::Float bottom = layOutStrip(titleOf(newsModel_), timeOf(newsModel_));
    const ui::Size icon = viewCountIconSize();
    // The time line starts at bottom + 5 and is 25 high, hence 12.5 to its middle. With bottom at
    // 111 the icon is centred on 128.5.
    readImgF_ = {timeF_.maxX() + 10, bottom + 5 + 12.5 - icon.height / 2, icon.width, icon.height};
    readLF_ = {readImgF_.maxX() + 5, bottom + 5, 80, 25};
}

// Does not clear first: rectangles that layOutWide leaves out keep their earlier values.
void NewsFrameModel::imgType() { layOutWide(titleOf(newsModel_)); }
