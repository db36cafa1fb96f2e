/*
 * Implements grid items that show a picture, a busy indicator and, in one variant, a status text.
 * The subclass constructors create the views from the frame, and the shared show calls in
 * ImageCell switch between the states. Each show call starts with reset, so nothing of the item's
 * earlier state carries over. The registerIn functions give the grid a factory that makes items at
 * their final size.
 */
#include "app/hall/materials/image_cell.h"

#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

ImageCell::ImageCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {}
ImageCell::~ImageCell() = default;

// Checks for the views because ImageCell itself creates none. The show calls use imageView_
// without such a check, so they need an item of one of the subclasses.
void ImageCell::reset() {
    if (imageView_) {
        // A load still running for the item's earlier picture could otherwise put that picture
        // into the item after it has been reused.
        imageView_->cancelImageLoad();
        imageView_->setHidden(false);
    }
    if (indicator_) indicator_->stopAnimating();
}

// Does nothing in items without a status label, so the show calls can pass a status to either
// kind.
void ImageCell::setStatus(const std::string& status) {
    if (statusLabel_) statusLabel_->setText(status);
}

void ImageCell::showAddItem() {
    reset();
    imageView_->setImage(ui::Image::named(kAddImage));
    setStatus("");
}

void ImageCell::showUploading(const ui::ImagePtr& localImage, const std::string& status) {
    // Must come first: reset shows the picture and stops the indicator, which would undo the lines
    // below.
    reset();
    imageView_->setImage(localImage);
    imageView_->setHidden(true);
    indicator_->startAnimating();
    setStatus(status);
}

void ImageCell::showStored(const ui::ImagePtr& localImage, const std::string& url, const std::string& status) {
    reset();
    if (localImage)
        imageView_->setImage(localImage);
    else
        imageView_->setImageWithURL(url);
    setStatus(status);
}

// reset leaves picture and text as they are, so both are cleared here; a reused item would
// otherwise show the old ones until it is configured.
void ImageCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    reset();
    if (imageView_) imageView_->setImage(nullptr);
    setStatus("");
}

namespace {

std::shared_ptr<ui::ActivityIndicatorView> greyIndicator(const ui::Rect& over) {
    auto indicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    // The centre is taken from the picture's frame, so indicator and picture must share a
    // superview, here the content view.
    indicator->setCenter(ui::Point(over.midX(), over.midY()));
    return indicator;
}

}  // namespace

ImageCellWithStatus::ImageCellWithStatus(const ui::Rect& frame) : ImageCell(frame) {
    const ui::Float w = frame.width();
    // The picture's side is the height left above the status line. An item of 55.4 × 66 gives s =
    // 46, with the picture at x = (55.4 − 46) / 2 = 4.7 and the status at y = 46.
    const ui::Float s = frame.height() - kStatusHeight;
    statusLabel_ = std::make_shared<ui::Label>(ui::Rect(0, s, w, kStatusHeight));
    statusLabel_->setFont(ui::Font::systemFont(14));
    statusLabel_->setTextAlignment(ui::TextAlignment::Center);
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect((w - s) * 0.5, 0, s, s));
    indicator_ = greyIndicator(imageView_->frame());
    contentView()->addSubview(statusLabel_);
    contentView()->addSubview(imageView_);
    contentView()->addSubview(indicator_);
}

std::string ImageCellWithStatus::reviewText(const std::string& fOk) {
    if (fOk == "0") return "未通过";
    if (fOk == "1") return "已通过";
    return "未审核";
}

void ImageCellWithStatus::registerIn(ui::CollectionView& collectionView, ui::Size itemSize,
                                     const std::string& reuseIdentifier) {
    // The size is captured by value, as the factory runs later, when the grid needs a new item.
    collectionView.registerCellFactory(reuseIdentifier, [itemSize](const std::string&) {
        return std::make_shared<ImageCellWithStatus>(ui::Rect(0, 0, itemSize.width, itemSize.height));
    });
}

ImageCellWithoutStatus::ImageCellWithoutStatus(const ui::Rect& frame) : ImageCell(frame) {
    const ui::Float w = frame.width();
    const ui::Float h = frame.height();
    // The whole height goes to the picture: an item of 55.4 × 46 has it 46 square at x = 4.7.
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect((w - h) * 0.5, 0, h, h));
    indicator_ = greyIndicator(imageView_->frame());
    contentView()->addSubview(imageView_);
    contentView()->addSubview(indicator_);
}

void ImageCellWithoutStatus::registerIn(ui::CollectionView& collectionView, ui::Size itemSize,
                                        const std::string& reuseIdentifier) {
    collectionView.registerCellFactory(reuseIdentifier, [itemSize](const std::string&) {
        return std::make_shared<ImageCellWithoutStatus>(ui::Rect(0, 0, itemSize.width, itemSize.height));
    });
}
