#include "app/news/xw_hot_view.h"

#include "app/news/hot_frame_model.h"
#include "app/news/hot_model.h"
#include "app/news/hot_news_pictures.h"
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

XWHotView::XWHotView(const ui::Rect& frame) : ui::View(frame) { setupFirst(); }

void XWHotView::setupFirst() {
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
    collectionImg_ = add<ui::ImageView>(*this);
    collectionLabel_ = label(*this, 14, 1);
    auto line = add<ui::ImageView>(*this);
    line->setBackgroundColor(ui::Color::lightGray());
    bottomLine_ = line;
}

void XWHotView::setFrameModel(std::shared_ptr<HotFrameModel> model) {
    frameModel_ = std::move(model);
    if (!frameModel_ || !frameModel_->newsModel()) return;
    if (frameModel_->newsModel()->pictureCount() < 2)
        normalShow();
    else
        imgextra();
}

std::optional<std::string> XWHotView::picturePath(size_t index) const {
    const auto& record = frameModel_ ? frameModel_->newsModel() : nullptr;
    if (!record || !record->pic || index >= record->pic->size()) return std::nullopt;
    return (*record->pic)[index].headline_pic_path;
}

void XWHotView::loadImageWithImg(ui::ImageView& view, const std::optional<std::string>& path) {
    if (!path) {
        view.setImage(nullptr);
        return;
    }
    HotNewsPictures::loadInto(view, *path, ui::Image::named(kPlaceholderImage));
}

ui::ImagePtr XWHotView::resizedImage(const std::string& name) {
    auto image = ui::Image::named(name);
    if (!image) return nullptr;
    return image->stretchable(image->size().width / 2, image->size().height / 2);
}

void XWHotView::counters() {
    const auto& record = *frameModel_->newsModel();
    if (auto time = timeLabel()) {
        time->setText(record.hot_news_modify_time.value_or(""));
        time->setFrame(frameModel_->timeF());
    }
    if (auto icon = readImg()) {
        icon->setImage(ui::Image::named("icon_comment1.png"));
        icon->setFrame(frameModel_->readImgF());
    }
    if (auto count = readLabel()) {
        count->setText(record.hot_news_comment_count.value_or(""));
        count->setFrame(frameModel_->readLF());
    }
    if (auto icon = collectionImg()) {
        icon->setImage(ui::Image::named("icon_good1.png"));
        icon->setFrame(frameModel_->praiseImgLF());
    }
    if (auto count = collectionLabel()) {
        count->setText(record.hot_news_praise_count.value_or(""));
        count->setFrame(frameModel_->praiseLF());
    }
    if (auto line = bottomLine()) line->setFrame({0, frame().height() - 0.3, ui::Screen::main().bounds().width(), 0.3});
}

void XWHotView::normalShow() {
    const auto& record = *frameModel_->newsModel();
    setFrame(frameModel_->newsViewF());
    if (auto title = titleLabel()) {
        title->setText(record.hot_news_title.value_or(""));
        title->setFrame(frameModel_->titleF());
    }
    if (auto picture = img()) {
        loadImageWithImg(*picture, picturePath(0));
        picture->setFrame(frameModel_->imgIconF());
    }
    if (auto subtitle = subtitleLabel()) subtitle->setFrame(frameModel_->subtitleF());
    if (auto other = otherImg1()) {
        other->setImage(nullptr);
        other->setFrame(frameModel_->otherImg1F());
    }
    if (auto other = otherImg2()) {
        other->setImage(nullptr);
        other->setFrame(frameModel_->otherImg2F());
    }
    counters();
}

void XWHotView::imgextra() {
    const auto& record = *frameModel_->newsModel();
    setFrame(frameModel_->newsViewF());
    if (auto title = titleLabel()) {
        title->setText(record.hot_news_title.value_or(""));
        title->setFrame(frameModel_->titleF());
    }
    const std::pair<std::shared_ptr<ui::ImageView>, ui::Rect> places[] = {
        {img(), frameModel_->imgIconF()}, {otherImg1(), frameModel_->otherImg1F()}, {otherImg2(), frameModel_->otherImg2F()}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& [view, frame] = places[i];
        if (!view) continue;
        loadImageWithImg(*view, picturePath(i));
        view->setFrame(frame);
    }
    counters();
}

void XWHotView::imgType() {
    const auto& record = *frameModel_->newsModel();
    setFrame(frameModel_->newsViewF());
    if (auto title = titleLabel()) {
        title->setText(record.hot_news_title.value_or(""));
        title->setFrame(frameModel_->titleF());
    }
    if (auto picture = img()) {
        loadImageWithImg(*picture, picturePath(0));
        picture->setFrame(frameModel_->imgIconF());
    }
    if (auto other = otherImg1()) other->setFrame(frameModel_->otherImg1F());
    if (auto other = otherImg2()) other->setFrame(frameModel_->otherImg2F());
    if (auto line = bottomLine()) line->setFrame({0, frame().height() - 0.3, ui::Screen::main().bounds().width(), 0.3});
}

XWHotCell::XWHotCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setupControl();
}

void XWHotCell::setupControl() {
    auto view = std::make_shared<XWHotView>();
    contentView()->addSubview(view);
    newsView_ = view;
    auto selected = std::make_shared<ui::View>();
    selected->setBackgroundColor(ui::Color::rgba(20 / 255.0, 20 / 255.0, 20 / 255.0, 0.2));
    setSelectedBackgroundView(selected);
}

std::shared_ptr<XWHotCell> XWHotCell::cellWithTableView(ui::TableView& tableView, const std::string& indentifier) {
    auto cell = std::dynamic_pointer_cast<XWHotCell>(tableView.dequeueReusableCellWithIdentifier(indentifier));
    if (!cell) cell = std::make_shared<XWHotCell>(ui::TableViewCellStyle::Default, indentifier);
    return cell;
}

void XWHotCell::setFrameModel(std::shared_ptr<HotFrameModel> model) {
    frameModel_ = model;
    if (auto view = newsView()) view->setFrameModel(std::move(model));
}
