#include "app/news/xw_news_view.h"

#include "app/news/headline_requests.h"
#include "app/news/news_frame_model.h"
#include "app/news/news_model.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"

namespace {

template <class T>
std::shared_ptr<T> add(ui::View& parent) {
    auto view = std::make_shared<T>();
    parent.addSubview(view);
    return view;
}

std::shared_ptr<ui::Label> label(ui::View& parent, ui::Float size, int lines) {
    auto l = add<ui::Label>(parent);
    l->setFont(ui::Font::systemFont(size));
    l->setNumberOfLines(lines);
    return l;
}

}  // namespace

XWNewsView::XWNewsView(const ui::Rect& frame) : ui::View(frame) { setupFirst(); }

void XWNewsView::setupFirst() {
    titleLabel_ = label(*this, 16, 2);
    auto subtitle = label(*this, 14, 0);
    subtitle->setTextColor(ui::Color::gray());
    subtitleLabel_ = subtitle;
    img_ = add<ui::ImageView>(*this);
    otherImg1_ = add<ui::ImageView>(*this);
    otherImg2_ = add<ui::ImageView>(*this);
    timeLabel_ = label(*this, 14, 1);
    readImg_ = add<ui::ImageView>(*this);
    readLabel_ = label(*this, 14, 1);
    auto line = add<ui::ImageView>(*this);
    line->setBackgroundColor(ui::Color::lightGray());
    bottomLine_ = line;
}

void XWNewsView::setFrameModel(std::shared_ptr<NewsFrameModel> model) {
    frameModel_ = std::move(model);
    if (!frameModel_ || !frameModel_->newsModel()) return;
    if (frameModel_->showsThreePictures())
        imgextra();
    else
        normalShow();
}

std::optional<std::string> XWNewsView::picturePath(size_t index) const {
    const auto& record = frameModel_ ? frameModel_->newsModel() : nullptr;
    if (!record || !record->pic || index >= record->pic->size()) return std::nullopt;
    return (*record->pic)[index].headline_pic_path;
}

void XWNewsView::loadImageWithImg(ui::ImageView& view, const std::optional<std::string>& path) {
    const auto address = path ? HeadlineRequests::pictureAddress(*path) : std::nullopt;
    if (!address) {
        view.setImage(nullptr);
        return;
    }
    view.setImageWithURL(*address, ui::Image::named(kPlaceholderImage));
}

ui::ImagePtr XWNewsView::resizedImage(const std::string& name) {
    auto image = ui::Image::named(name);
    if (!image) return nullptr;
    const ui::Size size = image->size();
    return image->stretchable(size.width / 2, size.height / 2);
}

void XWNewsView::common() {
    const auto& record = *frameModel_->newsModel();
    setFrame(frameModel_->newsViewF());
    if (auto title = titleLabel()) {
        title->setText(record.headline_title.value_or(""));
        title->setFrame(frameModel_->titleF());
    }
}

void XWNewsView::normalShow() {
    common();
    const auto& record = *frameModel_->newsModel();
    if (auto picture = img()) {
        loadImageWithImg(*picture, picturePath(0));
        picture->setFrame(frameModel_->imgIconF());
    }
    for (auto& [view, frame] : {std::pair{otherImg1(), frameModel_->otherImg1F()}, std::pair{otherImg2(), frameModel_->otherImg2F()}}) {
        if (!view) continue;
        view->setImage(nullptr);
        view->setFrame(frame);
    }
    if (auto subtitle = subtitleLabel()) subtitle->setFrame(frameModel_->subtitleF());
    if (auto time = timeLabel()) {
        time->setText(record.headline_modify_time.value_or(""));
        time->setFrame(frameModel_->timeF());
    }
    if (auto icon = readImg()) {
        icon->setImage(ui::Image::named("icon_over.png"));
        icon->setFrame(frameModel_->readImgF());
    }
    if (auto count = readLabel()) {
        count->setText(record.headline_view_count.value_or(""));
        count->setFrame(frameModel_->readLF());
    }
    if (auto line = bottomLine()) line->setFrame({0, frame().height() - 0.3, ui::Screen::main().bounds().width(), 0.3});
}

void XWNewsView::imgextra() {
    common();
    const auto& record = *frameModel_->newsModel();
    const std::pair<std::shared_ptr<ui::ImageView>, ui::Rect> places[] = {
        {img(), frameModel_->imgIconF()}, {otherImg1(), frameModel_->otherImg1F()}, {otherImg2(), frameModel_->otherImg2F()}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& [view, frame] = places[i];
        if (!view) continue;
        loadImageWithImg(*view, picturePath(i));
        view->setFrame(frame);
    }
    if (auto time = timeLabel()) {
        time->setText(record.headline_modify_time.value_or(""));
        time->setFrame(frameModel_->timeF());
    }
    if (auto icon = readImg()) {
        icon->setImage(ui::Image::named("icon_over.png"));
        icon->setFrame(frameModel_->readImgF());
    }
    if (auto count = readLabel()) {
        count->setText(record.headline_view_count.value_or(""));
        count->setFrame(frameModel_->readLF());
    }
    if (auto line = bottomLine()) line->setFrame({0, frame().height() - 0.3, ui::Screen::main().bounds().width(), 0.3});
}

void XWNewsView::imgType() {
    common();
    if (auto picture = img()) {
        loadImageWithImg(*picture, picturePath(0));
        picture->setFrame(frameModel_->imgIconF());
    }
    if (auto line = bottomLine()) line->setFrame({0, frame().height() - 0.3, ui::Screen::main().bounds().width(), 0.3});
}

XWNewsCell::XWNewsCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setupControl();
}

void XWNewsCell::setupControl() {
    auto view = std::make_shared<XWNewsView>();
    contentView()->addSubview(view);
    newsView_ = view;
    auto selected = std::make_shared<ui::View>();
    selected->setBackgroundColor(ui::Color::rgba(20 / 255.0, 20 / 255.0, 20 / 255.0, 0.2));
    setSelectedBackgroundView(selected);
}

std::shared_ptr<XWNewsCell> XWNewsCell::cellWithTableView(ui::TableView& tableView, const std::string& indextifier) {
    auto cell = std::dynamic_pointer_cast<XWNewsCell>(tableView.dequeueReusableCellWithIdentifier(indextifier));
    if (!cell) cell = std::make_shared<XWNewsCell>(ui::TableViewCellStyle::Default, indextifier);
    return cell;
}

void XWNewsCell::setFrameModel(std::shared_ptr<NewsFrameModel> model) {
    frameModel_ = model;
    if (auto view = newsView()) view->setFrameModel(std::move(model));
}
