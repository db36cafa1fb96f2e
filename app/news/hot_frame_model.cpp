#include "app/news/hot_frame_model.h"

#include "app/news/hot_model.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"

namespace {

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }

ui::Size iconSize(const char* name) {
    auto image = ui::Image::named(name);
    return image ? image->size() : ui::Size{0, 0};
}

}  // namespace

void HotFrameModel::setNewsModel(std::shared_ptr<HotModel> model) {
    newsModel_ = std::move(model);
    if (!newsModel_) return;
    if (newsModel_->pictureCount() < 2)
        normalShow();
    else
        imgextra();
}

void HotFrameModel::counters(ui::Float iconCentreY, ui::Float labelY) {
    const ui::Size read = iconSize("icon_comment1.png");
    readImgF_ = {timeF_.maxX() + 10, iconCentreY - read.height / 2, read.width, read.height};
    readLF_ = {readImgF_.maxX() + 5, labelY, 40, 20};
    const ui::Size praise = iconSize("icon_good1.png");
    praiseImgLF_ = {readLF_.maxX() + 5, iconCentreY - praise.height / 2, praise.width, praise.height};
    praiseLF_ = {praiseImgLF_.maxX() + 5, labelY, 40, 20};
}

void HotFrameModel::normalShow() {
    const ui::Float W = screenWidth();
    auto& measure = ui::TextMeasurer::shared();
    const std::string title = newsModel_ ? newsModel_->hot_news_title.value_or("") : "";
    const std::string time = newsModel_ ? newsModel_->hot_news_modify_time.value_or("") : "";
    newsViewF_ = {0, 0, W, 80};
    imgIconF_ = {10, 10, 80, 60};
    const ui::Float titleHeight = measure.boundingRect(title, ui::Font::systemFont(16), {W - 110, ui::kFloatMax}).height();
    titleF_ = titleHeight > 25 ? ui::Rect{100, 5, W - 110, 48} : ui::Rect{100, 10, W - 110, 21};
    timeF_ = {100, 50, measure.sizeOfLine(time, ui::Font::systemFont(14)).width, 20};
    counters(50 + 10, 50);
    cellH_ = 80;
}

void HotFrameModel::imgextra() {
    const ui::Float W = screenWidth();
    auto& measure = ui::TextMeasurer::shared();
    const std::string title = newsModel_ ? newsModel_->hot_news_title.value_or("") : "";
    const std::string time = newsModel_ ? newsModel_->hot_news_modify_time.value_or("") : "";
    const ui::Float titleHeight = measure.boundingRect(title, ui::Font::systemFont(16), {W - 20, ui::kFloatMax}).height();
    const bool tall = titleHeight > 25;
    const ui::Float R = tall ? 170 : 150;
    const ui::Float G = tall ? 5 : 10;
    titleF_ = tall ? ui::Rect{10, 5, W - 20, 50} : ui::Rect{10, 10, W - 20, 21};
    newsViewF_ = {0, 0, W, R};
    cellH_ = R;
    const ui::Float A = (W - 20 - 10) / 3;
    const ui::Float y0 = titleF_.maxY() + G;
    imgIconF_ = {10, y0, A, 70};
    otherImg1F_ = {imgIconF_.maxX() + 5, y0, A, 70};
    otherImg2F_ = {otherImg1F_.maxX() + 5, y0, A, 70};
    const ui::Float B = imgIconF_.maxY();
    timeF_ = {10, B + 5, measure.sizeOfLine(time, ui::Font::systemFont(14)).width, 25};
    counters(B + 5 + 12.5, B + 7);
}

void HotFrameModel::imgType() {
    const ui::Float W = screenWidth();
    const std::string title = newsModel_ ? newsModel_->hot_news_title.value_or("") : "";
    const ui::Size line = ui::TextMeasurer::shared().sizeOfLine(title, ui::Font::systemFont(16));
    newsViewF_ = {0, 0, W, 170};
    titleF_ = {10, 10, line.width + 10, line.height};
    imgIconF_ = {10, titleF_.maxY() + 10, W - 20, 102};
    cellH_ = 170;
}
