#include "app/news/news_frame_model.h"

#include "app/news/news_model.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"

namespace {

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }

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
    clear();
    if (!newsModel_) return;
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
    const ui::Float W = screenWidth();
    auto& measure = ui::TextMeasurer::shared();
    newsViewF_ = {0, 0, W, 80};
    cellH_ = 80;
    imgIconF_ = {10, 10, 80, 60};
    const ui::Float titleHeight =
        measure.boundingRect(titleOf(newsModel_), ui::Font::systemFont(16), {W - 110, ui::kFloatMax}).height();
    titleF_ = titleHeight > 25 ? ui::Rect{100, 5, W - 110, 48} : ui::Rect{100, 10, W - 110, 21};
    timeF_ = {100, 50, measure.sizeOfLine(timeOf(newsModel_), ui::Font::systemFont(14)).width, 20};
    const ui::Size icon = viewCountIconSize();
    readImgF_ = {timeF_.maxX() + 10, 60 - icon.height / 2, icon.width, icon.height};
    readLF_ = {readImgF_.maxX() + 5, 50, 80, 20};
}

void NewsFrameModel::imgextra() {
    const ui::Float W = screenWidth();
    auto& measure = ui::TextMeasurer::shared();
    threePictures_ = true;
    const ui::Float titleHeight =
        measure.boundingRect(titleOf(newsModel_), ui::Font::systemFont(16), {W - 20, ui::kFloatMax}).height();
    const bool tall = titleHeight > 25;
    const ui::Float rowHeight = tall ? 170 : 150;
    const ui::Float gap = tall ? 5 : 10;
    titleF_ = tall ? ui::Rect{10, 5, W - 20, 50} : ui::Rect{10, 10, W - 20, 21};
    newsViewF_ = {0, 0, W, rowHeight};
    cellH_ = rowHeight;
    const ui::Float p = (W - 30) / 3;
    const ui::Float y = titleF_.maxY() + gap;
    imgIconF_ = {10, y, p, 70};
    otherImg1F_ = {imgIconF_.maxX() + 5, y, p, 70};
    otherImg2F_ = {otherImg1F_.maxX() + 5, y, p, 70};
    const ui::Float bottom = imgIconF_.maxY();
    timeF_ = {10, bottom + 5, measure.sizeOfLine(timeOf(newsModel_), ui::Font::systemFont(14)).width, 25};
    const ui::Size icon = viewCountIconSize();
    readImgF_ = {timeF_.maxX() + 10, bottom + 5 + 12.5 - icon.height / 2, icon.width, icon.height};
    readLF_ = {readImgF_.maxX() + 5, bottom + 5, 80, 25};
}

void NewsFrameModel::imgType() {
    const ui::Float W = screenWidth();
    const ui::Size line = ui::TextMeasurer::shared().sizeOfLine(titleOf(newsModel_), ui::Font::systemFont(16));
    newsViewF_ = {0, 0, W, 170};
    titleF_ = {10, 10, line.width + 10, line.height};
    imgIconF_ = {10, titleF_.maxY() + 10, W - 20, 102};
    cellH_ = 170;
}
