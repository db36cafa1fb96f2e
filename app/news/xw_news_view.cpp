/*
 * Shows a headline record in a reusable table row. XWNewsCell forwards its frame model to its
 * XWNewsView, which chooses the layout that the frame model asks for and places title, pictures,
 * time and view count with the helpers of NewsRowView. Picture paths are turned into full
 * addresses just before loading. The layout methods rely on a frame model with a record being set
 * beforehand.
 */
#include "app/news/xw_news_view.h"

#include "app/news/headline_requests.h"
#include "app/news/news_frame_model.h"
#include "app/news/news_model.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"

XWNewsView::XWNewsView(const ui::Rect& frame) : NewsRowView(frame, Counters::ReadOnly) {}

void XWNewsView::setFrameModel(std::shared_ptr<NewsFrameModel> model) {
    frameModel_ = std::move(model);
    // Without a record nothing is laid out, since showTitle and showCounter dereference it
    // unchecked.
    if (!frameModel_ || !frameModel_->newsModel()) return;
    // The frame model makes this choice, so the layout agrees with the frames it supplies; the
    // view does not count pictures itself.
    if (frameModel_->showsThreePictures())
        imgextra();
    else
        normalShow();
}

std::optional<std::string> XWNewsView::picturePath(size_t index) const {
    const auto& record = frameModel_ ? frameModel_->newsModel() : nullptr;
    // A missing picture list and an index past its end both give no path, so a caller may ask for
    // a place that the record does not fill.
    if (!record || !record->pic || index >= record->pic->size()) return std::nullopt;
    return (*record->pic)[index].headline_pic_path;
}

void XWNewsView::loadImageWithImg(ui::ImageView& view, const std::optional<std::string>& path) {
    // There are two ways to end up without an address: the record has no path, or pictureAddress
    // gives none for it. Both clear the view, so a reused row does not keep an old picture.
    const auto address = path ? HeadlineRequests::pictureAddress(*path) : std::nullopt;
    if (!address) {
        view.setImage(nullptr);
        return;
    }
    view.setImageWithURL(*address, ui::Image::named(kPlaceholderImage));
}

void XWNewsView::loadPicture(ui::ImageView& view, size_t index) const { loadImageWithImg(view, picturePath(index)); }

void XWNewsView::showTitle() { placeTitle(*frameModel_, frameModel_->newsModel()->headline_title.value_or("")); }

void XWNewsView::showCounter() {
    const auto& record = *frameModel_->newsModel();
    placeTimeAndCounter(*frameModel_, record.headline_modify_time.value_or(""), "icon_over.png",
                        record.headline_view_count.value_or(""));
    placeBottomLine();
}

void XWNewsView::normalShow() {
    showTitle();
    placeFirstPicture(*frameModel_);
    // A reused row may come from the strip layout, so its remaining picture places are emptied
    // here.
    clearOtherPictures(*frameModel_);
    if (auto subtitle = subtitleLabel()) subtitle->setFrame(frameModel_->subtitleF());
    showCounter();
}

void XWNewsView::imgextra() {
    showTitle();
    placePictureStrip(*frameModel_);
    showCounter();
}

void XWNewsView::imgType() {
    showTitle();
    placeFirstPicture(*frameModel_);
    placeBottomLine();
}

XWNewsCell::XWNewsCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setupControl();
}

void XWNewsCell::setupControl() {
    auto view = std::make_shared<XWNewsView>();
    contentView()->addSubview(view);
    // Ownership stays with the content view; this reference is weak and has to be locked before
    // use.
    newsView_ = view;
    auto selected = std::make_shared<ui::View>();
    selected->setBackgroundColor(ui::Color::rgba(20 / 255.0, 20 / 255.0, 20 / 255.0, 0.2));
    setSelectedBackgroundView(selected);
}

std::shared_ptr<XWNewsCell> XWNewsCell::cellWithTableView(ui::TableView& tableView, const std::string& indextifier) {
    auto cell = std::dynamic_pointer_cast<XWNewsCell>(tableView.dequeueReusableCellWithIdentifier(indextifier));
    // Reached when nothing could be dequeued or the dequeued cell is of another class.
    if (!cell) cell = std::make_shared<XWNewsCell>(ui::TableViewCellStyle::Default, indextifier);
    return cell;
}

void XWNewsCell::setFrameModel(std::shared_ptr<NewsFrameModel> model) {
    // Stored by copy first, because the pointer is moved into the view on the next line.
    frameModel_ = model;
    if (auto view = newsView()) view->setFrameModel(std::move(model));
}
