/*
 * Shows a hot-news record in a reusable table row. The cell passes its frame model to the view it
 * holds, and the view picks a layout by the number of pictures, then fills in texts and frames
 * through the helpers of NewsRowView. Pictures come back through the loadPicture override, which
 * looks up a path by index. The layout methods read the frame model and its record unchecked, so
 * setFrameModel has to have stored both first.
 */
#include "app/news/xw_hot_view.h"

#include "app/news/hot_frame_model.h"
#include "app/news/hot_model.h"
#include "app/news/hot_news_pictures.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

XWHotView::XWHotView(const ui::Rect& frame) : NewsRowView(frame, Counters::ReadAndPraise) {}

void XWHotView::setFrameModel(std::shared_ptr<HotFrameModel> model) {
    frameModel_ = std::move(model);
    // This return protects the layout methods, which dereference the frame model and its record.
    if (!frameModel_ || !frameModel_->newsModel()) return;
    // Zero or one picture leads to normalShow, two or more to imgextra.
    if (frameModel_->newsModel()->pictureCount() < 2)
        normalShow();
    else
        imgextra();
}

std::optional<std::string> XWHotView::picturePath(size_t index) const {
    const auto& record = frameModel_ ? frameModel_->newsModel() : nullptr;
    if (!record || !record->pic || index >= record->pic->size()) return std::nullopt;
    // The field holds the path of hot-news pictures too: PicModel::initWithHotDataDict stores its
    // own key's value there.
    return (*record->pic)[index].headline_pic_path;
}

void XWHotView::loadImageWithImg(ui::ImageView& view, const std::optional<std::string>& path) {
    if (!path) {
        // Clearing is needed because a reused row may still hold the picture of an earlier item.
        view.setImage(nullptr);
        return;
    }
    HotNewsPictures::loadInto(view, *path, ui::Image::named(kPlaceholderImage));
}

void XWHotView::loadPicture(ui::ImageView& view, size_t index) const { loadImageWithImg(view, picturePath(index)); }

void XWHotView::counters() {
    const auto& record = *frameModel_->newsModel();
    placeTimeAndCounter(*frameModel_, record.hot_news_modify_time.value_or(""), "icon_comment1.png",
                        record.hot_news_comment_count.value_or(""));
    // The icon and the label are held weakly, so each is locked and skipped if it no longer
    // exists.
    if (auto icon = collectionImg()) {
        icon->setImage(ui::Image::named("icon_good1.png"));
        icon->setFrame(frameModel_->praiseImgLF());
    }
    if (auto count = collectionLabel()) {
        count->setText(record.hot_news_praise_count.value_or(""));
        count->setFrame(frameModel_->praiseLF());
    }
    placeBottomLine();
}

void XWHotView::normalShow() {
    placeTitle(*frameModel_, frameModel_->newsModel()->hot_news_title.value_or(""));
    placeFirstPicture(*frameModel_);
    if (auto subtitle = subtitleLabel()) subtitle->setFrame(frameModel_->subtitleF());
    // The row may have shown a picture strip before, so the places that this layout leaves unused
    // are emptied.
    clearOtherPictures(*frameModel_);
    counters();
}

void XWHotView::imgextra() {
    placeTitle(*frameModel_, frameModel_->newsModel()->hot_news_title.value_or(""));
    placePictureStrip(*frameModel_);
    counters();
}

void XWHotView::imgType() {
    placeTitle(*frameModel_, frameModel_->newsModel()->hot_news_title.value_or(""));
    placeFirstPicture(*frameModel_);
    if (auto other = otherImg1()) other->setFrame(frameModel_->otherImg1F());
    if (auto other = otherImg2()) other->setFrame(frameModel_->otherImg2F());
    placeBottomLine();
}

XWHotCell::XWHotCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setupControl();
}

void XWHotCell::setupControl() {
    auto view = std::make_shared<XWHotView>();
    contentView()->addSubview(view);
    // The content view keeps the row view alive. The cell holds only a weak reference, which is
    // why newsView() can return null.
    newsView_ = view;
    auto selected = std::make_shared<ui::View>();
    selected->setBackgroundColor(ui::Color::rgba(20 / 255.0, 20 / 255.0, 20 / 255.0, 0.2));
    setSelectedBackgroundView(selected);
}

std::shared_ptr<XWHotCell> XWHotCell::cellWithTableView(ui::TableView& tableView, const std::string& indentifier) {
    // The cast gives null both when no cell is waiting for reuse and when the waiting one has
    // another type; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<XWHotCell>(tableView.dequeueReusableCellWithIdentifier(indentifier));
    if (!cell) cell = std::make_shared<XWHotCell>(ui::TableViewCellStyle::Default, indentifier);
    return cell;
}

void XWHotCell::setFrameModel(std::shared_ptr<HotFrameModel> model) {
    // The cell copies the pointer before the next line moves it away.
    frameModel_ = model;
    if (auto view = newsView()) view->setFrameModel(std::move(model));
}
